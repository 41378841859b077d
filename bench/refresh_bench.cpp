// `tallyx refresh` against the floor of what it must do: the same worksheet-function calls through
// `tallyx call --batch`. The book (written with libxlsxwriter) has 10,000 GLBalance formulas over the demo
// company's accounts and periods and 1,000 SUM dependants; both commands run as processes of this build on the
// same data set with their output discarded, best of 5 each, and `x_batch` is refresh time / batch time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "floor.h"
#include "support/file_text.h"
#include "support/run_command.h"
#include "support/source_tree.h"
#include "support/temp_dir.h"
#include "support/xlsx_fixture.h"

namespace tallyx {
namespace {

constexpr int kFormulas = 10000;
constexpr int kSums = 1000;
constexpr int kTrials = 5;

std::vector<std::string> DemoAccounts() {
  const std::string text = testing::FileText(tallyx::testing::SourcePath("demo/company.json"));
  std::vector<std::string> codes;
  const std::regex code("\"AccountCode\": *\"([0-9]{7})\"");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), code); it != std::sregex_iterator(); ++it) {
    codes.push_back((*it)[1]);
  }
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  return codes;
}

// The book and the batch of the same calls.
void WriteInputs(const std::string& company, const std::string& book, const std::string& batch) {
  const std::vector<std::string> accounts = DemoAccounts();
  std::vector<std::string> balances, sums;
  std::ofstream lines(batch);
  for (int i = 0; i < kFormulas; ++i) {
    const std::string& account = accounts[static_cast<size_t>(i) % accounts.size()];
    const std::string period = "MONTH " + std::to_string(1 + i % 12);
    balances.push_back("=GLBalance($A$1,\"" + account + "\",\"" + period + "\")");
    lines << nlohmann::json::array({"GLBalance", company, account, period}).dump() << '\n';
  }
  for (int i = 0; i < kSums; ++i) {
    sums.push_back("=SUM(B" + std::to_string(10 * i + 2) + ":B" + std::to_string(10 * i + 11) + ")");
  }
  testing::WriteFormulaBook(book, company, balances, sums);
}

double Seconds(const std::string& command) {
  const auto start = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_RefreshAgainstBatch(benchmark::State& state) {
  const nlohmann::json description =
      nlohmann::json::parse(testing::FileText(tallyx::testing::SourcePath("demo/company.json")));
  const bench::BuiltDataSet data(description);
  const testing::TempDir work;
  const std::string book = work.File("book.xlsx"), copy = work.File("copy.xlsx"), batch = work.File("calls.jsonl");
  WriteInputs(data.dir(), book, batch);
  const std::string tallyx = testing::ShellQuote(testing::TallyxPath());
  double best_refresh = 1e9, best_batch = 1e9;
  for (auto _ : state) {
    for (int trial = 0; trial < kTrials; ++trial) {
      std::filesystem::copy_file(book, copy, std::filesystem::copy_options::overwrite_existing);
      const double refresh = Seconds(tallyx + " refresh " + testing::ShellQuote(copy) + " >/dev/null");
      const double calls = Seconds(tallyx + " call --batch " + testing::ShellQuote(batch) + " >/dev/null");
      if (refresh < 0 || calls < 0) {
        state.SkipWithError("a command failed");
        return;
      }
      best_refresh = std::min(best_refresh, refresh);
      best_batch = std::min(best_batch, calls);
    }
  }
  state.counters["refresh_s"] = best_refresh;
  state.counters["batch_s"] = best_batch;
  state.counters["x_batch"] = best_refresh / best_batch;
}
BENCHMARK(BM_RefreshAgainstBatch)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace tallyx
