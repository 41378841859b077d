#include "dataset/builder.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <vector>

#include "btrieve/engine.h"
#include "pastel/data_set.h"
#include "pastel/date4.h"
#include "pastel/file_table.h"
#include "pastel/layout.h"
#include "platform/path.h"
#include "platform/text.h"

namespace tallyx::pastel {
namespace {

using nlohmann::json;

const char* const kMarkerFiles[] = {"Payusers.dat", "Accusstr.dat", "Accrecpt.dat"};

struct PlannedFile {
  std::string name;
  const FileLayout* layout;
  std::vector<std::vector<uint8_t>> records;
};

std::string Where(const std::string& file, size_t record, const std::string& field) {
  std::string where = "file " + file + ", record " + std::to_string(record + 1);
  if (!field.empty()) where += ", field " + field;
  return where + ": ";
}

// Stores one JSON value into element (i, j) of a field; returns why it cannot, or "".
std::string SetValue(RecordWriter& writer, const Field& f, const json& value, int i, int j) {
  switch (f.type) {
    case FieldType::kChar:
      if (!value.is_string()) return "a text is needed";
      return writer.SetText(f, value.get<std::string>(), i, j);
    case FieldType::kByte:
    case FieldType::kI16:
    case FieldType::kI32:
      if (value.is_boolean()) return writer.SetInteger(f, value.get<bool>() ? 1 : 0, i, j);
      if (!value.is_number_integer()) return "a whole number is needed";
      if (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) {
        return "number out of range";
      }
      return writer.SetInteger(f, value.get<int64_t>(), i, j);
    case FieldType::kF64:
      if (!value.is_number()) return "a number is needed";
      return writer.SetNumber(f, value.get<double>(), i, j);
    case FieldType::kDate4: {
      if (!value.is_string()) return "a date \"YYYY-MM-DD\" is needed";
      auto date = platform::Date::ParseIso(value.get<std::string>());
      if (!date) return "bad date \"" + value.get<std::string>() + "\"";
      return writer.SetDate(f, *date, i, j);
    }
  }
  return "unknown field type";
}

std::string SetField(RecordWriter& writer, const Field& f, const json& value) {
  if (f.count == 1 && f.count2 == 0) return SetValue(writer, f, value, 1, 1);
  if (!value.is_array()) return "a list is needed";
  if (value.size() > static_cast<size_t>(f.count)) {
    return "list longer than the field's " + std::to_string(f.count) + " elements";
  }
  for (size_t i = 0; i < value.size(); ++i) {
    const int index = static_cast<int>(i) + 1;
    if (f.count2 == 0) {
      if (auto error = SetValue(writer, f, value[i], index, 1); !error.empty()) {
        return "element " + std::to_string(index) + ": " + error;
      }
      continue;
    }
    if (!value[i].is_array() || value[i].size() > static_cast<size_t>(f.count2)) {
      return "element " + std::to_string(index) + ": a list of at most " + std::to_string(f.count2) +
             " values is needed";
    }
    for (size_t j = 0; j < value[i].size(); ++j) {
      if (auto error = SetValue(writer, f, value[i][j], index, static_cast<int>(j) + 1); !error.empty()) {
        return "element " + std::to_string(index) + "," + std::to_string(j + 1) + ": " + error;
      }
    }
  }
  return {};
}

std::vector<uint8_t> KeyBytes(const btrieve::KeyDefinition& key, const std::vector<uint8_t>& record) {
  std::vector<uint8_t> bytes;
  for (const auto& segment : key.segments) {
    bytes.insert(bytes.end(), record.begin() + segment.offset, record.begin() + segment.offset + segment.length);
  }
  return bytes;
}

PlannedFile PlanFile(const std::string& name, const json& records, int16_t version) {
  const auto id = FileIdByName(name);
  if (!id || *id == FileId::kBatch) throw BuildError("file " + name + ": not a Pastel data file");
  const FileLayout& layout = LayoutOf(*id);
  if (!layout.HasFields()) throw BuildError("file " + name + ": its record layout is not available yet");
  const int length = layout.RecordLengthOf(version);
  if (length == 0) {
    throw BuildError("file " + name + ": has no layout in version " + std::to_string(version));
  }
  if (!records.is_array()) throw BuildError("file " + name + ": a list of records is needed");

  PlannedFile plan{layout.file_name, &layout, {}};
  const btrieve::FileDefinition definition = layout.Definition(version);
  std::map<int, std::set<std::vector<uint8_t>>> unique_keys;
  for (size_t r = 0; r < records.size(); ++r) {
    const json& record = records[r];
    if (!record.is_object()) throw BuildError(Where(name, r, "") + "a record is an object of fields");
    std::vector<uint8_t> bytes(static_cast<size_t>(length), 0);
    RecordWriter writer(layout, version, bytes);
    // Texts are blank when not set.
    for (const Field& f : layout.fields) {
      if (f.type != FieldType::kChar) continue;
      for (int i = 1; i <= f.count; ++i) {
        for (int j = 1; j <= std::max(f.count2, 1); ++j) writer.SetText(f, "", i, j);
      }
    }
    if (*id == FileId::kAccprmgl) writer.SetInteger(layout["VersionMarker"], VersionMarkerOf(version));
    for (const auto& [field_name, value] : record.items()) {
      const Field* f = layout.Find(field_name);
      if (!f) throw BuildError(Where(name, r, field_name) + "no such field");
      if (auto error = SetField(writer, *f, value); !error.empty()) {
        throw BuildError(Where(name, r, field_name) + error);
      }
    }
    for (const auto& key : definition.keys) {
      if (key.duplicates) continue;
      if (!unique_keys[key.number].insert(KeyBytes(key, bytes)).second) {
        throw BuildError(Where(name, r, "") + "duplicate value of key " + std::to_string(key.number));
      }
    }
    plan.records.push_back(std::move(bytes));
  }
  return plan;
}

void WriteFile(const std::string& dir, const PlannedFile& plan, int16_t version) {
  const std::string path = platform::NativePath(dir + plan.name);
  platform::RemoveFile(platform::NativePath(platform::FindFileInDirectory(dir, plan.name)));
  if (int16_t status = btrieve::EngineCreateFile(path, plan.layout->Definition(version)); status != 0) {
    throw std::runtime_error("cannot create " + path + " (status " + std::to_string(status) + ")");
  }
  if (plan.records.empty()) return;
  uint8_t position[btrieve::kPositionBlockSize] = {};
  uint8_t key[btrieve::kMaxKeyLength] = {};
  std::vector<uint8_t> scratch(plan.records.front().size());
  uint32_t length = 0;
  std::snprintf(reinterpret_cast<char*>(key), sizeof key, "%s", path.c_str());
  int16_t status = btrieve::EngineBtrCall(btrieve::kOpOpen, position, scratch.data(), &length, key, sizeof key, 0);
  if (status != 0) throw std::runtime_error("cannot open " + path + " (status " + std::to_string(status) + ")");
  for (const auto& record : plan.records) {
    std::vector<uint8_t> data = record;
    length = static_cast<uint32_t>(data.size());
    status = btrieve::EngineBtrCall(btrieve::kOpInsert, position, data.data(), &length, key, sizeof key, 0);
    if (status != 0) break;
  }
  length = 0;
  btrieve::EngineBtrCall(btrieve::kOpClose, position, scratch.data(), &length, key, sizeof key, 0);
  if (status != 0) throw std::runtime_error("cannot write " + path + " (status " + std::to_string(status) + ")");
}

json DumpValue(const RecordView& view, const Field& f, int i, int j) {
  switch (f.type) {
    case FieldType::kChar: return platform::TrimRightBlanks(platform::Cp1252ToUtf8(view.RawText(f, i, j)));
    case FieldType::kByte:
    case FieldType::kI16:
    case FieldType::kI32: return view.Integer(f, i, j);
    case FieldType::kF64: return view.Number(f, i, j);
    case FieldType::kDate4: return view.DateOf(f, i, j).ToIso();
  }
  return nullptr;
}

bool IsNeutral(const RecordView& view, const Field& f, int i, int j) {
  switch (f.type) {
    case FieldType::kChar: return platform::TrimBlanks(view.RawText(f, i, j)).empty();
    case FieldType::kByte:
    case FieldType::kI16:
    case FieldType::kI32: return view.Integer(f, i, j) == 0;
    case FieldType::kF64: return view.Number(f, i, j) == 0;
    case FieldType::kDate4: return view.DateOf(f, i, j, platform::Date{0, 0, 0}) == platform::Date{0, 0, 0};
  }
  return true;
}

json DumpRecord(const RecordView& view) {
  json record = json::object();
  for (const Field& f : view.layout().fields) {
    if (!view.Present(f)) continue;
    if (f.count == 1 && f.count2 == 0) {
      if (!IsNeutral(view, f, 1, 1)) record[f.name] = DumpValue(view, f, 1, 1);
      continue;
    }
    json list = json::array();
    size_t used = 0;
    for (int i = 1; i <= f.count; ++i) {
      if (f.count2 == 0) {
        list.push_back(DumpValue(view, f, i, 1));
        if (!IsNeutral(view, f, i, 1)) used = list.size();
        continue;
      }
      json inner = json::array();
      size_t inner_used = 0;
      for (int j = 1; j <= f.count2; ++j) {
        inner.push_back(DumpValue(view, f, i, j));
        if (!IsNeutral(view, f, i, j)) inner_used = inner.size();
      }
      inner.erase(inner.begin() + static_cast<long>(inner_used), inner.end());
      list.push_back(inner);
      if (inner_used > 0) used = list.size();
    }
    list.erase(list.begin() + static_cast<long>(used), list.end());
    if (!list.empty()) record[f.name] = list;
  }
  return record;
}

json DumpFile(btrieve::BtrCallFn btrcall, const std::string& path, const FileLayout& layout, int16_t version) {
  json records = json::array();
  uint8_t position[btrieve::kPositionBlockSize] = {};
  uint8_t key[btrieve::kMaxKeyLength] = {};
  std::vector<uint8_t> buffer(static_cast<size_t>(std::max(layout.MaxRecordLength(), 1)), 0);
  uint32_t length = 0;
  std::snprintf(reinterpret_cast<char*>(key), sizeof key, "%s", path.c_str());
  int16_t status = btrcall(btrieve::kOpOpen, position, buffer.data(), &length, key, sizeof key, 0);
  if (status != 0) throw std::runtime_error("cannot open " + path + " (status " + std::to_string(status) + ")");
  const int8_t key_number = static_cast<int8_t>(layout.keys.empty() ? 0 : layout.keys.front().number);
  for (uint16_t op = btrieve::kOpGetFirst;; op = btrieve::kOpGetNext) {
    std::fill(buffer.begin(), buffer.end(), 0);
    length = static_cast<uint32_t>(layout.RecordLengthOf(version));
    status = btrcall(op, position, buffer.data(), &length, key, sizeof key, key_number);
    if (status != 0 && status != btrieve::status::kDataBufferTooShort) break;
    records.push_back(DumpRecord(RecordView(layout, version, buffer)));
  }
  length = 0;
  btrcall(btrieve::kOpClose, position, buffer.data(), &length, key, sizeof key, 0);
  if (status != btrieve::status::kEndOfFile) {
    throw std::runtime_error("cannot read " + path + " (status " + std::to_string(status) + ")");
  }
  return records;
}

}  // namespace

void BuildDataSet(const std::string& dir, const json& description) {
  if (!description.is_object()) throw BuildError("a data set is described by an object");
  if (!description.contains("version") || !description["version"].is_number_integer()) {
    throw BuildError("\"version\": a version code is needed");
  }
  const int64_t version = description["version"].get<int64_t>();
  if (!IsLayoutVersion(static_cast<int>(version))) {
    throw BuildError("\"version\": " + std::to_string(version) + " is not a version code with a layout");
  }
  for (const auto& [key, value] : description.items()) {
    if (key != "version" && key != "files" && key != "marker_files") throw BuildError("unknown entry \"" + key + "\"");
  }
  std::vector<PlannedFile> plans;
  if (description.contains("files")) {
    const json& files = description["files"];
    if (!files.is_object()) throw BuildError("\"files\": an object of file names is needed");
    for (const auto& [name, records] : files.items()) {
      plans.push_back(PlanFile(name, records, static_cast<int16_t>(version)));
    }
  }
  std::vector<std::string> markers;
  if (description.contains("marker_files")) {
    for (const json& m : description["marker_files"]) {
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
  for (const PlannedFile& plan : plans) WriteFile(target, plan, static_cast<int16_t>(version));
  for (const std::string& marker : markers) std::ofstream(platform::NativePath(target + marker));
}

json DumpDataSet(btrieve::BtrCallFn btrcall, const std::string& dir, const std::optional<std::string>& file) {
  const std::string target = platform::NormaliseCompanyPath(dir);
  const Detection detection = DetectVersion(btrcall, target);
  if (!IsLayoutVersion(detection.version)) {
    throw std::runtime_error(target + ": not a readable Pastel data set (" + detection.company_name + ")");
  }
  json out = json::object();
  out["version"] = detection.version;
  json files = json::object();
  for (size_t k = 0; k < kFileCount; ++k) {
    const FileLayout& layout = LayoutOf(static_cast<FileId>(k));
    if (!layout.HasFields() || layout.RecordLengthOf(detection.version) == 0) continue;
    if (file && platform::UpperAscii(*file) != platform::UpperAscii(layout.file_name)) continue;
    const std::string path = platform::FindFileInDirectory(target, layout.file_name);
    if (!platform::FileExists(path)) continue;
    files[layout.file_name] = DumpFile(btrcall, platform::NativePath(path), layout, detection.version);
  }
  if (file && files.empty()) throw std::runtime_error(*file + ": no such data file with a known layout in " + target);
  out["files"] = files;
  json markers = json::array();
  for (const char* marker : kMarkerFiles) {
    const std::string path = platform::FindFileInDirectory(target, marker);
    if (platform::FileExists(path))
      markers.push_back(std::filesystem::path(platform::NativePath(path)).filename().string());
  }
  if (!markers.empty()) out["marker_files"] = markers;
  return out;
}

}  // namespace tallyx::pastel
