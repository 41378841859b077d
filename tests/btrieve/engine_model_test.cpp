// The engine against a model of its contract. Random sequences of calls go through BTRCALL to two files, each
// seen through two position blocks (one stands for a second program writing between the first one's calls),
// and through a small in-memory model that says what each call must do. After every call the status, the data
// buffer and its length, and the key buffer must be the model's; now and then (a step of the sequence), and at
// the end of each sequence, both files are read whole through a handle of their own and must hold the model's
// records. The positions are checked through the get nexts that follow them.
//
// Writes sometimes meet a failing system write (EIO or ENOSPC): the model then holds the engine to what
// engine.h promises: outside a transaction the write changed nothing; inside one it dooms the transaction.
//
// A divergence prints the sequence's seed and the shortest sequence found by dropping calls that still
// diverges. TALLYX_MODEL_STEPS sets the number of calls (CI runs the default), TALLYX_MODEL_SEED the first
// sequence's seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "btrieve/definition_buffer.h"
#include "btrieve/engine.h"
#include "support/engine_client.h"
#include "support/failing_calls.h"
#include "support/temp_dir.h"

namespace tallyx::btrieve {
namespace {

using testing::Client;
using testing::FailingWrite;

constexpr int kFiles = 2;
constexpr int kHandles = 4;  // handles 2f and 2f+1 are on file f
constexpr int kCallsPerSequence = 250;
constexpr uint8_t kKeyFill = 0xAB;
constexpr char kDataFill = '\xEE';

int FileOf(int handle) { return handle / 2; }

// A field of a record and the few values it takes, so that keys collide often.
struct Field {
  uint16_t offset;
  uint16_t length;
  SegmentType type;
  std::vector<int64_t> numbers;    // for integers
  std::vector<std::string> texts;  // for strings
};

struct Shape {
  FileDefinition definition;
  std::vector<Field> fields;
};

// File 0: a unique key that may not change, an integer key with duplicates, and a two-segment key with
// duplicates, numbered 0, 1 and 4. File 1: a unique key that may change, a two-segment key with duplicates and
// a unique key that may not change, numbered 0, 2 and 3.
const Shape& ShapeOf(int file) {
  static const Shape shapes[kFiles] = {
      {testing::LedgerDefinition(),
       {{0, 8, SegmentType::kString, {}, {"A", "B", "C", "D", "E", "F"}},
        {8, 2, SegmentType::kSigned, {-300, -2, -1, 0, 1, 2}, {}},
        {10, 4, SegmentType::kUnsigned, {0, 1, 2, 70000}, {}},
        {14, 2, SegmentType::kUnsigned, {0, 1}, {}}}},
      {FileDefinition{12,
                      {{0, {{0, 2, SegmentType::kUnsigned}}, false, true},
                       {2, {{2, 3, SegmentType::kString}, {5, 1, SegmentType::kSigned}}, true, true},
                       {3, {{6, 4, SegmentType::kString}}, false, false}}},
       {{0, 2, SegmentType::kUnsigned, {0, 1, 2, 3, 4, 5, 6, 300}, {}},
        {2, 3, SegmentType::kString, {}, {"xa", "xb", "yy"}},
        {5, 1, SegmentType::kSigned, {-1, 0, 1}, {}},
        {6, 4, SegmentType::kString, {}, {"p", "q", "r", "s", "t", "u", "v", "w"}},
        {10, 2, SegmentType::kUnsigned, {0, 1}, {}}}},
  };
  return shapes[file];
}

// ---- The model ----

// The key of a record in record form: its segments, concatenated.
std::string KeyForm(const KeyDefinition& key, const std::string& record) {
  std::string form;
  for (const KeySegment& s : key.segments) form += record.substr(s.offset, s.length);
  return form;
}

int64_t Integer(const uint8_t* bytes, size_t length, bool is_signed) {
  uint64_t v = 0;
  for (size_t i = 0; i < length; ++i) v |= static_cast<uint64_t>(bytes[i]) << (8 * i);
  if (is_signed && length < 8 && (v >> (8 * length - 1)) != 0) v |= ~uint64_t{0} << (8 * length);
  return static_cast<int64_t>(v);
}

// Orders two keys in record form by their segments' types.
int CompareForms(const KeyDefinition& key, const std::string& a, const std::string& b) {
  size_t at = 0;
  for (const KeySegment& s : key.segments) {
    const auto* x = reinterpret_cast<const uint8_t*>(a.data() + at);
    const auto* y = reinterpret_cast<const uint8_t*>(b.data() + at);
    int c;
    if (s.type == SegmentType::kString) {
      c = std::memcmp(x, y, s.length);
    } else if (s.type == SegmentType::kSigned) {
      const int64_t p = Integer(x, s.length, true), q = Integer(y, s.length, true);
      c = p < q ? -1 : p > q;
    } else {
      const uint64_t p = static_cast<uint64_t>(Integer(x, s.length, false));
      const uint64_t q = static_cast<uint64_t>(Integer(y, s.length, false));
      c = p < q ? -1 : p > q;
    }
    if (c != 0) return c;
    at += s.length;
  }
  return 0;
}

struct Position {
  bool valid = false;
  size_t key_index = 0;
  std::string form;
  int64_t id = 0;
};

struct ModelHandle {
  bool open = false;
  Position position;
};

using Records = std::map<int64_t, std::string>;  // by insertion number: the order of duplicates

// What a call gave back.
struct Outcome {
  int16_t status = 0;
  std::string data;
  uint32_t length = 0;
  std::string key;
  bool operator==(const Outcome&) const = default;
};

class Model {
 public:
  Records files[kFiles];
  ModelHandle handles[kHandles];
  std::optional<std::array<Records, kFiles>> before_transaction;
  int16_t doomed_by = status::kOk;

