/*
 * Checks the in-memory workbook that stands in for a spreadsheet host. It covers A1 cell
 * addresses, values and formulas with the formula text they give back, and evaluation of
 * references, names, numbers and quoted texts. It also covers selection and calculation state,
 * case-insensitive text replacement, sheets and names scoped to their workbook, and how typed text
 * becomes a number, date, formula or text. Each test builds its own MemoryWorkbook, so no state
 * carries from one test to the next. Within a test, NewWorkbook makes a fresh workbook active and
 * leaves the earlier one's cells, sheets and names out of reach.
 */
#include "host/memory_workbook.h"

#include <gtest/gtest.h>

namespace tallyx::host {
namespace {

using platform::Variant;

// Cells are {row, column}, so {3, 2} is $B$3. Column 27 is the first two-letter column, AA. Column
// 702 is ZZ, the last two-letter one, because 26 + 26 * 26 = 702. The case {1048576, 16384} is the
// last row and the last column, XFD.
TEST(CellAddress, WritesAndReadsA1Addresses) {
  struct Case {
    Cell cell;
    const char* address;
  } cases[] = {{{1, 1}, "$A$1"},   {{3, 2}, "$B$3"},    {{10, 26}, "$Z$10"},
               {{1, 27}, "$AA$1"}, {{7, 702}, "$ZZ$7"}, {{1048576, 16384}, "$XFD$1048576"}};
  for (const Case& c : cases) {
    EXPECT_EQ(CellAddress(c.cell), c.address);
    // Each case is checked in both directions, so writing and parsing have to agree on every
    // address.
    EXPECT_EQ(ParseCellAddress(c.address), c.cell) << c.address;
  }
  // Lower-case column letters and an address without dollar signs still parse.
  EXPECT_EQ(ParseCellAddress("b3"), (Cell{3, 2}));
  // Refused here: an empty text, a column or row alone, row 0, column XFE (one past XFD), row
  // 1048577, a range, doubled dollar signs and a trailing blank.
  for (const char* bad : {"", "A", "3", "A0", "XFE1", "A1048577", "A1:B2", "$$A1", "A1 "}) {
    EXPECT_FALSE(ParseCellAddress(bad).has_value()) << bad;
  }
}

// SetFormula with text that has no leading "=" enters it as a constant: "Sales" becomes a text and
// "42" becomes a number. A real formula keeps its text exactly as given.
TEST(MemoryWorkbook, ValuesFormulasAndConstants) {
  MemoryWorkbook book;
  book.SetValue({2, 1}, Variant::Double(12.5));
  book.SetFormula({3, 1}, "=GLBalance(A1,\"1000000\")");
  book.SetFormula({4, 1}, "Sales");
  book.SetFormula({5, 1}, "42");
  EXPECT_EQ(book.Value({2, 1}), Variant::Double(12.5));
  // Formula on a value cell gives the value's display text, so 12.5 reads back as "12.5".
  EXPECT_EQ(book.Formula({2, 1}), "12.5");
  EXPECT_EQ(book.Formula({3, 1}), "=GLBalance(A1,\"1000000\")");
  EXPECT_EQ(book.Value({4, 1}), Variant::Text("Sales"));
  EXPECT_EQ(book.Value({5, 1}), Variant::Double(42));
  // A cell that was never set reads as empty, and its formula text is empty too.
  EXPECT_TRUE(book.Value({9, 9}).IsEmpty());
  EXPECT_EQ(book.Formula({9, 9}), "");
  book.SetValue({6, 1}, Variant::Error(kErrorNA));
  EXPECT_EQ(book.Formula({6, 1}), "#N/A");
  // Row 0 and column 16385 lie outside the sheet, and both reading and writing there throw
  // HostError.
  EXPECT_THROW(book.Value({0, 1}), HostError);
  EXPECT_THROW(book.SetValue({1, 16385}, Variant::Double(1)), HostError);
}

TEST(MemoryWorkbook, EvaluatesReferencesNumbersAndTexts) {
  MemoryWorkbook book;
  book.SetValue({3, 2}, Variant::Text("C:\\Pastel\\Demo"));
  // A reference evaluates the same with or without a leading "=" and with or without dollar signs.
  EXPECT_EQ(book.Evaluate("$B$3"), Variant::Text("C:\\Pastel\\Demo"));
  EXPECT_EQ(book.Evaluate("=B3"), Variant::Text("C:\\Pastel\\Demo"));
  // Inside quotes a doubled quote stands for one quote character.
  EXPECT_EQ(book.Evaluate("\"YEAR TO \"\"DATE\"\"\""), Variant::Text("YEAR TO \"DATE\""));
  EXPECT_EQ(book.Evaluate(" 101 "), Variant::Double(101));
  // An unknown name and an unclosed quote both come back as error values (#NAME and #VALUE), not
  // as exceptions.
  EXPECT_EQ(book.Evaluate("NoSuchName"), Variant::Error(kErrorName));
  EXPECT_EQ(book.Evaluate("\"open"), Variant::Error(kErrorValue));
}

TEST(MemoryWorkbook, SelectionCalculationAndNewWorkbook) {
  MemoryWorkbook book;
  // Select makes the range's first corner the active cell.
  book.Select({{2, 3}, {5, 4}});
  EXPECT_EQ(book.ActiveCell(), (Cell{2, 3}));
  EXPECT_EQ(book.Selection(), (Range{{2, 3}, {5, 4}}));
  book.SelectNonCell();
  EXPECT_FALSE(book.Selection().has_value());
  book.SetCalculation(Calculation::kManual);
  EXPECT_EQ(book.GetCalculation(), Calculation::kManual);
  // full_calculations counts the CalculateFull calls, so a test can see that a full recalculation
  // was asked for.
  book.CalculateFull();
  EXPECT_EQ(book.full_calculations(), 1);

  book.SetValue({1, 1}, Variant::Text("first book"));
  // NewWorkbook adds a workbook and makes it active at index 1. Its active cell is back at A1 and
  // its cells are empty, so the first book's A1 text cannot be seen from it.
  book.NewWorkbook();
  EXPECT_EQ(book.workbook_count(), 2u);
  EXPECT_EQ(book.active_workbook(), 1u);
  EXPECT_EQ(book.ActiveCell(), (Cell{1, 1}));
  EXPECT_TRUE(book.Value({1, 1}).IsEmpty());
}

TEST(MemoryWorkbook, ReplaceChangesFormulasAndTextsOfTheActiveSheetInAnyCase) {
  MemoryWorkbook book;
  book.SetFormula({1, 1}, "='C:\\Program Files\\Tallyx\\tallyx32.dll'!GLBalance(A2)");
  book.SetFormula({2, 1}, "=c:\\program files\\tallyx\\TALLYX32.DLL'!x");
  book.SetValue({3, 1}, Variant::Double(5));
  // Replace matches in any letter case and works on formulas and texts of the active sheet; the
  // number at A3 is left as it was.
  book.Replace("'C:\\Program Files\\Tallyx\\tallyx32.dll'!", "");
  EXPECT_EQ(book.Formula({1, 1}), "=GLBalance(A2)");
  EXPECT_EQ(book.Formula({2, 1}), "=c:\\program files\\tallyx\\TALLYX32.DLL'!x");  // no opening quote: no match
  EXPECT_EQ(book.Value({3, 1}), Variant::Double(5));
  // The search text "TALLYX32.dll" differs in case from the formula's text and still matches, and
  // the replacement goes in exactly as written.
  book.Replace("TALLYX32.dll", "x.dll");
  EXPECT_EQ(book.Formula({2, 1}), "=c:\\program files\\tallyx\\x.dll'!x");
}

TEST(MemoryWorkbook, ComputedValueOfAFormulaCell) {
  MemoryWorkbook book;
  book.SetFormula({1, 2}, "=GLBalance(A1,B1)");
  // SetComputedValue gives a formula cell its result without evaluating the formula, and the
  // formula text stays as it was set.
  book.SetComputedValue({1, 2}, Variant::Double(1500));
  EXPECT_EQ(book.Value({1, 2}), Variant::Double(1500));
  EXPECT_EQ(book.Formula({1, 2}), "=GLBalance(A1,B1)");
}

TEST(MemoryWorkbook, SheetsAndNames) {
  MemoryWorkbook book;
  // A new workbook starts with a sheet called Sheet1, and sheet names are looked up in any case.
  EXPECT_TRUE(book.HasSheet("sheet1"));
  book.AddSheet("Data 2024");
  // Cells of a sheet that is not active are addressed by sheet name, again in any case.
  book.SetValue("data 2024", {3, 2}, Variant::Text("x"));
  EXPECT_EQ(book.Value("Data 2024", {3, 2}), Variant::Text("x"));
  EXPECT_TRUE(book.Value({3, 2}).IsEmpty());  // not on the active sheet
  // Refused sheet names: an empty name, a name already taken (in any case), names holding : / ? *
  // [ ], names that begin or end with an apostrophe, and a 32-character name.
  for (const char* bad :
       {"", "Sheet1", "SHEET1", "a:b", "a/b", "a?", "a*", "[a]", "'a", "a'", "0123456789012345678901234567890x"}) {
    EXPECT_THROW(book.AddSheet(bad), HostError) << bad;
  }
  EXPECT_THROW(book.Value("Nope", {1, 1}), HostError);
  // A name's target is a formula, and evaluating the name evaluates that target. Names match in
  // any case.
  book.DefineName("Company", "='Data 2024'!$B$3");
  EXPECT_EQ(book.Evaluate("COMPANY"), Variant::Text("x"));
  book.DefineName("company", "=1");  // redefines, whatever the case
  EXPECT_EQ(book.Evaluate("Company"), Variant::Double(1));
  // Refused names: an empty one, names that read as a cell address in either notation, names
  // starting with a digit, the boolean word, and names holding a blank or hyphen.
  for (const char* bad : {"", "A1", "1abc", "TRUE", "R1C1", "RC", "a b", "a-b"}) {
    EXPECT_THROW(book.DefineName(bad, "=1"), HostError) << bad;
  }
  // A target without a leading "=" is refused.
  EXPECT_THROW(book.DefineName("Rate", "0.15"), HostError);
  book.NewWorkbook();  // names and sheets belong to their workbook
  EXPECT_EQ(book.Evaluate("Company"), Variant::Error(kErrorName));
  EXPECT_FALSE(book.HasSheet("Data 2024"));
}

}  // namespace
}  // namespace tallyx::host

