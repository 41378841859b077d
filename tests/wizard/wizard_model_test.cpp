/*
 * Drives WizardModel through its pages, using a fake UI that records messages, questions and file
 * requests and answers from set fields, and a workbook handle that can fail a write or refuse
 * formulas. The tests move through the folder check, the column and row grids to Ready, then run
 * Finish, presets and templates. They check what lands in the in-memory workbook, the calculation
 * mode afterwards and which messages were shown. Finish writes into the workbook handed to the
 * model even when another one is active.
 */
#include "wizard/wizard_model.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/path.h"
#include "wizard/wizard_fixture.h"

namespace tallyx::wizard {
namespace {

class FakeUi : public WizardUi {
 public:
  // Only yes/no requests are kept as questions and get answer; every other request reports Ok.
  // Every text is logged.
  dialogs::MessageResult ShowMessage(const dialogs::MessageRequest& request) noexcept override {
    messages.push_back(request.text);
    if (request.buttons == dialogs::MessageButtons::kYesNo) {
      questions.push_back(request);
      return answer;
    }
    return dialogs::MessageResult::kOk;
  }
  // The file choosers return the set paths, so the tests decide where templates are read and
  // written.
  std::string ChooseOpenFile(const FileRequest& request) noexcept override {
    requests.push_back(request);
    return open_path;
  }
  std::string ChooseSaveFile(const FileRequest& request) noexcept override {
    requests.push_back(request);
    return save_path;
  }
  void ShowErrors(const dialogs::ErrorListModel& errors) noexcept override { shown_errors = errors.messages(); }

  dialogs::MessageResult answer = dialogs::MessageResult::kYes;
  std::vector<std::string> messages;
  std::vector<dialogs::MessageRequest> questions;
  std::vector<FileRequest> requests;
  std::vector<std::string> shown_errors;
  std::string open_path, save_path;
};

// A workbook handle that passes every call on and fails the write number `fail_at`.
class FailingTarget : public host::AddedWorkbook {
 public:
  // Only text, number, formula and empty writes are counted. Formatting, names, calculation and
  // activation pass straight through.
  FailingTarget(host::AddedWorkbook& inner, int fail_at) : inner_(inner), fail_at_(fail_at) {}
  std::string SheetName() override { return inner_.SheetName(); }
  // The comma operator runs Count first, so a failing write throws before the inner workbook sees
  // it.
  void SetText(host::Cell cell, std::string_view text) override { Count(), inner_.SetText(cell, text); }
  void SetNumber(host::Cell cell, double number) override { Count(), inner_.SetNumber(cell, number); }
  void SetFormula(host::Cell cell, std::string_view formula) override {
    Count();
    // This check comes after Count, so a refused formula still counts as a write.
    if (!refuse.empty() && formula.find(refuse) != std::string_view::npos) throw host::FormulaRefused("#NAME?");
    inner_.SetFormula(cell, formula);
  }
  void SetEmpty(host::Cell cell) override { Count(), inner_.SetEmpty(cell); }
  void SetBold(host::Cell cell, bool bold) override { inner_.SetBold(cell, bold); }
  void SetNumberFormat(host::Cell cell, std::string_view format) override { inner_.SetNumberFormat(cell, format); }
  void AddName(std::string_view name, std::string_view refers_to) override { inner_.AddName(name, refers_to); }
  void AutoFitColumns(int first, int last) override { inner_.AutoFitColumns(first, last); }
  void Calculate() override { inner_.Calculate(); }
  void Activate() override {
    // Counted so the tests can see that the built workbook is activated even after a failure.
    ++activations;
    inner_.Activate();
  }
  int activations = 0;
  std::string refuse;  // formulas holding this are refused

 private:
  void Count() {
    // writes_ is raised before the compare, so with fail_at_ 3 the third write throws, and
    // fail_at_ 0 never throws.
    if (++writes_ == fail_at_) throw host::HostError("the workbook was closed");
  }
  host::AddedWorkbook& inner_;
  int fail_at_;
  int writes_ = 0;
};

class WizardModelTest : public ::testing::Test {
 protected:
  // A failing ASSERT ends only this helper, and the calling test goes on.
  void ToReady() {
    model_.folder = data_.dir();
    while (model_.page() < Page::kReady) ASSERT_TRUE(model_.Next());
  }