  // Applies the call to the model and returns what the engine must give back. `in` holds the buffers as
  // passed.
  Outcome Call(int handle, uint16_t operation, int8_t key_number, const Outcome& in) {
    Outcome out = in;
    out.status = Dispatch(handle, operation, key_number, &out);
    return out;
  }

  // A write the engine reported as failed with `s` (2 or 18) by a failing system write: what the model
  // must then hold.
  void WriteFailed(uint16_t operation, int16_t s) {
    if (!before_transaction) return;
    if (operation == kOpEndTransaction) {
      Rollback();
    } else if (doomed_by == status::kOk) {
      doomed_by = s;
    }
  }

  bool Doomed() const { return before_transaction && doomed_by != status::kOk; }

  // Records of `file` in the order of its first key.
  std::vector<std::string> InKeyOrder(int file) const {
    std::vector<std::string> records;
    for (const auto& [form, id] : Ordered(file, 0)) records.push_back(files[file].at(id));
    return records;
  }

 private:
  int16_t Dispatch(int handle, uint16_t operation, int8_t key_number, Outcome* io) {
    uint16_t base = operation;
    if (operation >= 100) {
      base = operation % 100;
      if (base != kOpGetEqual && base != kOpGetNext && base != kOpGetGreaterOrEqual && base != kOpGetFirst &&
          base != 19) {
        return status::kInvalidOperation;
      }
    }
    switch (base) {
      case 19:
        if (before_transaction) return status::kTransactionActive;
        before_transaction = std::array<Records, kFiles>{files[0], files[1]};
        doomed_by = status::kOk;
        return status::kOk;
      case kOpEndTransaction:
      case kOpAbortTransaction: {
        if (!before_transaction) return status::kNoTransaction;
        const int16_t doomed = doomed_by;
        if (base == kOpAbortTransaction || doomed != status::kOk) {
          Rollback();
        } else {
          before_transaction.reset();
        }
        return base == kOpEndTransaction ? doomed : status::kOk;
      }
      case kOpInsert:
      case kOpUpdate:
      case kOpGetEqual:
      case kOpGetNext:
      case kOpGetGreaterOrEqual:
      case kOpGetFirst:
      case kOpStat: break;
      default: return status::kInvalidOperation;
    }
    if (!handles[handle].open) return status::kFileNotOpen;
    const int file = FileOf(handle);
    const FileDefinition& definition = ShapeOf(file).definition;
    if (base == kOpStat) return Stat(file, io);
    const int key_index = KeyIndex(definition, key_number);
    if (key_index < 0) return status::kInvalidKeyNumber;
    const KeyDefinition& key = definition.keys[key_index];
    Position& position = handles[handle].position;
    if (base == kOpInsert || base == kOpUpdate) {
      if (base == kOpUpdate && !position.valid) return status::kInvalidPositioning;
      if (io->length < definition.record_length) return status::kDataBufferTooShort;
      if (io->length > definition.record_length) return status::kInvalidRecordLength;
      if (Doomed()) return status::kTransactionError;
      const std::string record = io->data.substr(0, definition.record_length);
      return base == kOpInsert ? Insert(file, key_index, record, &position, io) : Update(file, record, &position);
    }
    if (base == kOpGetNext) {
      if (!position.valid) return status::kInvalidPositioning;
      if (position.key_index != static_cast<size_t>(key_index)) return status::kKeyNumberChanged;
    }
    const std::string value = io->key.substr(0, key.Length());
    std::optional<int64_t> found;
    for (const auto& [form, id] : Ordered(file, key_index)) {
      const int c = CompareForms(key, form, base == kOpGetNext ? position.form : value);
      const bool hit = base == kOpGetFirst            ? true
                       : base == kOpGetEqual          ? c == 0
                       : base == kOpGetGreaterOrEqual ? c >= 0
                       : key.duplicates               ? c > 0 || (c == 0 && id > position.id)
                                                      : c > 0;
      if (hit) {
        found = id;
        break;
      }
      if (base == kOpGetEqual && c > 0) break;
    }
    if (!found) return base == kOpGetEqual ? status::kKeyNotFound : status::kEndOfFile;
    const std::string& record = files[file].at(*found);
    const size_t delivered = std::min<size_t>(record.size(), io->length);
    io->data.replace(0, delivered, record.substr(0, delivered));
    io->length = static_cast<uint32_t>(delivered);
    const std::string form = KeyForm(key, record);
    io->key.replace(0, form.size(), form);
    position = Position{true, static_cast<size_t>(key_index), form, *found};
    return delivered < record.size() ? status::kDataBufferTooShort : status::kOk;
  }