namespace tallyx::host {
namespace {

TEST(MemoryWorkbook, TextsAreEnteredAsExcelTakesTypedInput) {
  MemoryWorkbook book;
  // The clock is fixed so that a date typed without a year lands in a known year.
  book.clock.Fix(platform::DateTime{platform::Date{2024, 6, 15}});
  book.SetValue({1, 5}, Variant::Double(2));  // E1, for the formula below
  // Each case gives the typed text, its expected value and the formula text that should come back.
  // A leading apostrophe keeps the rest as text, and a leading + or - starts a formula with "="
  // put in front. A leading @ is dropped. "1-2" reads as day 1 of month 2 in the fixed clock's
  // year, which gives 1 February 2024. "30-2" stays a text because there is no 30 February.
  struct Case {
    const char* typed;
    Variant value;
    const char* formula;  // what Formula gives back
  } cases[] = {
      {"'0010", Variant::Text("0010"), "0010"},
      {"'=A1", Variant::Text("=A1"), "=A1"},
      {"0010", Variant::Double(10), "10"},
      {" -12.5 ", Variant::Double(-12.5), "-12.5"},
      {"=E1", Variant::Double(2), "=E1"},
      {"+E1", Variant::Double(2), "=+E1"},
      {"-Discount", Variant::Error(kErrorName), "=-Discount"},
      {"@E1", Variant::Double(2), "=E1"},
      {"1-2", Variant::FromDate({2024, 2, 1}), nullptr},
      {"31/12/99", Variant::FromDate({1999, 12, 31}), nullptr},
      {"30-2", Variant::Text("30-2"), "30-2"},  // no such day
      {"1-2-3-4", Variant::Text("1-2-3-4"), "1-2-3-4"},
      {"Sales", Variant::Text("Sales"), "Sales"},
  };
  for (const Case& c : cases) {
    // SetValue with a text converts it the way typed input is converted.
    book.SetValue({2, 1}, Variant::Text(c.typed));
    EXPECT_EQ(book.Value({2, 1}), c.value) << c.typed;
    // Dates have no expected formula text, so only their value is checked.
    if (c.formula) {
      EXPECT_EQ(book.Formula({2, 1}), c.formula) << c.typed;
    }
    // SetText stores every typed string as a text, including strings that SetValue would convert.
    book.SetText({2, 2}, c.typed);
    EXPECT_EQ(book.Value({2, 2}), Variant::Text(c.typed)) << c.typed;
  }
  // SelectCell gives a one-cell selection whose two corners are both that cell.
  book.SelectCell({7, 3});
  EXPECT_EQ(book.ActiveCell(), (Cell{7, 3}));
  EXPECT_EQ(book.Selection(), (Range{{7, 3}, {7, 3}}));
}

}  // namespace
}  // namespace tallyx::host
