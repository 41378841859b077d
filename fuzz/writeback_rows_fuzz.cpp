// Fuzzes the journal, budget and price write-back commands with any ROWS file (CSV or JSON) against the demo
// company: the rows are read, placed and checked by the command's model up to the point where it would write
// to the data set, and written as an import file instead, which writes nothing to the data set. A run ends
// either with the file written or with the reasons in the error list; never a crash, hang or sanitizer report.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "btrieve/engine.h"
#include "dialogs/message_box.h"
#include "fuzz_folder.h"
#include "pastel/session.h"
#include "platform/settings.h"
#include "writeback/budget_upload.h"
#include "writeback/journal_model.h"
#include "writeback/price_load.h"
#include "writeback/rows_file.h"

namespace {

// Says Yes to every question, as the command line does for a user who asked for the run.
class YesUi : public tallyx::dialogs::Ui {
 public:
  tallyx::dialogs::MessageResult ShowMessage(const tallyx::dialogs::MessageRequest&) noexcept override {
    return tallyx::dialogs::MessageResult::kYes;
  }
};

template <typename Model, typename Write>
void Run(const tallyx::writeback::SheetTable& table, Write write) {
  YesUi ui;
  tallyx::platform::MemorySettings settings;
  tallyx::pastel::Session session(&tallyx::btrieve::EngineBtrCall);
  Model model(session, ui, settings);
  model.data_folder = tallyx::fuzzing::DemoCompany();
  if (!model.LoadTable(table)) {
    if (model.error_list().messages().empty()) std::abort();  // a refused table says why
    return;
  }
  const tallyx::writeback::Outcome outcome = write(model);
  if (!outcome.ok && !outcome.cancelled && model.error_list().messages().empty() && outcome.errors.empty())
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string out = tallyx::fuzzing::ScratchFolder("writeback") + "import.txt";
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  tallyx::writeback::SheetTable table;
  try {
    table = (data[0] & 1) != 0 ? tallyx::writeback::ParseJsonRows(text, "rows.json")
                               : tallyx::writeback::ParseCsvRows(text, "rows.csv");
  } catch (const tallyx::writeback::RowsFileError&) {
    return 0;
  }
  switch ((data[0] >> 1) % 3) {
    case 0: Run<tallyx::writeback::JournalImportModel>(table, [](auto& m) { return m.CreateImportFile(out); }); break;
    case 1:
      Run<tallyx::writeback::BudgetUploadModel>(table, [&](auto& m) {
        return m.CreateImportFile(out, (data[0] & 8) != 0 ? tallyx::writeback::BudgetSet::kNextYear
                                                          : tallyx::writeback::BudgetSet::kThisYear);
      });
      break;
    default: Run<tallyx::writeback::PriceLoadModel>(table, [](auto& m) { return m.CreateImportFile(out); }); break;
  }
  return 0;
}
