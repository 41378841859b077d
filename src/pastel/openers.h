// Openers and closers of the data files. An opener creates the file object in its slot, names it after the
// company directory, selects the record length of the version code and opens it; it records the status in the
// session's last-open status and answers whether the file is open. A closer closes and frees what is in the
// slot; an empty slot is left alone. Every operation closes what it opened on every path: FileGuard does that
// (BatchGuard for the batch file).
#pragma once

#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "pastel/session.h"

namespace tallyx::pastel {

// The plain opener and its variants by file:
// - accmasb.dat for codes 1-5 and accstkps.dat for codes 1-2 leave the slot empty and report success;
// - accicat.dat reports success at once when the session's current version code is 1; when the file does
//   not exist it reports success with the object created and named but not open (its reads give status 3);
// - files without a layout in the version fail locally (-1).
bool OpenFile(Session& s, FileId id, std::string_view company, int16_t version);
void CloseFile(Session& s, FileId id);

// accPrd.dat, then for codes other than 1 accstkst.dat and accstklk.dat (each only when the one before
// opened); for code 1 the other two objects are created but not opened. True when every file tried opened.
bool OpenInventoryGroup(Session& s, std::string_view company, int16_t version);
void CloseInventoryGroup(Session& s);

// accHisth.dat, and when that opened accHistl.dat. True when both opened.
bool OpenHistoryGroup(Session& s, std::string_view company, int16_t version);
void CloseHistoryGroup(Session& s);

// The plain opener into a slot the caller owns.
bool OpenFileInto(Session& s, std::unique_ptr<PastelFile>& slot, FileId id, std::string_view company, int16_t version);
void CloseFileIn(std::unique_ptr<PastelFile>& slot);

// The batch file `file_name` in the company directory, with the layout of the session's current version
// code. The object is created once and kept; each call closes it first.
bool OpenBatch(Session& s, std::string_view company, std::string_view file_name);
void CloseBatch(Session& s);

// Closes, on every path out of a scope, each file opened through it (also those whose open failed: their
// objects sit in the slots).
class FileGuard {
 public:
  explicit FileGuard(Session& s) : session_(s) {}
  ~FileGuard();
  FileGuard(const FileGuard&) = delete;
  FileGuard& operator=(const FileGuard&) = delete;

  // Opens with the session's current company path and version code.
  bool Open(FileId id);
  // Opens from `company` rather than the session's current company path.
  bool OpenAt(FileId id, std::string_view company);
  bool OpenInventoryGroup();
  bool OpenHistoryGroup();

 private:
  Session& session_;
  std::vector<FileId> files_;
};

// Closes the session's batch file on every path out of a scope, as FileGuard does for the other files.
class BatchGuard {
 public:
  explicit BatchGuard(Session& s) : session_(s) {}
  ~BatchGuard() { CloseBatch(session_); }
  BatchGuard(const BatchGuard&) = delete;
  BatchGuard& operator=(const BatchGuard&) = delete;

 private:
  Session& session_;
};

}  // namespace tallyx::pastel
