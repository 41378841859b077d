// The data-set builder: checks a whole description (files, records, fields, unique keys) before it writes
// anything, then makes each file afresh and inserts its records through the record manager in one
// transaction, so that a file costs one commit rather than one per record. Files are created and opened
// through the data layer (CreateFile, the guarded file objects), and the transaction is aborted on any way
// out of its scope.
#include "dataset/builder.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "dataset/record_json.h"
#include "pastel/create_file.h"
#include "pastel/data_set.h"
#include "pastel/file_table.h"
#include "pastel/openers.h"
#include "pastel/session.h"
#include "pastel/transaction_scope.h"
#include "platform/path.h"
#include "platform/text.h"

namespace tallyx::dataset {
namespace {

using nlohmann::json;
using pastel::FileId;
using pastel::FileLayout;

// These are the only names that `marker_files` accepts, compared ignoring ASCII case. Each one is
// created as an empty file.
const char* const kMarkerFiles[] = {"Payusers.dat", "Accusstr.dat", "Accrecpt.dat"};

// How often the progress callback hears of records written.
constexpr size_t kProgressStep = 1000;

// One file's records, already built and key-checked before anything is written.
struct PlannedFile {
  std::string name;  // as the description spells it: the batch files have no one name
  FileId id;
  const FileLayout* layout;
  size_t record_length;
  std::vector<uint8_t> records;  // record_length bytes each, in the description's order

  // Returns 0 when record_length is 0, so the division cannot be by zero.
  size_t count() const { return record_length == 0 ? 0 : records.size() / record_length; }
};

// Record numbers are shown 1-based. For example, record 0 with field "code" of file F gives "file
// F, record 1, field code: ".
std::string Where(const std::string& file, size_t record, const std::string& field) {
  std::string where = "file " + file + ", record " + std::to_string(record + 1);
  if (!field.empty()) where += ", field " + field;
  return where + ": ";
}

// Joins the key's segments in key order. Two records with equal results hold the same value of
// that key.
std::string KeyBytes(const btrieve::KeyDefinition& key, const uint8_t* record) {
  std::string bytes;
  for (const auto& segment : key.segments) {
    bytes.append(reinterpret_cast<const char*>(record) + segment.offset, segment.length);
  }
  return bytes;
}

// Refuses an unknown file, a layout without fields or without this version, or a non-list of
// records. Then it builds every record and checks each non-duplicate key for repeats, throwing
// BuildError on the first problem.
PlannedFile PlanFile(const std::string& name, const json& records, int16_t version) {
  const auto id = pastel::FileIdByName(name);
  if (!id) throw BuildError("file " + name + ": not a Pastel data file");
  const FileLayout& layout = pastel::LayoutOf(*id);
  if (!layout.HasFields()) throw BuildError("file " + name + ": its record layout is not available yet");
  if (layout.RecordLengthOf(version) == 0) {
    throw BuildError("file " + name + ": has no layout in version " + std::to_string(version));
  }
  if (!records.is_array()) throw BuildError("file " + name + ": a list of records is needed");

  const RecordForm form(layout, version);
  PlannedFile plan{
      *id == FileId::kBatch ? name : layout.file_name, *id, &layout, static_cast<size_t>(form.length()), {}};
  plan.records.resize(records.size() * plan.record_length);
  const btrieve::FileDefinition definition = layout.Definition(version);
  std::vector<std::set<std::string>> unique_keys(definition.keys.size());
  for (size_t r = 0; r < records.size(); ++r) {
    uint8_t* bytes = plan.records.data() + r * plan.record_length;
    if (auto error = form.Build(records[r], std::span<uint8_t>(bytes, plan.record_length))) {
      throw BuildError(Where(name, r, error->field) + error->message);
    }
    for (size_t k = 0; k < definition.keys.size(); ++k) {
      // Keys that allow duplicates are not checked.
      if (definition.keys[k].duplicates) continue;
      if (!unique_keys[k].insert(KeyBytes(definition.keys[k], bytes)).second) {
        throw BuildError(Where(name, r, "") + "duplicate value of key " + std::to_string(definition.keys[k].number));
      }
    }
  }
  return plan;
}

std::string Failure(const char* what, const std::string& path, int16_t status) {
  return std::string("cannot ") + what + " " + path + " (status " + std::to_string(status) + ")";
}

// One session writes all the files. `written_` runs across files, so progress counts records for
// the whole data set.
class Writer {
 public:
  Writer(btrieve::BtrCallFn btrcall, const std::string& dir, int16_t version, size_t total,
         const BuildProgress& progress)
      : dir_(dir), session_(btrcall), total_(total), progress_(progress) {
    session_.company_path = dir;
    session_.version = version;
  }