  int16_t Insert(int file, int key_index, const std::string& record, Position* position, Outcome* io) {
    const FileDefinition& definition = ShapeOf(file).definition;
    if (Collides(file, record, std::nullopt)) return status::kDuplicateKey;
    const int64_t id = files[file].empty() ? 1 : files[file].rbegin()->first + 1;
    files[file][id] = record;
    const std::string form = KeyForm(definition.keys[key_index], record);
    *position = Position{true, static_cast<size_t>(key_index), form, id};
    io->key.replace(0, form.size(), form);
    return status::kOk;
  }

  int16_t Update(int file, const std::string& record, Position* position) {
    const FileDefinition& definition = ShapeOf(file).definition;
    auto it = files[file].find(position->id);
    if (it == files[file].end()) return status::kInvalidPositioning;
    for (const KeyDefinition& key : definition.keys) {
      if (!key.modifiable && KeyForm(key, it->second) != KeyForm(key, record)) return status::kKeyNotModifiable;
    }
    if (Collides(file, record, position->id)) return status::kDuplicateKey;
    it->second = record;
    position->form = KeyForm(definition.keys[position->key_index], record);
    return status::kOk;
  }

  int16_t Stat(int file, Outcome* io) const {
    const FileDefinition& definition = ShapeOf(file).definition;
    size_t segments = 0;
    for (const KeyDefinition& key : definition.keys) segments += key.segments.size();
    const size_t size = kFileHeaderSize + kKeyEntrySize * segments;
    if (io->length < size) return status::kDataBufferTooShort;
    // The header's record length, key count and record count are checked here; the rest of the layout has
    // tests of its own.
    io->length = static_cast<uint32_t>(size);
    io->key[0] = 0;
    const uint32_t count = static_cast<uint32_t>(files[file].size());
    io->data = std::string(reinterpret_cast<const char*>(&definition.record_length), 2) +
               std::string(reinterpret_cast<const char*>(&count), 4);
    io->data += static_cast<char>(definition.keys.size());
    return status::kOk;
  }

  // Whether `record` would give a unique key a value another record (not `self`) has.
  bool Collides(int file, const std::string& record, std::optional<int64_t> self) const {
    for (const KeyDefinition& key : ShapeOf(file).definition.keys) {
      if (key.duplicates) continue;
      const std::string form = KeyForm(key, record);
      for (const auto& [id, other] : files[file]) {
        if (id != self && KeyForm(key, other) == form) return true;
      }
    }
    return false;
  }

