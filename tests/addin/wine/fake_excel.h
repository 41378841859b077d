// A stand-in for Excel's object model that the Wine programs share: the Application with its workbooks,
// each with its worksheets and names, and ranges that read and record cells (values, formulas, bold, number
// formats), autofit, calculation and activation as Excel would take them. A program sets the state it needs
// (the active cell, the selection, cells) and checks what the add-in did to it.
//
// Entry rules, as Excel's: a text put as Value behind an apostrophe is that text without it (marked quoted);
// any other text starting with "=" becomes a formula; a Formula that does not start with "=" is a Value. A
// formula whose parentheses do not pair is refused, as Excel refuses a formula it cannot read.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <atomic>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "addin/kits/com.h"
#include "host/spreadsheet_host.h"
#include "platform/variant.h"
#include "script_object.h"

namespace tallyx::testing {

inline constexpr long kXlAutomatic = -4105;
inline constexpr long kXlManual = -4135;

struct FakeCell {
  platform::Variant value;  // a formula cell's value is what the test put there
  std::wstring formula;     // "=..." for a formula cell
  bool quoted = false;      // entered behind an apostrophe
  bool bold = false;
  std::wstring number_format;  // empty: General
};

struct FakeSheet {
  std::wstring name;
  std::map<host::Cell, FakeCell> cells;
  std::vector<std::wstring> autofitted;  // the column spans autofitted, as "B:P"
  int calculations = 0;
  std::optional<host::Range> used_range;  // computed from the cells when none

  FakeCell& At(std::string_view address);  // "B3" or "$B$3"; made when missing
  const FakeCell* Find(std::string_view address) const;
};

struct FakeWorkbook {
  std::wstring name;
  std::deque<FakeSheet> sheets;
  std::vector<std::pair<std::wstring, std::wstring>> names;  // name and RefersTo, in the order added
  int activations = 0;
};

class FakeExcel {
 public:
  // One workbook, "Book1" with "Sheet1", active; A1 active and selected; automatic calculation.
  FakeExcel();
  FakeExcel(const FakeExcel&) = delete;
  FakeExcel& operator=(const FakeExcel&) = delete;

  IDispatch* application() const { return application_.get(); }

  FakeWorkbook& active_workbook() { return workbooks.at(active); }
  FakeSheet& active_sheet() { return active_workbook().sheets.front(); }
  // Makes workbook `index` active, as a user clicking another window would.
  void Activate(size_t index) { active = index; }

  // The sheet's cells and its workbook's names as sheet JSON ("active", "sheets", "names"): texts and numbers
  // as JSON values, formulas without a value, "bold" and "number_format" where set.
  static std::string SheetJson(const FakeWorkbook& book, const FakeSheet& sheet);

  std::deque<FakeWorkbook> workbooks;
  size_t active = 0;
  std::wstring added_sheet_name = L"Sheet1";  // the first sheet of each workbook Workbooks.Add makes
  host::Cell active_cell{1, 1};
  std::vector<host::Range> selection{{{1, 1}, {1, 1}}};  // empty: a chart is selected
  std::atomic<long> calculation{kXlAutomatic};
  int full_calculations = 0;
  int workbooks_added = 0;
  int formula_array_reads = 0;
  std::vector<std::wstring> replace_args;  // of the last Cells.Replace
  std::wstring application_name = L"Microsoft Excel";

 private:
  ScriptObject* MakeWorkbook(FakeWorkbook* book);
  ScriptObject* MakeSheet(FakeWorkbook* book, FakeSheet* sheet);
  ScriptObject* MakeRange(FakeSheet* sheet, host::Range range);
  HRESULT Evaluate(std::wstring expression, VARIANT* result);

  const addin::ComPtr<ScriptObject> application_;
};

}  // namespace tallyx::testing
