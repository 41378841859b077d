// The session: the process-wide state of the data layer (current company path, version code and company
// name, one slot per data file, the kept batch file, the status of the last open), the record manager it
// talks to, and what it sees of the system: its clock and the listings of the data sets' directories. The
// add-in owns one session; each test makes its own. It serves one thread at a time.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "btrieve/btrieve.h"
#include "pastel/file_id.h"
#include "pastel/file_table.h"
#include "pastel/pastel_file.h"
#include "platform/clock.h"
#include "platform/path.h"

namespace tallyx::pastel {

class Session {
 public:
  explicit Session(btrieve::BtrCallFn record_manager) : btrcall_(record_manager) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session();

  btrieve::BtrCallFn btrcall() const { return btrcall_; }

  std::string company_path;  // normalised, ends in a separator
  int16_t version = 0;       // current version code
  std::string company_name;
  int16_t last_open_status = 0;

  platform::Clock clock;  // today's date for the calendar; tests fix it
  platform::DirectoryListings directories;

  // The slot of a file: empty when not open.
  std::unique_ptr<PastelFile>& Slot(FileId id) { return slots_[static_cast<size_t>(id)]; }
  // The file in a slot, or the absent file whose accessors give neutral values.
  const PastelFile& File(FileId id) const;
  // The file in a slot, or nullptr.
  PastelFile* Loaded(FileId id) { return Slot(id).get(); }

  // A file object for the slot of `id`: a closed one kept from an earlier open (objects of a kind are alike
  // once Init has run), or a new one. Recycle keeps a closed object for the next open.
  std::unique_ptr<PastelFile> NewFile(FileId id);
  void Recycle(FileId id, std::unique_ptr<PastelFile> file);

  // The batch file object, created once and kept (see OpenBatch).
  std::unique_ptr<PastelFile> batch;

 private:
  btrieve::BtrCallFn btrcall_;
  std::array<std::unique_ptr<PastelFile>, kFileCount> slots_;
  std::array<std::unique_ptr<PastelFile>, kFileCount> spares_;
};

}  // namespace tallyx::pastel