  static int KeyIndex(const FileDefinition& definition, int8_t key_number) {
    for (size_t i = 0; i < definition.keys.size(); ++i) {
      if (definition.keys[i].number == key_number) return static_cast<int>(i);
    }
    return -1;
  }

  // The records of `file` as (key form, insertion number), in the order of the key.
  std::vector<std::pair<std::string, int64_t>> Ordered(int file, size_t key_index) const {
    const KeyDefinition& key = ShapeOf(file).definition.keys[key_index];
    std::vector<std::pair<std::string, int64_t>> order;
    for (const auto& [id, record] : files[file]) order.emplace_back(KeyForm(key, record), id);
    std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
      const int c = CompareForms(key, a.first, b.first);
      return c != 0 ? c < 0 : a.second < b.second;
    });
    return order;
  }

  void Rollback() {
    for (int f = 0; f < kFiles; ++f) files[f] = (*before_transaction)[f];
    before_transaction.reset();
    doomed_by = status::kOk;
  }
};

// ---- Calls ----

enum class Kind { kOpen, kClose, kCall, kRecreate, kCreateExisting, kCheck };

struct Step {
  Kind kind = Kind::kCall;
  int handle = 0;
  uint16_t operation = 0;
  int8_t key_number = 0;
  std::string data;  // the record for insert and update; empty for the others
  uint32_t length = 0;
  std::string key_value;  // for get equal and greater-or-equal
  int fault_write = 0;    // when > 0, that system write of the call fails with fault_errno
  int fault_errno = 0;
};

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string text;
  for (unsigned char c : bytes) {
    text += digits[c >> 4];
    text += digits[c & 15];
  }
  return text;
}

const char* OperationName(uint16_t operation) {
  switch (operation >= 100 ? operation % 100 : operation) {
    case kOpInsert: return "insert";
    case kOpUpdate: return "update";
    case kOpGetEqual: return "get equal";
    case kOpGetNext: return "get next";
    case kOpGetGreaterOrEqual: return "get greater or equal";
    case kOpGetFirst: return "get first";
    case kOpStat: return "stat";
    case 19: return "begin transaction";
    case kOpEndTransaction: return "end transaction";
    case kOpAbortTransaction: return "abort transaction";
    default: return "operation";
  }
}

std::string Describe(const Step& step) {
  std::ostringstream text;
  text << "handle " << step.handle << " (file " << FileOf(step.handle) << "): ";
  switch (step.kind) {
    case Kind::kOpen: text << "open"; break;
    case Kind::kClose: text << "close"; break;
    case Kind::kRecreate: text << "create the file anew"; break;
    case Kind::kCreateExisting: text << "create (14, key number -1) over the existing file"; break;
    case Kind::kCheck: text << "read both files whole"; break;
    case Kind::kCall:
      text << OperationName(step.operation) << " (" << step.operation << ") key " << static_cast<int>(step.key_number)
           << " length " << step.length;
      if (!step.data.empty()) text << " record " << Hex(step.data);
      if (!step.key_value.empty()) text << " key value " << Hex(step.key_value);
      if (step.fault_write > 0) {
        text << ", system write " << step.fault_write << " failing with "
             << (step.fault_errno == EIO ? "EIO" : "ENOSPC");
      }
      break;
  }
  return text.str();
}

std::string RandomRecord(int file, std::mt19937_64& rng) {
  const Shape& shape = ShapeOf(file);
  std::string record(shape.definition.record_length, '\0');
  for (const Field& field : shape.fields) {
    if (field.type == SegmentType::kString) {
      const std::string& text = field.texts[rng() % field.texts.size()];
      std::memcpy(record.data() + field.offset, text.data(), std::min<size_t>(text.size(), field.length));
    } else {
      const uint64_t v = static_cast<uint64_t>(field.numbers[rng() % field.numbers.size()]);
      for (int i = 0; i < field.length; ++i) record[field.offset + i] = static_cast<char>(v >> (8 * i));
    }
  }
  return record;
}