  void Write(const PlannedFile& plan) {
    const std::string& name = plan.name;
    const std::string path = platform::NativePath(dir_ + name);
    // Another spelling of the name would be found before the new file.
    platform::RemoveFile(platform::NativePath(platform::FindFileInDirectory(dir_, name)));
    // The file is created, replacing any file at that path, even when it will have no records.
    if (int16_t s = pastel::CreateFile(session_.btrcall(), path, plan.layout->Definition(session_.version),
                                       pastel::CreateMode::kReplace);
        s != 0) {
      throw std::runtime_error(Failure("create", path, s));
    }
    // A file with no records is left created but is not opened.
    if (plan.count() == 0) return;
    pastel::FileGuard guard(session_);
    pastel::BatchGuard batch_guard(session_);
    const bool opened =
        plan.id == FileId::kBatch ? pastel::OpenBatch(session_, dir_, name) : guard.OpenAt(plan.id, dir_);
    if (!opened) throw std::runtime_error(Failure("open", path, session_.last_open_status));
    pastel::PastelFile& file = plan.id == FileId::kBatch ? *session_.batch : *session_.Slot(plan.id);
    // Inserts name a key of the file; not every file has a key 0.
    const auto keys = plan.layout->KeysOf(session_.version);
    // Inserts use the first key that the layout gives for this version.
    if (!keys.empty()) file.SetKeyNumber(static_cast<int16_t>(keys.front()->number));
    pastel::TransactionScope transaction(file);
    if (int16_t s = transaction.Begin(); s != 0) throw std::runtime_error(Failure("write", path, s));
    const auto buffer = file.Record();
    // Each record is copied into the file's record buffer and given its length before it is
    // inserted.
    for (size_t r = 0; r < plan.count(); ++r) {
      std::copy_n(plan.records.begin() + static_cast<std::ptrdiff_t>(r * plan.record_length), plan.record_length,
                  buffer.begin());
      file.SetDataLength(static_cast<int16_t>(plan.record_length));
      if (int16_t s = file.Insert(); s != 0) throw std::runtime_error(Failure("write", path, s));
      // Progress is reported every 1000 records across all files. For example, a total of 2500
      // gives calls at 1000 and 2000, and Finish adds 2500.
      if (++written_ % kProgressStep == 0 && progress_) progress_(written_, total_);
    }
    if (int16_t s = transaction.Commit(); s != 0) throw std::runtime_error(Failure("write", path, s));
  }

  void Finish() {
    // Sends the final count unless the last insert already reported it. With nothing written, it
    // still reports 0 of the total once.
    if (progress_ && (written_ == 0 || written_ % kProgressStep != 0)) progress_(written_, total_);
  }

