// The journal import against the floor of the record-manager work it must do: 2,000 lines (500 of them on
// open-item customers and suppliers) into an empty batch, on a data set of 5,000 GL accounts, 1,000 customers
// and 500 suppliers. The floor of the AddLine loop is what no import can avoid, issued straight through
// BTRCALL on files opened beforehand: per line a stat of the batch file (the line number), the lookup of the
// line's account, the insert of the batch line and, for an open-item account, of its open item; and one begin
// and one end of the transaction around them. Each iteration starts from a new empty batch; the engine and the
// floor run one after the other on the same data set, and `x_floor` is engine time / floor time.
// `BM_JournalWholeRun` times the whole Create Batch of the window's model (opening the files, checking every
// row against the data set, making the batch file, the writes, the commit) against the same floor.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "btrieve/btrieve.h"
#include "btrieve/engine.h"
#include "floor.h"
#include "pastel/batch_lines.h"
#include "pastel/create_file.h"
#include "pastel/file_table.h"
#include "pastel/openers.h"
#include "pastel/session.h"
#include "platform/settings.h"
#include "platform/short_date.h"
#include "writeback/journal_import.h"
#include "writeback/journal_model.h"

namespace tallyx {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int kAccounts = 5000;
constexpr int kCustomers = 1000;
constexpr int kSuppliers = 500;
constexpr int kLines = 2000;

std::string GlCode(int k) { return std::to_string(1000000 + 100 * k); }
std::string CustomerCode(int k) { return "C" + std::to_string(10000 + k); }
std::string SupplierCode(int k) { return "S" + std::to_string(10000 + k); }

json Description() {
  json accounts = json::array(), customers = json::array(), suppliers = json::array();
  for (int k = 0; k < kAccounts; ++k) accounts.push_back({{"AccountCode", GlCode(k)}, {"FinCategory", 81}});
  for (int k = 0; k < kCustomers; ++k) {
    customers.push_back({{"CustomerCode", CustomerCode(k)}, {"Name", "Customer"}, {"OpenItem", k % 2}});
  }
  for (int k = 0; k < kSuppliers; ++k) {
    suppliers.push_back({{"SupplierCode", SupplierCode(k)}, {"Name", "Supplier"}, {"OpenItem", k % 2}});
  }
  return {{"version", 20},
          {"files",
           {{"accprmgl.dat", {bench::BenchParameters(6)}},
            {"accmas.dat", accounts},
            {"accmasd.dat", customers},
            {"accmasc.dat", suppliers},
            {"accjcode.dat", json::array()},
            {"accfcurr.dat", json::array()},
            {"accprmtx.dat", {{{"TaxRate", {1400}}}}},
            {"accprmSt.dat", {{{"DecimalPlaces", {0, 2, 2}}}}},
            {"accoi.dat", json::array()}}}};
}

const bench::BuiltDataSet& Data() {
  static const bench::BuiltDataSet data(Description());
  return data;
}

// Line k: every fourth line on an open-item account (customers and suppliers in turn), the others on GL
// accounts and balance-forward customers.
struct Line {
  char type;
  std::string account;
  bool open_item;
};
Line LineOf(int k) {
  if (k % 4 == 0)
    return k % 8 == 0 ? Line{'D', CustomerCode((k / 8 * 2 + 1) % kCustomers), true}
                      : Line{'C', SupplierCode((k / 8 * 2 + 1) % kSuppliers), true};
  if (k % 4 == 1) return {'D', CustomerCode((k * 2) % kCustomers), false};
  return {'G', GlCode(k % kAccounts), false};
}

std::vector<writeback::TJournalImport> Lines() {
  std::vector<writeback::TJournalImport> lines;
  for (int k = 0; k < kLines; ++k) {
    const Line l = LineOf(k);
    writeback::TJournalImport line;
    line.Period = 4;
    line.TransDate = platform::FormatShortDate({2024, 6, 10});
    line.LineType = std::string(1, l.type);
    line.Account = l.account;
    line.Reference = "REF" + std::to_string(k);
    line.Description = "Journal line " + std::to_string(k);
    line.Amount = k % 3 == 0 ? -125.5 : 99.95;
    line.TaxType = static_cast<int16_t>(k % 2);
    lines.push_back(line);
  }
  return lines;
}

// A file opened straight through BTRCALL, for the floor.
struct FloorFile {
  std::array<uint8_t, btrieve::kPositionBlockSize> position{};
  std::array<uint8_t, btrieve::kMaxKeyLength> key{};
  int16_t Call(uint16_t op, void* data, uint32_t length, int8_t key_number = 0) {
    return btrieve::EngineBtrCall(op, position.data(), data, &length, key.data(), static_cast<uint8_t>(key.size()),
                                  key_number);
  }
  int16_t Open(const std::string& path) {
    key.fill(0);
    std::memcpy(key.data(), path.data(), path.size());
    std::array<uint8_t, 8> none{};
    return Call(btrieve::kOpOpen, none.data(), 0);
  }
};

// The floor of one import: returns false when a call failed.
bool FloorRun(const std::string& dir, const std::string& batch_name, const std::vector<std::vector<uint8_t>>& lines,
              const std::vector<std::vector<uint8_t>>& items) {
  FloorFile accmas, accmasd, accmasc, accoi, batch;
  if (accmas.Open(dir + "accmas.dat") || accmasd.Open(dir + "accmasd.dat") || accmasc.Open(dir + "accmasc.dat") ||
      accoi.Open(dir + "accoi.dat") || batch.Open(dir + batch_name)) {
    return false;
  }
  std::array<uint8_t, 4096> scratch{};
  std::array<uint8_t, 8> none{};
  bool ok = batch.Call(btrieve::kOpBeginConcurrentTransaction, none.data(), 0) == 0;
  size_t item = 0;
  for (int k = 0; k < kLines && ok; ++k) {
    ok = batch.Call(btrieve::kOpStat, scratch.data(), static_cast<uint32_t>(scratch.size()), -1) == 0;
    const Line l = LineOf(k);
    FloorFile& master = l.type == 'G' ? accmas : l.type == 'D' ? accmasd : accmasc;
    const size_t width = l.type == 'G' ? 7 : 6;
    master.key.fill(' ');
    std::memcpy(master.key.data(), l.account.data(), l.account.size());
    master.key[width] = 0;
    ok = ok && master.Call(btrieve::kOpGetEqual, scratch.data(), static_cast<uint32_t>(scratch.size())) == 0;
    std::vector<uint8_t> record = lines[static_cast<size_t>(k)];
    ok = ok && batch.Call(btrieve::kOpInsert, record.data(), static_cast<uint32_t>(record.size())) == 0;
    if (l.open_item) {
      std::vector<uint8_t> oi = items[item++];
      ok = ok && accoi.Call(btrieve::kOpInsert, oi.data(), static_cast<uint32_t>(oi.size())) == 0;
    }
  }
  ok = ok && batch.Call(btrieve::kOpEndTransaction, none.data(), 0) == 0;
  for (FloorFile* f : {&accmas, &accmasd, &accmasc, &accoi, &batch}) f->Call(btrieve::kOpClose, none.data(), 0);
  return ok;
}

// The records the floor inserts, made once: the engine's own bytes, so that both write the same.
void FloorRecords(std::vector<std::vector<uint8_t>>* lines, std::vector<std::vector<uint8_t>>* items) {
  const int line_length = pastel::LayoutOf(pastel::FileId::kBatch).RecordLengthOf(20);
  const int item_length = pastel::LayoutOf(pastel::FileId::kAccoi).RecordLengthOf(20);
  for (int k = 0; k < kLines; ++k) {
    const Line l = LineOf(k);
    pastel::BatchLineRecord record;
    record.line_number = k + 1;
    record.line_type = std::string(1, l.type);
    record.account = l.account;
    lines->emplace_back(static_cast<size_t>(line_length));
    pastel::FillBatchLine(lines->back(), 20, record);
    if (l.open_item) {
      pastel::TOpenItemTrans item;
      item.Ledger = record.line_type;
      item.Account = l.account;
      item.OpenItemNo = 300000 + k;
      items->emplace_back(static_cast<size_t>(item_length));
      pastel::FillOpenItem(items->back(), 20, item);
    }
  }
}

// A new empty batch file of that name.
void NewBatch(const std::string& dir, const std::string& name) {
  std::filesystem::remove(dir + name);
  if (pastel::CreateFile(&btrieve::EngineBtrCall, dir + name,
                         pastel::LayoutOf(pastel::FileId::kBatch).Definition(20)) != 0) {
    std::abort();
  }
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_JournalAddLineLoop(benchmark::State& state) {
  const std::string dir = Data().dir();
  const std::vector<writeback::TJournalImport> lines = Lines();
  std::vector<std::vector<uint8_t>> floor_lines, floor_items;
  FloorRecords(&floor_lines, &floor_items);
  double engine_seconds = 0, floor_seconds = 0;
  for (auto _ : state) {
    NewBatch(dir, "ACCBTN3.000");
    NewBatch(dir, "ACCBTN4.000");
    pastel::Session session(&btrieve::EngineBtrCall);
    session.company_path = dir;
    session.version = 20;
    pastel::FileGuard guard(session);
    for (pastel::FileId id : {pastel::FileId::kAccmasd, pastel::FileId::kAccmasc, pastel::FileId::kAccmas,
                              pastel::FileId::kAccprmgl, pastel::FileId::kAccjcode, pastel::FileId::kAccfcurr,
                              pastel::FileId::kAccprmtx, pastel::FileId::kAccprmst, pastel::FileId::kAccoi}) {
      if (!guard.Open(id)) state.SkipWithError("cannot open the data set");
    }
    if (!pastel::OpenBatch(session, dir, "ACCBTN3.000")) state.SkipWithError("cannot open the batch");
    writeback::TPastelJrnlImport engine(session);
    engine.EntryType = 3;
    engine.BatchFileName = dir + "ACCBTN3.000";
    const auto start = Clock::now();
    session.batch->BeginTransaction();
    for (const auto& line : lines) {
      engine.AddLine(line);
      if (engine.ErrorCode != 0) state.SkipWithError(engine.ErrorMessage.c_str());
    }
    if (session.batch->EndTransaction() != 0) state.SkipWithError("commit failed");
    const auto middle = Clock::now();
    pastel::CloseBatch(session);
    const auto floor_start = Clock::now();
    if (!FloorRun(dir, "ACCBTN4.000", floor_lines, floor_items)) state.SkipWithError("floor failed");
    const auto end = Clock::now();
    engine_seconds += Seconds(middle - start);
    floor_seconds += Seconds(end - floor_start);
    state.SetIterationTime(Seconds(middle - start));
  }
  state.counters["lines_per_s"] = benchmark::Counter(kLines * static_cast<double>(state.iterations()) / engine_seconds);
  state.counters["x_floor"] = engine_seconds / floor_seconds;
}
BENCHMARK(BM_JournalAddLineLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(5);

// Answers the model's questions Yes.
class YesUi : public dialogs::Ui {
 public:
  dialogs::MessageResult ShowMessage(const dialogs::MessageRequest& request) noexcept override {
    return request.buttons == dialogs::MessageButtons::kYesNo ? dialogs::MessageResult::kYes
                                                              : dialogs::MessageResult::kOk;
  }
};

void BM_JournalWholeRun(benchmark::State& state) {
  const std::string dir = Data().dir();
  writeback::SheetTable table;
  table.rows.push_back({});
  for (std::string_view title : writeback::kJournalTitles)
    table.rows[0].push_back(platform::Variant::Text(std::string(title)));
  for (int k = 0; k < kLines; ++k) {
    const Line l = LineOf(k);
    writeback::SheetRow row(writeback::kJournalColumnCount);
    row[writeback::kDateColumn] = platform::Variant::FromDate({2024, 6, 10});
    row[writeback::kPeriodColumn] = platform::Variant::Integer(4);
    row[writeback::kTypeColumn] = platform::Variant::Text(std::string(1, l.type));
    row[writeback::kAccountColumn] = platform::Variant::Text(l.account);
    row[writeback::kReferenceColumn] = platform::Variant::Text("REF" + std::to_string(k));
    row[writeback::kAmountColumn] = platform::Variant::Double(k % 3 == 0 ? -125.5 : 99.95);
    table.rows.push_back(row);
  }
  std::vector<std::vector<uint8_t>> floor_lines, floor_items;
  FloorRecords(&floor_lines, &floor_items);
  YesUi ui;
  platform::MemorySettings settings;
  double run_seconds = 0, floor_seconds = 0;
  for (auto _ : state) {
    std::filesystem::remove(dir + "ACCBTN3.000");
    NewBatch(dir, "ACCBTN4.000");
    pastel::Session session(&btrieve::EngineBtrCall);
    writeback::JournalImportModel model(session, ui, settings);
    model.data_folder = dir;
    model.entry_type = 3;
    model.user = 0;
    model.create_without_template = true;
    if (!model.LoadTable(table)) state.SkipWithError("table not loaded");
    const auto start = Clock::now();
    const writeback::Outcome outcome = model.CreateBatch();
    const auto middle = Clock::now();
    if (!outcome.ok) state.SkipWithError(outcome.errors.empty() ? "failed" : outcome.errors[0].c_str());
    const auto floor_start = Clock::now();
    if (!FloorRun(dir, "ACCBTN4.000", floor_lines, floor_items)) state.SkipWithError("floor failed");
    const auto end = Clock::now();
    run_seconds += Seconds(middle - start);
    floor_seconds += Seconds(end - floor_start);
    state.SetIterationTime(Seconds(middle - start));
  }
  state.counters["x_floor"] = run_seconds / floor_seconds;
}
BENCHMARK(BM_JournalWholeRun)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(5);

}  // namespace
}  // namespace tallyx