// `record` with one field (or, now and then, all) drawn again.
std::string Changed(int file, const std::string& record, std::mt19937_64& rng) {
  const Shape& shape = ShapeOf(file);
  if (rng() % 8 == 0) return RandomRecord(file, rng);
  const Field& field = shape.fields[rng() % shape.fields.size()];
  std::string changed = record;
  const std::string fresh = RandomRecord(file, rng);
  changed.replace(field.offset, field.length, fresh.substr(field.offset, field.length));
  return changed;
}

int8_t RandomKeyNumber(int file, std::mt19937_64& rng) {
  const FileDefinition& definition = ShapeOf(file).definition;
  if (rng() % 25 == 0) return static_cast<int8_t>(std::vector<int>{-1, 2, 5, 1}[rng() % 4]);
  return static_cast<int8_t>(definition.keys[rng() % definition.keys.size()].number);
}

// The next call of a sequence, drawn with the model's state in view so that most calls have something to do.
Step NextStep(const Model& model, std::mt19937_64& rng) {
  Step step;
  step.handle = static_cast<int>(rng() % kHandles);
  const int file = FileOf(step.handle);
  const FileDefinition& definition = ShapeOf(file).definition;
  const ModelHandle& handle = model.handles[step.handle];
  if (!handle.open && rng() % 4 != 0) {
    step.kind = Kind::kOpen;
    return step;
  }
  const auto record_length = [&] {
    const unsigned r = rng() % 40;
    return definition.record_length + (r == 0 ? -1 : r == 1 ? 1 : 0);
  };
  const auto some_record = [&]() -> std::optional<std::string> {
    if (model.files[file].empty()) return std::nullopt;
    auto it = model.files[file].begin();
    std::advance(it, rng() % model.files[file].size());
    return it->second;
  };
  const unsigned roll = rng() % 100;
  if (roll < 22) {
    step.operation = kOpInsert;
    step.key_number = RandomKeyNumber(file, rng);
    step.data = RandomRecord(file, rng);
    step.length = record_length();
  } else if (roll < 36) {
    step.operation = kOpUpdate;
    step.key_number = RandomKeyNumber(file, rng);
    std::string base = RandomRecord(file, rng);
    if (handle.position.valid && model.files[file].count(handle.position.id) != 0) {
      base = model.files[file].at(handle.position.id);
    }
    step.data = Changed(file, base, rng);
    step.length = record_length();
  } else if (roll < 76) {
    static const uint16_t gets[] = {kOpGetFirst, kOpGetEqual, kOpGetGreaterOrEqual, kOpGetNext, kOpGetNext, kOpGetNext};
    step.operation = gets[rng() % std::size(gets)];
    if (rng() % 20 == 0) step.operation += static_cast<uint16_t>(100 * (1 + rng() % 4));  // a lock bias
    step.key_number = step.operation % 100 == kOpGetNext && handle.position.valid && rng() % 8 != 0
                          ? static_cast<int8_t>(definition.keys[handle.position.key_index].number)
                          : RandomKeyNumber(file, rng);
    const int key_index = [&] {
      for (size_t i = 0; i < definition.keys.size(); ++i) {
        if (definition.keys[i].number == step.key_number) return static_cast<int>(i);
      }
      return 0;
    }();
    const std::optional<std::string> existing = some_record();
    const std::string source = existing && rng() % 3 != 0 ? *existing : RandomRecord(file, rng);
    step.key_value = KeyForm(definition.keys[key_index], source);
    const unsigned size = rng() % 12;
    step.length = size == 0 ? definition.record_length - 3u : size == 1 ? definition.record_length : 64u;
  } else if (roll < 79) {
    step.operation = kOpStat;
    step.length = rng() % 6 == 0 ? 20 : 512;
  } else if (roll < 84) {
    step.operation = rng() % 2 == 0 ? kOpBeginConcurrentTransaction : 19;
  } else if (roll < 88) {
    step.operation = kOpEndTransaction;
  } else if (roll < 90) {
    step.operation = kOpAbortTransaction;
  } else if (roll < 91) {
    // Operations this engine does not offer: delete, get previous, get last, and a lock bias on an insert.
    static const uint16_t others[] = {4, 7, 13, kOpInsert + 100};
    step.operation = others[rng() % std::size(others)];
    step.length = 64;
  } else if (roll < 94) {
    step.kind = Kind::kClose;
  } else if (roll < 95) {
    step.kind = rng() % 2 == 0 ? Kind::kRecreate : Kind::kCreateExisting;
  } else {
    step.kind = Kind::kCheck;
  }
  const uint16_t base = step.operation % 100;
  if (step.kind == Kind::kCall && (base == kOpInsert || base == kOpUpdate || base == kOpEndTransaction) &&
      rng() % 12 == 0) {
    step.fault_write = 1 + static_cast<int>(rng() % 4);
    step.fault_errno = rng() % 2 == 0 ? EIO : ENOSPC;
  }
  return step;
}

