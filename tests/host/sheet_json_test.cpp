// Workbooks read from JSON: sheets, cells with values and formulas, names, and the places named in errors.
#include "host/sheet_json.h"

#include <gtest/gtest.h>

namespace tallyx::host {
namespace {

using nlohmann::json;
using platform::Variant;

// A cell entry is either a bare JSON value or an object with "value" and/or "formula". A null
// leaves the cell empty. A formula together with a value stores that value as the formula's
// computed result.
TEST(SheetJson, LoadsSheetsCellsAndNames) {
  MemoryWorkbook book;
  LoadSheetJson(json::parse(R"j({
      "sheets": {"Sheet1": {"A1": {"value": "C:\\Data"}, "B2": 12, "C3": true, "D4": null,
                            "C5": {"formula": "=GLBalance(A1,B2)", "value": 1500}},
                 "Other Sheet": {"B3": "text"}},
      "names": {"Company": "A1", "There": "Other Sheet!B3", "Here": "'Other Sheet'!B3", "Rate": "=0.15"}})j"),
                book);
  EXPECT_EQ(book.Value({1, 1}), Variant::Text("C:\\Data"));
  EXPECT_EQ(book.Value({2, 2}), Variant::Double(12));
  EXPECT_EQ(book.Value({3, 3}), Variant::Boolean(true));
  EXPECT_TRUE(book.Value({4, 4}).IsEmpty());
  EXPECT_EQ(book.Formula({5, 3}), "=GLBalance(A1,B2)");
  EXPECT_EQ(book.Value({5, 3}), Variant::Double(1500));
  EXPECT_EQ(book.Value("Other Sheet", {3, 2}), Variant::Text("text"));
  // Name targets without "=" are references whose sheet part may be quoted or not. A target
  // starting with "=" is a formula evaluated as a whole.
  EXPECT_EQ(book.Evaluate("Company"), Variant::Text("C:\\Data"));
  EXPECT_EQ(book.Evaluate("Here"), Variant::Text("text"));
  EXPECT_EQ(book.Evaluate("There"), Variant::Text("text"));
  EXPECT_EQ(book.Evaluate("Rate"), Variant::Double(0.15));
}

// Each bad input must throw HostError, and the message must contain the given text, which names
// the cell, sheet or name at fault.
TEST(SheetJson, RefusesWhatDoesNotFitAndNamesThePlace) {
  struct Case {
    const char* description;
    const char* message;
  } cases[] = {
      {R"([])", "a workbook is a JSON object"},
      {R"({"sheet": {}})", "unknown workbook entry \"sheet\""},
      {R"({"sheets": {"Sheet1": {"A0": 1}}})", "cell Sheet1!A0: not a cell address"},
      {R"({"sheets": {"Sheet1": {"A1": [1]}}})", "cell Sheet1!A1: a cell value is"},
      {R"({"sheets": {"Sheet1": {"A1": {"valu": 1}}}})", "cell Sheet1!A1: unknown entry \"valu\""},
      {R"({"sheets": {"Sheet1": {"A1": {"formula": 1}}}})", "cell Sheet1!A1: a formula is a string"},
      {R"({"sheets": {"a:b": {}}})", "sheet a:b: not a sheet name"},
      {R"({"names": {"A1": "B2"}})", "not a name: A1"},
      {R"({"names": {"Rate": "0.15"}})", "the target of name Rate is no reference"},
      {R"({"names": {"Rate": 0.15}})", "name Rate: a target is a string"},
  };
  for (const Case& c : cases) {
    MemoryWorkbook book;
    try {
      LoadSheetJson(json::parse(c.description), book);
      // Getting here means the input was accepted, which fails the case.
      ADD_FAILURE() << "accepted " << c.description;
    } catch (const HostError& e) {
      // Only a part of the message is compared, so the message may carry more detail after it.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(SheetJson, CellKeysAndTargets) {
  MemoryWorkbook book;
  // SetCellByKey splits an optional unquoted sheet prefix at "!" and writes there, even to a sheet
  // not added before. Sheet2 is read back below without being added.
  SetCellByKey(book, "B3", Variant::Double(1));
  SetCellByKey(book, "Sheet2!B3", Variant::Text("two"));
  SetCellByKey(book, "My Sheet!$A$1", Variant::Text("three"));  // sheet names in keys are unquoted
  EXPECT_EQ(book.Value({3, 2}), Variant::Double(1));
  EXPECT_EQ(book.Evaluate("Sheet2!B3"), Variant::Text("two"));
  EXPECT_EQ(book.Evaluate("'My Sheet'!A1"), Variant::Text("three"));
  // A key with an empty cell part or an empty sheet part is refused.
  EXPECT_THROW(SetCellByKey(book, "Sheet2!", Variant()), HostError);
  EXPECT_THROW(SetCellByKey(book, "!B3", Variant()), HostError);
  // DefineNameFromTarget takes the same unquoted sheet!cell form or a formula starting with "="; a
  // bare number is refused.
  DefineNameFromTarget(book, "Mine", "My Sheet!A1");
  EXPECT_EQ(book.Evaluate("Mine"), Variant::Text("three"));
  DefineNameFromTarget(book, "Month", "=\"MONTH 3\"");
  EXPECT_EQ(book.Evaluate("Month"), Variant::Text("MONTH 3"));
  EXPECT_THROW(DefineNameFromTarget(book, "Rate", "0.15"), HostError);
}

// What SaveSheetJson writes loads back into the same cells, formats, names and first sheet.
TEST(SheetJson, SavedWorkbooksLoadBack) {
  MemoryWorkbook book;
  // AddWorkbook returns a handle bound to the new workbook, so writes through the handle go there
  // whichever workbook is active.
  auto added = book.AddWorkbook("Feuil 1");
  // SetText keeps a leading "=" as text, so this cell is saved as a value, not a formula.
  added->SetText({1, 2}, "=not a formula");
  added->SetNumber({1, 6}, 12);
  added->SetFormula({9, 3}, "=GLBalance( Company, $B9, C$6 )");
  added->SetFormula({9, 5}, "=IF( D9=0,0, (C9/D9)*100)");
  added->SetNumberFormat({9, 5}, "0.00");
  added->SetBold({6, 2}, true);  // bold on an empty cell is kept too
  added->AddName("Company", "='Feuil 1'!$C$1");
  added->AddName("Rate", "=0.15");
  // A formula without a leading "=" throws FormulaRefused.
  EXPECT_THROW(added->SetFormula({1, 1}, "GLBalance()"), FormulaRefused);
  book.ActivateWorkbook(0);
  book.SetText({1, 1}, "other");  // the handle writes into its own workbook, not the active one
  added->SetText({2, 2}, "mine");
  EXPECT_EQ(book.Formula({2, 2}), "");
  added->Activate();

  // Only the active workbook is saved, as the single sheet name after loading shows. Its first
  // sheet goes under "active". Reference name targets lose their "=". A cell's formula and number
  // format are saved as separate entries.
  const nlohmann::json saved = SaveSheetJson(book);
  EXPECT_EQ(saved["active"], "Feuil 1");
  EXPECT_EQ(saved["names"]["Company"], "'Feuil 1'!$C$1");
  EXPECT_EQ(saved["sheets"]["Feuil 1"]["E9"],
            (nlohmann::json{{"formula", "=IF( D9=0,0, (C9/D9)*100)"}, {"number_format", "0.00"}}));
  EXPECT_EQ(saved["sheets"]["Feuil 1"]["B1"], (nlohmann::json{{"value", "=not a formula"}}));
  MemoryWorkbook loaded;
  LoadSheetJson(saved, loaded);
  // Saving the loaded copy gives the same JSON back, so loading and saving undo each other for
  // this content.
  EXPECT_EQ(SaveSheetJson(loaded), saved);
  EXPECT_EQ(loaded.SheetNames(), (std::vector<std::string>{"Feuil 1"}));
  EXPECT_TRUE(loaded.Bold("Feuil 1", {6, 2}));
  EXPECT_EQ(loaded.Evaluate("Rate"), Variant::Double(0.15));
  SetCellByKey(loaded, "A2", Variant::Double(2));  // a key without a sheet means the active one
  EXPECT_EQ(loaded.Value("Feuil 1", {2, 1}), Variant::Double(2));
  // An "active" entry that is not a valid sheet name throws.
  EXPECT_THROW(LoadSheetJson(nlohmann::json{{"active", "a:b"}}, loaded), HostError);
}

}  // namespace
}  // namespace tallyx::host