 private:
  // Both `dir_` and `progress_` are references, so the caller's strings and callback must outlive
  // the Writer. BuildDataSet passes its local `target`.
  const std::string& dir_;
  pastel::Session session_;
  size_t written_ = 0;
  size_t total_;
  const BuildProgress& progress_;
};

}  // namespace

void BuildDataSet(btrieve::BtrCallFn btrcall, const std::string& dir, const json& description,
                  const BuildProgress& progress) {
  if (!description.is_object()) throw BuildError("a data set is described by an object");
  // Only an integer version with a known layout is accepted.
  if (!description.contains("version") || !description["version"].is_number_integer()) {
    throw BuildError("\"version\": a version code is needed");
  }
  const int64_t version = description["version"].get<int64_t>();
  if (!pastel::IsLayoutVersion(static_cast<int>(version))) {
    throw BuildError("\"version\": " + std::to_string(version) + " is not a version code with a layout");
  }
  // Any entry other than version, files and marker_files is refused.
  for (const auto& [key, value] : description.items()) {
    if (key != "version" && key != "files" && key != "marker_files") throw BuildError("unknown entry \"" + key + "\"");
  }
  std::vector<PlannedFile> plans;
  size_t total = 0;
  // Every file is planned before the folder is created. A fault in the description therefore
  // leaves nothing on disk.
  if (description.contains("files")) {
    const json& files = description["files"];
    if (!files.is_object()) throw BuildError("\"files\": an object of file names is needed");
    for (const auto& [name, records] : files.items()) {
      plans.push_back(PlanFile(name, records, static_cast<int16_t>(version)));
      total += plans.back().count();
    }
  }
  std::vector<std::string> markers;
  if (description.contains("marker_files")) {
    const json& list = description["marker_files"];
    if (!list.is_array()) throw BuildError("\"marker_files\": a list of file names is needed");
    for (const json& m : list) {
      if (!m.is_string()) throw BuildError("\"marker_files\": a list of file names is needed");
      const std::string name = m.get<std::string>();
      bool known = false;
      for (const char* marker : kMarkerFiles)
        known = known || platform::UpperAscii(marker) == platform::UpperAscii(name);
      if (!known) throw BuildError("marker file " + name + ": not one of Payusers.dat, Accusstr.dat, Accrecpt.dat");
      markers.push_back(name);
    }
  }

  const std::string target = platform::NormaliseCompanyPath(dir);
  std::filesystem::create_directories(platform::NativePath(target));
  // All files are written before any marker file is created.
  Writer writer(btrcall, target, static_cast<int16_t>(version), total, progress);
  for (const PlannedFile& plan : plans) writer.Write(plan);
  writer.Finish();
  // Each marker is created empty. The temporary stream closes at the end of the statement.
  for (const std::string& marker : markers) std::ofstream(platform::NativePath(target + marker));
}

namespace {

// The files of `description` that `dir` holds already, or "accmas.dat" when it holds a data set.
std::vector<std::string> FilesInTheWay(const std::string& dir, const json& description) {
  // "accmas.dat" stands for an existing data set, whichever files the description names.
  std::vector<std::string> found;
  if (pastel::IsPastelDirectory(dir)) found.push_back("accmas.dat");
  auto check = [&](const std::string& name) {
    if (platform::FileExistsInDirectory(dir, name)) found.push_back(name);
  };
  if (description.is_object() && description.contains("files") && description["files"].is_object()) {
    for (const auto& [name, records] : description["files"].items()) check(name);
  }
  if (description.is_object() && description.contains("marker_files") && description["marker_files"].is_array()) {
    for (const json& m : description["marker_files"]) {
      if (m.is_string()) check(m.get<std::string>());
    }
  }
  return found;
}

}  // namespace

void BuildDataSetInFolder(btrieve::BtrCallFn btrcall, const std::string& dir, const json& description, bool replace,
                          const BuildProgress& progress) {
  const std::string target = platform::NormaliseCompanyPath(dir);
  const std::vector<std::string> in_the_way = FilesInTheWay(target, description);
  // When nothing is in the way, the data set is built directly in the folder.
  if (in_the_way.empty()) return BuildDataSet(btrcall, target, description, progress);
  if (!replace) {
    throw FolderInUse(dir + " already holds " +
                      (in_the_way.front() == "accmas.dat" ? "a data set" : in_the_way.front()) +
                      "; give --replace to replace the whole data set");
  }
  // Built beside the folder, on the same volume, so that the swap is two renames.
  std::string folder = target;
  while (!folder.empty() && platform::IsSeparator(folder.back())) folder.pop_back();
  const std::string building = platform::TemporaryNameBeside(folder);
  const std::filesystem::path native_folder(platform::NativePath(folder)),
      native_building(platform::NativePath(building));
  try {
    // A failed build removes the half-built folder and rethrows, leaving the existing folder
    // untouched.
    BuildDataSet(btrcall, building, description, progress);
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove_all(native_building, ignored);
    throw;
  }
  const std::filesystem::path old(platform::NativePath(platform::TemporaryNameBeside(folder)));
  std::error_code ec;
  // The old folder is moved aside first, and the new one then takes its name. If either step
  // fails, the new build is removed.
  std::filesystem::rename(native_folder, old, ec);
  if (ec) {
    std::filesystem::remove_all(native_building, ec);
    throw std::runtime_error("cannot move " + folder + " aside to replace it: " + ec.message());
  }
  std::filesystem::rename(native_building, native_folder, ec);
  if (ec) {
    const std::string reason = ec.message();
    std::filesystem::rename(old, native_folder, ec);  // the old set back in its place
    std::filesystem::remove_all(native_building, ec);
    throw std::runtime_error("cannot put the new data set in " + folder + ": " + reason);
  }
  // The old data set is removed last, and any error in removing it is ignored.
  std::filesystem::remove_all(old, ec);
}

// Returns the parsed description, refusing a key repeated within one object. The parser would
// otherwise keep only one of the values. The callback keeps one key set per open object and
// returns true, so every value is kept.
nlohmann::json ReadDescription(std::istream& in) {
  std::vector<std::set<std::string>> open_objects;
  const auto check = [&open_objects](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    using Event = nlohmann::json::parse_event_t;
    if (event == Event::object_start) {
      open_objects.emplace_back();
    } else if (event == Event::object_end) {
      open_objects.pop_back();
    } else if (event == Event::key && !open_objects.back().insert(parsed.get<std::string>()).second) {
      throw BuildError("the key \"" + parsed.get<std::string>() + "\" is given twice in one object");
    }
    return true;
  };
  return nlohmann::json::parse(in, check);
}

}  // namespace tallyx::dataset
