// The dump: detects the version code, then reads each data file with a layout through the data layer's
// guarded file objects and turns every record into its JSON form.
#include "dataset/dump.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "dataset/record_json.h"
#include "pastel/data_set.h"
#include "pastel/file_table.h"
#include "pastel/openers.h"
#include "pastel/session.h"
#include "platform/path.h"
#include "platform/text.h"

namespace tallyx::dataset {
namespace {

using nlohmann::json;

// Marker files are only checked for existence and listed under the name found on disk; their
// contents are never read.
const char* const kMarkerFiles[] = {"Payusers.dat", "Accusstr.dat", "Accrecpt.dat"};

// Reads one data file in key order and returns its records as a JSON array. Batch files all share
// one layout id, so they open through OpenBatch by their own file name into session.batch. Every
// other file opens through the guard into the session slot for its id. A failed open reports the
// session's last open status.
json DumpFile(pastel::Session& session, pastel::FileId id, const std::string& path) {
  const pastel::FileLayout& layout = pastel::LayoutOf(id);
  const RecordForm form(layout, session.version);
  pastel::FileGuard guard(session);
  pastel::BatchGuard batch_guard(session);
  const bool batch = id == pastel::FileId::kBatch;
  const bool opened = batch ? pastel::OpenBatch(session, session.company_path,
                                                std::filesystem::path(platform::NativePath(path)).filename().string())
                            : guard.OpenAt(id, session.company_path) && session.Slot(id);
  if (!opened) {
    throw std::runtime_error("cannot open " + path + " (status " + std::to_string(session.last_open_status) + ")");
  }
  pastel::PastelFile& file = batch ? *session.batch : *session.Slot(id);
  const auto keys = layout.KeysOf(session.version);
  // The first key the layout gives for this version sets the read order; a layout with no keys for
  // the version reads by key number 0.
  file.SetKeyNumber(static_cast<int16_t>(keys.empty() ? 0 : keys.front()->number));
  json records = json::array();
  int16_t status = 0;
  // GetFirst is called once and GetNext after it. Before each call the buffer is zeroed and the
  // data length is set back to the layout's length, so every read asks for the full length again
  // and leaves no bytes from the previous record.
  for (bool first = true;; first = false) {
    std::fill(file.Record().begin(), file.Record().end(), 0);
    file.SetDataLength(static_cast<int16_t>(form.length()));
    status = first ? file.GetFirst() : file.GetNext();
    // A record longer than the version's layout gives its leading part.
    if (status != 0 && status != btrieve::status::kDataBufferTooShort) break;
    // Only the layout's length of the buffer is dumped, even when the stored record is longer.
    records.push_back(form.Dump(file.Record().first(static_cast<size_t>(form.length()))));
  }
  // The loop may end well only at end of file. An empty file ends at once and gives an empty list;
  // any other status that stopped the loop is an error.
  if (status != btrieve::status::kEndOfFile) {
    throw std::runtime_error("cannot read " + path + " (status " + std::to_string(status) + ")");
  }
  return records;
}

}  // namespace

// The version is detected first, and anything that is not a layout version is refused, so every
// RecordForm built later has a layout for that version. With `file` set, only data files and batch
// files whose names match it without regard to ASCII case are dumped.
json DumpDataSet(btrieve::BtrCallFn btrcall, const std::string& dir, const std::optional<std::string>& file) {
  const std::string target = platform::NormaliseCompanyPath(dir);
  const pastel::Detection detection = pastel::DetectVersion(btrcall, target);
  if (!pastel::IsLayoutVersion(detection.version)) {
    throw std::runtime_error(target + ": not a readable Pastel data set (" + detection.company_name + ")");
  }
  pastel::Session session(btrcall);
  session.company_path = target;
  session.version = detection.version;
  json out = json::object();
  out["version"] = detection.version;
  json files = json::object();
  for (size_t k = 0; k < pastel::kFileCount; ++k) {
    const auto id = static_cast<pastel::FileId>(k);
    const pastel::FileLayout& layout = pastel::LayoutOf(id);
    // Layouts without fields, or without a record length in the detected version, are skipped even
    // when their file is present.
    if (!layout.HasFields() || layout.RecordLengthOf(detection.version) == 0) continue;
    if (file && platform::UpperAscii(*file) != platform::UpperAscii(layout.file_name)) continue;
    const std::string path = platform::FindFileInDirectory(target, layout.file_name);
    // A layout whose file is absent is left out of "files" rather than given as an empty list.
    if (!platform::FileExists(path)) continue;
    files[layout.file_name] = DumpFile(session, id, path);
  }
  // The batch files and their template have names of their own.
  std::error_code ec;
  // Batch names are gathered and sorted so the dump's order does not depend on the directory
  // listing. Because of `ec`, a folder that cannot be listed gives no batches instead of throwing.
  std::vector<std::string> batches;
  for (const auto& entry : std::filesystem::directory_iterator(platform::NativePath(target), ec)) {
    const std::string name = entry.path().filename().string();
    if (!pastel::IsBatchFileName(name) || !entry.is_regular_file(ec)) continue;
    if (file && platform::UpperAscii(*file) != platform::UpperAscii(name)) continue;
    batches.push_back(name);
  }
  std::sort(batches.begin(), batches.end());
  for (const std::string& name : batches) files[name] = DumpFile(session, pastel::FileId::kBatch, target + name);
  // A `file` that matched nothing is an error rather than a dump with no files.
  if (file && files.empty()) throw std::runtime_error(*file + ": no such data file with a known layout in " + target);
  out["files"] = files;
  json markers = json::array();
  for (const char* marker : kMarkerFiles) {
    const std::string path = platform::FindFileInDirectory(target, marker);
    if (platform::FileExists(path))
      markers.push_back(std::filesystem::path(platform::NativePath(path)).filename().string());
  }
  // "marker_files" is written only when at least one marker exists.
  if (!markers.empty()) out["marker_files"] = markers;
  return out;
}

}  // namespace tallyx::dataset