  // Members start in declaration order. added_ needs book_ first, target_ wraps *added_, and
  // model_ comes last because it holds references to all of them.
  testing::DataSetFixture data_{ProfitLossCompany()};
  testing::TempDir common_;
  pastel::Session session_{&btrieve::EngineBtrCall};
  host::MemoryWorkbook book_;
  std::unique_ptr<host::AddedWorkbook> added_ = book_.AddWorkbook();
  // fail_at 0 never fires, so this handle only refuses formulas when refuse is set.
  FailingTarget target_{*added_, 0};
  FakeUi ui_;
  // The common folder is where the Templates folder is looked for.
  WizardModel model_{session_, ui_, book_, target_, common_.dir()};
};

TEST_F(WizardModelTest, PagesCheckTheFolderAndStartEachGridWithALine) {
  EXPECT_FALSE(model_.prior_enabled());
  ASSERT_TRUE(model_.Next());
  EXPECT_EQ(model_.page(), Page::kData);
  // An empty folder shows kNoFolderMessage and asks for focus. A folder without a company shows
  // kNotCompanyMessage.
  EXPECT_FALSE(model_.Next());
  EXPECT_TRUE(model_.focus_folder());
  model_.folder = common_.dir();
  EXPECT_FALSE(model_.Next());
  EXPECT_EQ(ui_.messages, (std::vector<std::string>{kNoFolderMessage, kNotCompanyMessage}));
  model_.folder = data_.dir();
  ASSERT_TRUE(model_.Next());
  // Next normalises the folder, ending it with a slash.
  EXPECT_EQ(model_.folder, platform::NormaliseCompanyPath(data_.dir()));
  EXPECT_EQ(model_.folder.back(), '/');
  // Each grid starts with one line: a Descr column and an empty type 1 row.
  EXPECT_EQ(model_.columns(), (std::vector<ColumnDefinition>{{1, 1, "Descr"}}));
  ASSERT_TRUE(model_.Next());
  EXPECT_EQ(model_.rows(), (std::vector<RowDefinition>{{1, 1, "", ""}}));
  model_.AddRow();
  model_.SetRowType(1, kRowSkip);
  model_.SetRowDetails(1, "2");
  ui_.answer = dialogs::MessageResult::kNo;
  // No keeps the row. After Yes the remaining row is renumbered to position 1.
  EXPECT_FALSE(model_.DeleteRow(0));
  ui_.answer = dialogs::MessageResult::kYes;
  EXPECT_TRUE(model_.DeleteRow(0));
  EXPECT_EQ(ui_.questions.back().text, "Delete selected row\rAre you sure");
  EXPECT_EQ(model_.rows(), (std::vector<RowDefinition>{{1, kRowSkip, "2", ""}}));
  ASSERT_TRUE(model_.Next());
  // On Ready only Finish is offered. The warning stays empty until the last column is deleted.
  EXPECT_TRUE(model_.finish_enabled());
  EXPECT_FALSE(model_.next_enabled());
  EXPECT_EQ(model_.ready_warning(), "");
  ASSERT_TRUE(model_.DeleteColumn(0));
  EXPECT_EQ(ui_.questions.back().text, "Delete selected column\rAre you sure");
  EXPECT_EQ(model_.ready_warning(),
            "It would appear that you have not created any options for the columns, you might want to check that");
  // With the grid emptied, kMaxColumns adds succeed and one more is refused.
  for (int i = 0; i < kMaxColumns; ++i) ASSERT_TRUE(model_.AddColumn());
  EXPECT_FALSE(model_.AddColumn());
}

TEST_F(WizardModelTest, FinishWritesIntoTheAddedWorkbookWhateverIsActive) {
  ToReady();
  model_.ApplyPreset(Preset::kProfitLoss);
  ui_.answer = dialogs::MessageResult::kNo;
  // Answering No to the empty-workbook question, which defaults to No, leaves the model on Ready.
  EXPECT_FALSE(model_.Finish());
  EXPECT_EQ(model_.page(), Page::kReady);
  EXPECT_EQ(ui_.questions.back().title, "Empty workbook");
  EXPECT_EQ(ui_.questions.back().heading, "Important message");
  EXPECT_EQ(ui_.questions.back().default_button, dialogs::DefaultButton::kNo);

  book_.ActivateWorkbook(0);  // the user clicks another workbook's window
  // Manual mode is set so the test can check it is restored.
  book_.SetCalculation(host::Calculation::kManual);
  ui_.answer = dialogs::MessageResult::kYes;
  std::vector<std::string> statuses;
  model_.progress.status = [&](std::string_view text) { statuses.emplace_back(text); };
  EXPECT_TRUE(model_.Finish());
  // Index 1 is the workbook handed to the model, activated after the build.
  EXPECT_EQ(book_.active_workbook(), 1u);  // the built one, activated at the end
  EXPECT_EQ(book_.Formula({9, 4}), "=GLBalance( Company, $B9, D$6 )");
  EXPECT_EQ(book_.GetCalculation(), host::Calculation::kManual);
  // One sheet calculation runs even though the mode is manual.
  EXPECT_EQ(book_.sheet_calculations(), 1);
  // Finish writes back into the first row's row_end the text 9-10.
  EXPECT_EQ(model_.rows()[0].row_end, "9-10");
  EXPECT_EQ(ui_.messages.back(), kFinishedMessage);
  EXPECT_EQ(statuses.front(), "Creating new spreadsheet");
  EXPECT_EQ(statuses.back(), kCreatedStatus);
  book_.ActivateWorkbook(0);
  // The active workbook still uses only A1.
  EXPECT_EQ(book_.UsedRange(), (host::Range{{1, 1}, {1, 1}}));  // the other workbook is untouched
}

TEST_F(WizardModelTest, AFailureHalfWayRestoresTheModeAndSaysSo) {
  // The third write throws HostError partway through the build.
  FailingTarget failing(*added_, 3);
  WizardModel model(session_, ui_, book_, failing, common_.dir());
  model.folder = data_.dir();
  while (model.page() < Page::kReady) ASSERT_TRUE(model.Next());
  book_.SetCalculation(host::Calculation::kSemiAutomatic);
  // Finish still returns true. It restores the mode, activates the workbook once, and shows the
  // error before the finished message.
  EXPECT_TRUE(model.Finish());
  EXPECT_EQ(book_.GetCalculation(), host::Calculation::kSemiAutomatic);
  EXPECT_EQ(failing.activations, 1);
  ASSERT_GE(ui_.messages.size(), 2u);
  EXPECT_EQ(ui_.messages[ui_.messages.size() - 2], "Error creating Spreadsheet \r\rthe workbook was closed");
  EXPECT_EQ(ui_.messages.back(), kFinishedMessage);
}

// A refused formula leaves a GL Accounts cell empty and shows the error in a GL Category cell; the build goes on.
TEST_F(WizardModelTest, RefusedFormulasAreNotedAndTheBuildGoesOn) {
  // Every GLBalance formula is refused with #NAME?.
  target_.refuse = "GLBalance";
  ToReady();
  model_.SetColumnType(0, 2);
  model_.SetColumnValue(0, "1");
  // Row 0 is the single account 1000010, and row 1 is category 90, which the fixture gives two
  // accounts.
  model_.SetRowDetails(0, "1000010");
  model_.AddRow();
  model_.SetRowType(1, kRowCategory);
  model_.SetRowDetails(1, "90");
  EXPECT_TRUE(model_.Finish());
  EXPECT_EQ(book_.Formula({8, 3}), "");
  EXPECT_EQ(book_.Formula({10, 3}), "#NAME?");
  EXPECT_EQ(book_.Formula({11, 3}), "#NAME?");
  // The three notes are one for C8 and one each for C10 and C11.
  ASSERT_EQ(model_.notes().size(), 3u);
  EXPECT_EQ(model_.notes()[0], "cell C8: the spreadsheet refused =GLBalance( Company, $B8, C$6 ): #NAME?");
  EXPECT_EQ(ui_.shown_errors.size(), 3u);
  EXPECT_EQ(ui_.messages.back(), kFinishedMessage);
}

TEST_F(WizardModelTest, ChecksRunBeforeTheQuestionAndNothingIsWritten) {
  ToReady();
  model_.SetColumnType(0, 2);
  // Period 14 and the & operator each give one error, so two errors show before any question and
  // nothing is written.
  model_.SetColumnValue(0, "14");
  model_.SetRowType(0, kRowCalculation);
  model_.SetRowDetails(0, "1|&|1");
  EXPECT_FALSE(model_.Finish());
  EXPECT_TRUE(ui_.questions.empty());
  EXPECT_EQ(ui_.shown_errors.size(), 2u);
  EXPECT_EQ(book_.UsedRange(), (host::Range{{1, 1}, {1, 1}}));
  EXPECT_EQ(model_.page(), Page::kReady);
}

TEST_F(WizardModelTest, TemplatesSaveAndLoadThroughTheTemplatesFolder) {
  ToReady();
  model_.ApplyPreset(Preset::kYearToDateBudget);
  // No extension is given, and the saved name gets .tly.
  ui_.save_path = model_.TemplatesFolder() + "mine";
  model_.SaveTemplate();
  EXPECT_EQ(ui_.requests.back().title, "Save Tallyx wizard Template");
  // The chooser opens in the normalised common folder plus Templates/.
  EXPECT_EQ(ui_.requests.back().folder, platform::NormaliseCompanyPath(common_.dir()) + "Templates/");
  EXPECT_EQ(ui_.messages.back(), "Tallyx template has been saved to \r\r" + ui_.save_path + ".tly");
  const auto columns = model_.columns();
  const auto rows = model_.rows();
  // A different preset is applied so the load has something to change.
  model_.ApplyPreset(Preset::kTwelveMonths);
  ui_.open_path = ui_.save_path + ".tly";
  model_.LoadTemplate();
  EXPECT_EQ(model_.columns(), columns);
  EXPECT_EQ(model_.rows(), rows);
  // Row type 8 is refused, the error gets the ERROR: prefix, and the columns stay as they were.
  std::ofstream(common_.File("bad.tly")) << "C#1#2#1\nR#1#8#\n";
  ui_.open_path = common_.File("bad.tly");
  model_.LoadTemplate();
  EXPECT_EQ(ui_.messages.back(), "ERROR: " + common_.File("bad.tly") + " line 2: row type 8 is not 1 to 7");
  EXPECT_EQ(model_.columns(), columns);
  // Saving into a folder that does not exist also reports with the ERROR: prefix.
  ui_.save_path = common_.File("no/such/folder/x.tly");
  model_.SaveTemplate();
  EXPECT_EQ(ui_.messages.back().rfind("ERROR: ", 0), 0u);
}

}  // namespace
}  // namespace tallyx::wizard
