// The transactions view's model (rows, opening row, totals) against the floor of the record-manager work it
// must do, on one balance-sheet GL account with 100,000 transactions and on the customer control account
// walking 100,000 customer transactions, both "YEAR TO DATE". The floor of one build, issued straight
// through BTRCALL:
// - detection and the current period: open accprmgl.dat, get first, close, twice;
// - the opens of acctrn.dat, accfcurr.dat, accprmgl.dat and accmas.dat, get first on accprmgl.dat;
// - the account lookup: get equal on accmas.dat;
// - get greater-or-equal on acctrn.dat and get next over the 100,000 transactions (and the record after);
// - the closes.
// The view is built from a figure that agrees with the rows, so no opening row is needed.
#include <benchmark/benchmark.h>

#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "btrieve/btrieve.h"
#include "btrieve/engine.h"
#include "floor.h"
#include "formula/function_codes.h"
#include "views/transaction_grid.h"
#include "views/transactions_view.h"

namespace tallyx {
namespace {

using bench::RawFile;
using nlohmann::json;

constexpr int kTransactions = 100000;
constexpr int kCustomers = 1000;

// Balance-sheet account 1000000 with 100,000 transactions spread over last year's and this year's periods,
// and 100,000 customer transactions, 100 for each of 1,000 customers. Amounts are whole cents.
json Description() {
  json trn = json::array();
  for (int k = 0; k < kTransactions; ++k) {
    const int period = k % 2 == 0 ? 1 + k % 13 : 101 + k % 6;
    trn.push_back({{"LedgerType", "G"},
                   {"AccountCode", "1000000"},
                   {"Period", period},
                   {"Amount", 1.25},
                   {"Reference", "R" + std::to_string(k % 100000)},
                   {"Description", "Transaction"},
                   {"TranDate", "2024-05-01"}});
  }
  for (int k = 0; k < kTransactions; ++k) {
    char code[8];
    std::snprintf(code, sizeof code, "C%05d", k % kCustomers);
    trn.push_back({{"LedgerType", "D"},
                   {"AccountCode", code},
                   {"Period", 101 + k % 6},
                   {"Amount", 2.5},
                   {"Tax", 0.25},
                   {"Reference", "INV"},
                   {"TranDate", "2024-05-01"}});
  }
  json params = bench::BenchParameters(6);
  params["CustomerControlAccount"] = "8000000";
  return {{"version", 20},
          {"files",
           {{"accprmgl.dat", {params}},
            {"accfcurr.dat", json::array()},
            {"accmas.dat",
             {{{"AccountCode", "1000000"}, {"FinCategory", 5}}, {{"AccountCode", "8000000"}, {"FinCategory", 12}}}},
            {"acctrn.dat", trn}}}};
}

const bench::BuiltDataSet& Data() {
  static const bench::BuiltDataSet data(Description());
  return data;
}

// The floor of one build; the number of transactions walked.
int FloorBuild(const std::string& dir, char ledger, const char* account) {
  if (!bench::ReadParameterFile(dir, 2)) return -1;
  RawFile acctrn, accfcurr, accprmgl, accmas;
  if (acctrn.Open(dir + "acctrn.dat") != 0 || accfcurr.Open(dir + "accfcurr.dat") != 0 ||
      accprmgl.Open(dir + "accprmgl.dat") != 0 || accmas.Open(dir + "accmas.dat") != 0) {
    return -1;
  }
  accprmgl.Call(btrieve::kOpGetFirst);
  accmas.SetKey(account);
  accmas.Call(btrieve::kOpGetEqual);
  int walked = 0;
  uint8_t* key = acctrn.key();
  std::memset(key, 0, btrieve::kMaxKeyLength);
  key[0] = static_cast<uint8_t>(ledger);
  if (ledger == 'G') {
    std::memcpy(key + 1, account, 7);
    key[8] = 1;  // from period 1
  }
  for (int16_t s = acctrn.Call(btrieve::kOpGetGreaterOrEqual); s == 0; s = acctrn.Call(btrieve::kOpGetNext)) {
    if (acctrn.record()[0] != static_cast<uint8_t>(ledger)) break;
    if (ledger == 'G' && std::memcmp(acctrn.record() + 1, account, 7) != 0) break;
    ++walked;
  }
  for (RawFile* f : {&acctrn, &accfcurr, &accprmgl, &accmas}) f->Call(btrieve::kOpClose);
  return walked;
}

class NoUi : public dialogs::Ui {
 public:
  dialogs::MessageResult ShowMessage(const dialogs::MessageRequest&) noexcept override {
    return dialogs::MessageResult::kOk;
  }
};

void Build(benchmark::State& state, const char* account, char ledger, size_t rows, double figure) {
  const std::string dir = Data().dir();
  pastel::Session session(&btrieve::EngineBtrCall);
  NoUi ui;
  formula::TransactionsInputs in;
  in.FunctionType = formula::kGLBalance;
  in.CompanyPath = dir;
  in.AccountText = account;
  in.FormulaResult = figure;
  in.Param3 = "YEAR TO DATE";
  bench::TimeAgainstFloor(
      state,
      [&] {
        views::TransactionsView view(session, in, ui);
        view.Load();
        if (view.grid().RowTotal() != rows || view.opening_row()) state.SkipWithError("wrong listing");
        benchmark::DoNotOptimize(view.grid().FooterText(views::kAmount));
      },
      [&] {
        if (FloorBuild(dir, ledger, account) != kTransactions) state.SkipWithError("floor sequence failed");
      });
}

// Periods 1..13 and 101..106 of the balance-sheet account: every transaction, 1.25 each.
void BM_TransactionsView_BalanceSheetAccount(benchmark::State& state) {
  Build(state, "1000000", 'G', kTransactions, kTransactions * 1.25);
}
// Every customer transaction of this year's periods 1..6: 2.50 stored each.
void BM_TransactionsView_ControlAccount(benchmark::State& state) {
  Build(state, "8000000", 'D', kTransactions, kTransactions * 2.5);
}

BENCHMARK(BM_TransactionsView_BalanceSheetAccount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransactionsView_ControlAccount)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tallyx