// ---- One sequence on the engine and the model ----

// Sequences run in memory where the system offers it (/dev/shm): the model checks what the calls do, not how
// fast a disk syncs, and a synced write per insert would make the count CI can afford ten times smaller.
// Failing writes are the same there: they are made at the system calls SQLite issues.
std::filesystem::path ScratchBase() {
  std::error_code ec;
  return std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                       : std::filesystem::temp_directory_path();
}

class Sequence {
 public:
  Sequence() {
    for (int f = 0; f < kFiles; ++f) {
      paths_[f] = dir_.File("file" + std::to_string(f) + ".dat");
      EXPECT_EQ(EngineCreateFile(paths_[f], ShapeOf(f).definition), status::kOk);
    }
  }
  ~Sequence() {
    // Whatever the model believes: after a divergence the engine may hold a transaction or a handle it
    // does not know of.
    uint32_t length = 0;
    clients_[0].Call(kOpAbortTransaction, nullptr, &length, 0);
    for (Client& c : clients_) c.Close();
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;

  const Model& model() const { return model_; }

  // What the calls of all sequences met, for the summary.
  static inline std::map<int16_t, uint64_t> statuses_met;
  static inline uint64_t faults_fired = 0;

  // Runs `step` on both; false, with what differed in `why`, when the engine and the model part ways.
  bool Run(const Step& step, std::string* why) {
    switch (step.kind) {
      case Kind::kOpen: return Open(step, why);
      case Kind::kClose: return Close(step, why);
      case Kind::kRecreate: return Recreate(step, why);
      case Kind::kCreateExisting: return CreateExisting(step, why);
      case Kind::kCheck: return Check(why);
      case Kind::kCall: return Call(step, why);
    }
    return true;
  }

  // Both files read whole, each through a handle of its own, against the model.
  bool Check(std::string* why) {
    if (model_.Doomed()) return true;  // what a doomed transaction's files read is not promised
    for (int f = 0; f < kFiles; ++f) {
      Client reader;
      if (int16_t s = reader.Open(paths_[f]); s != status::kOk) {
        *why = "opening file " + std::to_string(f) + " to read it gave " + std::to_string(s);
        return false;
      }
      std::vector<std::string> records;
      std::string record;
      int16_t s = reader.Get(kOpGetFirst, 0, &record);
      for (; s == status::kOk; s = reader.Get(kOpGetNext, 0, &record)) records.push_back(record);
      reader.Close();
      const std::vector<std::string> expected = model_.InKeyOrder(f);
      if (s != status::kEndOfFile || records != expected) {
        std::ostringstream text;
        text << "file " << f << " read whole (ending with " << s << ") holds";
        for (const std::string& r : records) text << " " << Hex(r);
        text << "\n  the model holds";
        for (const std::string& r : expected) text << " " << Hex(r);
        *why = text.str();
        return false;
      }
    }
    return true;
  }

 private:
  bool Open(const Step& step, std::string* why) {
    if (model_.handles[step.handle].open) return true;  // a position block in use is not opened again
    const int16_t s = clients_[step.handle].Open(paths_[FileOf(step.handle)]);
    model_.handles[step.handle] = ModelHandle{true, {}};
    return Expect(s, status::kOk, "open", why);
  }

  bool Close(const Step& step, std::string* why) {
    const int16_t s = clients_[step.handle].Close();
    const bool was_open = model_.handles[step.handle].open;
    model_.handles[step.handle] = ModelHandle{};
    return Expect(s, was_open ? status::kOk : status::kFileNotOpen, "close", why);
  }

  bool Recreate(const Step& step, std::string* why) {
    const int file = FileOf(step.handle);
    // Only a file nobody has open, outside a transaction.
    if (model_.before_transaction || model_.handles[2 * file].open || model_.handles[2 * file + 1].open) return true;
    model_.files[file].clear();
    return Expect(EngineCreateFile(paths_[file], ShapeOf(file).definition), status::kOk, "create", why);
  }

  bool CreateExisting(const Step& step, std::string* why) {
    const FileDefinition& definition = ShapeOf(FileOf(step.handle)).definition;
    std::string buffer(DefinitionBufferSize(definition), '\0');
    WriteDefinitionBuffer(definition, 0, reinterpret_cast<uint8_t*>(buffer.data()));
    Client& c = clients_[step.handle];
    const std::array<uint8_t, kMaxKeyLength> saved = c.key;
    c.key.fill(0);
    const std::string& path = paths_[FileOf(step.handle)];
    std::memcpy(c.key.data(), path.data(), path.size());
    uint32_t length = static_cast<uint32_t>(buffer.size());
    const int16_t s = c.Call(kOpCreate, buffer.data(), &length, -1);
    c.key = saved;
    return Expect(s, status::kFileExists, "create over an existing file", why);
  }

  bool Call(const Step& step, std::string* why) {
    const uint16_t base = step.operation % 100;
    const bool reads = base == kOpGetEqual || base == kOpGetNext || base == kOpGetGreaterOrEqual ||
                       base == kOpGetFirst || base == kOpStat;
    if (reads && model_.Doomed()) return true;  // not promised, see Check

    Outcome in;
    in.data = step.data.empty() ? std::string(std::max<uint32_t>(step.length, 1), kDataFill) : step.data;
    if (in.data.size() < step.length) in.data.resize(step.length, '\0');
    in.length = step.length;
    in.key = std::string(kMaxKeyLength, static_cast<char>(kKeyFill));
    if (!step.key_value.empty() || reads) {
      std::fill(in.key.begin(), in.key.end(), '\0');
      in.key.replace(0, step.key_value.size(), step.key_value);
    }

    const Model before = model_;
    Outcome expected = model_.Call(step.handle, step.operation, step.key_number, in);

    Client& c = clients_[step.handle];
    Outcome got = in;
    std::memcpy(c.key.data(), got.key.data(), kMaxKeyLength);
    bool fired = false;
    {
      // A failing write only where the model says the call would write.
      std::optional<FailingWrite> fault;
      if (step.fault_write > 0 && expected.status == status::kOk) fault.emplace(step.fault_write, step.fault_errno);
      got.status = c.Call(step.operation, got.data.data(), &got.length, step.key_number);
      fired = fault.has_value() && FailingWrite::fired();
    }
    got.key.assign(reinterpret_cast<const char*>(c.key.data()), kMaxKeyLength);
    if (base == kOpStat && got.status == status::kOk) {
      // Record length, key count and record count from the header (see Model::Stat).
      got.data = got.data.substr(0, 2) + got.data.substr(6, 4) + got.data.substr(4, 1);
    }

    ++statuses_met[got.status];
    faults_fired += fired;
    const int16_t fault_status = step.fault_errno == EIO ? status::kIoError : status::kDiskFull;
    if (fired && got.status == fault_status) {
      model_ = before;
      model_.WriteFailed(base, fault_status);
      expected = in;
      expected.status = fault_status;
    }
    if (got == expected) return true;
    std::ostringstream text;
    text << "status " << got.status << " (the model: " << expected.status << ")";
    if (got.length != expected.length) text << ", data length " << got.length << " (" << expected.length << ")";
    if (got.data != expected.data) {
      text << ", data " << Hex(got.data.substr(0, got.length)) << " (" << Hex(expected.data.substr(0, expected.length))
           << ")";
    }
    if (got.key != expected.key)
      text << ", key buffer " << Hex(got.key.substr(0, 16)) << " (" << Hex(expected.key.substr(0, 16)) << ")";
    if (fired) text << "; the failing write fired";
    *why = text.str();
    return false;
  }

  static bool Expect(int16_t got, int16_t expected, const char* what, std::string* why) {
    if (got == expected) return true;
    *why = std::string(what) + " gave " + std::to_string(got) + " (the model: " + std::to_string(expected) + ")";
    return false;
  }

  tallyx::testing::TempDir dir_{ScratchBase()};
  std::string paths_[kFiles];
  Client clients_[kHandles];
  Model model_;
};

// Runs `steps` on a fresh pair of files; the index of the first step where the engine and the model part
// ways (the final whole-file check counts as one more step), or nullopt.
std::optional<size_t> FirstDivergence(const std::vector<Step>& steps, std::string* why) {
  Sequence sequence;
  for (size_t i = 0; i < steps.size(); ++i) {
    if (!sequence.Run(steps[i], why)) return i;
  }
  if (!sequence.Check(why)) return steps.size();
  return std::nullopt;
}

// The shortest sequence found by dropping calls that still diverges: slices of half the sequence, then of a
// quarter, and so on down to single calls, and again from the top while a round drops anything.
std::vector<Step> Shrink(std::vector<Step> steps) {
  std::string why;
  for (size_t before = steps.size() + 1; steps.size() < before;) {
    before = steps.size();
    for (size_t slice = std::max<size_t>(steps.size() / 2, 1);; slice /= 2) {
      for (size_t at = 0; at < steps.size();) {
        std::vector<Step> fewer(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(at));
        fewer.insert(fewer.end(), steps.begin() + static_cast<std::ptrdiff_t>(std::min(at + slice, steps.size())),
                     steps.end());
        if (const auto diverged = FirstDivergence(fewer, &why)) {
          fewer.resize(std::min(*diverged + 1, fewer.size()));
          steps = std::move(fewer);
        } else {
          at += slice;
        }
      }
      if (slice <= 1) break;
    }
  }
  return steps;
}

uint64_t Setting(const char* name, uint64_t fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::strtoull(value, nullptr, 10) : fallback;
}

TEST(EngineModel, RandomCallSequencesDoWhatTheModelSays) {
  const uint64_t total = Setting("TALLYX_MODEL_STEPS", 100000);
  const uint64_t first_seed = Setting("TALLYX_MODEL_SEED", 1);
  const auto start = std::chrono::steady_clock::now();
  uint64_t done = 0, faults = 0;
  for (uint64_t seed = first_seed; done < total; ++seed) {
    std::mt19937_64 rng(seed);
    std::vector<Step> steps;
    std::string why;
    std::optional<size_t> diverged;
    {
      Sequence sequence;
      const size_t count = static_cast<size_t>(std::min<uint64_t>(kCallsPerSequence, total - done));
      for (size_t i = 0; i < count && !diverged; ++i) {
        steps.push_back(NextStep(sequence.model(), rng));
        faults += steps.back().fault_write > 0;
        if (!sequence.Run(steps.back(), &why)) diverged = i;
      }
      if (!diverged && !sequence.Check(&why)) diverged = steps.size();
      done += steps.size();
    }
    if (diverged) {
      const std::vector<Step> shortest = Shrink(steps);
      std::string last_why;
      const auto at = FirstDivergence(shortest, &last_why);
      std::ostringstream text;
      text << "the engine and the model part ways in the sequence of seed " << seed << " (TALLYX_MODEL_SEED=" << seed
           << " TALLYX_MODEL_STEPS=" << kCallsPerSequence << " runs it first)\n"
           << "at call " << *diverged + 1 << ": " << why << "\nshortest sequence found (" << shortest.size()
           << " calls):\n";
      for (const Step& step : shortest) text << "  " << Describe(step) << "\n";
      text << "where the last one gives: " << (at ? last_why : "(no longer diverges)");
      FAIL() << text.str();
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::string met;
  for (const auto& [s, n] : Sequence::statuses_met) met += " " + std::to_string(s) + ":" + std::to_string(n);
  std::printf(
      "[ model    ] %llu calls from seed %llu in %.1f s; %llu with a failing write armed, %llu fired\n"
      "[ model    ] statuses met (status:calls):%s\n",
      static_cast<unsigned long long>(done), static_cast<unsigned long long>(first_seed), seconds,
      static_cast<unsigned long long>(faults), static_cast<unsigned long long>(Sequence::faults_fired), met.c_str());
}

}  // namespace
}  // namespace tallyx::btrieve
