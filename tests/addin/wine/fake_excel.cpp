// The shared Excel stand-in; see fake_excel.h.
#include "fake_excel.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "addin/kits/com_variant.h"

namespace tallyx::testing {
namespace {

using addin::Utf16;
using addin::Utf8;
using Args = std::vector<VARIANT*>;

void SetText(VARIANT* r, const std::wstring& text) {
  r->vt = VT_BSTR;
  r->bstrVal = SysAllocString(text.c_str());
}
void SetLong(VARIANT* r, long n) {
  r->vt = VT_I4;
  r->lVal = n;
}
// COM booleans use VARIANT_TRUE (all bits set) rather than 1, so callers that compare against
// VARIANT_TRUE see true.
void SetBool(VARIANT* r, bool b) {
  r->vt = VT_BOOL;
  r->boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
}
void SetObject(VARIANT* r, IDispatch* object) {
  r->vt = VT_DISPATCH;
  r->pdispVal = object;  // the caller owns the one reference
}
// The Workbooks, Sheets, Names, Areas, Rows and Columns collections are built on this object: it
// answers Count with n, and each caller adds its own Item or Add handler to it.
ScriptObject* Counted(long n) {
  auto* o = new ScriptObject();
  o->On(L"Count", [n](WORD, const Args&, VARIANT* r) {
    SetLong(r, n);
    return S_OK;
  });
  return o;
}
// An argument as text (a number as its digits); empty when it is neither.
std::wstring TextArg(const Args& args, size_t i) {
  // An omitted argument gives empty text instead of an error, so handlers can read optional
  // arguments without checking the count first.
  if (i >= args.size()) return {};
  VARIANT text;
  VariantInit(&text);
  // VariantChangeType turns a number such as 3 into L"3", so an index or flag may arrive as a
  // number or as text; an argument that cannot be converted yields empty text.
  if (FAILED(VariantChangeType(&text, args[i], 0, VT_BSTR))) return {};
  // A BSTR may be null when it is empty, so a null is read as L"" before the VARIANT frees the
  // string below.
  std::wstring out = text.bstrVal ? text.bstrVal : L"";
  VariantClear(&text);
  return out;
}
// PROPERTYPUT (assignment) and PROPERTYPUTREF (Set) both count as writes; a get or a method call
// counts as a read.
bool IsPut(WORD flags) { return (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0; }

// A cell entered as Excel takes a value.
void Enter(FakeCell& cell, const platform::Variant& value) {
  // The formula and the quoted mark are cleared first so the cell holds only the new entry:
  // entering 5 over "=A1" leaves no formula behind.
  cell.formula.clear();
  cell.quoted = false;
  cell.value = value;
  if (value.type() != platform::VariantType::kText) return;
  const std::string& text = value.text();
  // Example: "'007" is stored as the text "007" with quoted set, so it is not taken as a formula
  // or a number.
  if (!text.empty() && text[0] == '\'') {
    cell.value = platform::Variant::Text(text.substr(1));
    cell.quoted = true;
  } else if (!text.empty() && text[0] == '=') {
    cell.formula = Utf16(text);
    cell.value = platform::Variant();
  }
}

// The column letters come from the absolute address of row 1: column 2 gives "$B$1", and the text
// between the first and second "$" is "B"; so the range B3:P9 gives L"B:P".
std::wstring ColumnSpan(host::Range range) {
  const auto letters = [](int column) {
    const std::string address = host::CellAddress({1, column});  // "$B$1"
    return Utf16(address.substr(1, address.find('$', 1) - 1));
  };
  return letters(range.first.column) + L":" + letters(range.last.column);
}

// "Sheet1!$C$1" or "'Feuil 1'!$C$1" (with or without "="): the sheet name and the cell.
std::optional<std::pair<std::wstring, host::Cell>> ReferenceOf(std::wstring refers_to) {
  if (!refers_to.empty() && refers_to[0] == L'=') refers_to.erase(0, 1);
  // rfind splits at the last "!", so a quoted sheet name that itself contains "!" (as in
  // "'A!B'!$C$1") keeps its whole name.
  const size_t bang = refers_to.rfind(L'!');
  if (bang == std::wstring::npos) return std::nullopt;
  std::wstring sheet = refers_to.substr(0, bang);
  // Quotes are removed only when they wrap the whole name, and each doubled quote inside is
  // reduced to one: "'O''Brien'" gives "O'Brien". The search resumes after the quote that was
  // kept.
  if (sheet.size() >= 2 && sheet.front() == L'\'' && sheet.back() == L'\'') {
    sheet = sheet.substr(1, sheet.size() - 2);
    for (size_t at = sheet.find(L"''"); at != std::wstring::npos; at = sheet.find(L"''", at + 1)) sheet.erase(at, 1);
  }
  const auto cell = host::ParseCellAddress(Utf8(refers_to.substr(bang + 1)));
  // Anything the cell parser rejects makes the whole reference fail, and Evaluate then answers
  // #NAME?.
  if (!cell) return std::nullopt;
  return std::make_pair(sheet, *cell);
}

}  // namespace

// value() throws std::bad_optional_access when the address cannot be parsed; a valid address that
// is not yet stored is default-constructed by operator[] and stays in the map.
FakeCell& FakeSheet::At(std::string_view address) { return cells[host::ParseCellAddress(address).value()]; }

// Unlike At, this never inserts; it returns null both for an address that cannot be parsed and for
// a cell that was never stored.
const FakeCell* FakeSheet::Find(std::string_view address) const {
  const auto cell = host::ParseCellAddress(address);
  if (!cell) return nullptr;
  const auto found = cells.find(*cell);
  return found == cells.end() ? nullptr : &found->second;
}

// Every handler captures this, so the FakeExcel must outlive every object it hands out. Workbooks
// and sheets live in deques, so the pointers captured by earlier objects stay valid when
// Workbooks.Add appends.
FakeExcel::FakeExcel() : application_(addin::ComPtr<ScriptObject>::Adopt(new ScriptObject())) {
  workbooks.push_back({L"Book1", {FakeSheet{L"Sheet1", {}, {}, 0, std::nullopt}}, {}, 0});
  ScriptObject* app = application_.get();
  app->On(L"Name", [this](WORD, const Args&, VARIANT* r) {
    SetText(r, application_name);
    return S_OK;
  });
  // The active sheet is always the first sheet of the active workbook, so ActiveCell is a one-cell
  // range on that sheet.
  app->On(L"ActiveCell", [this](WORD, const Args&, VARIANT* r) {
    SetObject(r, MakeRange(&active_sheet(), {active_cell, active_cell}));
    return S_OK;
  });
  app->On(L"Selection", [this](WORD, const Args&, VARIANT* r) {
    // An empty selection answers with an object that has only a Name, "Chart 1", so the caller can
    // tell that a chart is selected rather than cells.
    if (selection.empty()) {
      auto* chart = new ScriptObject();
      chart->On(L"Name", [](WORD, const Args&, VARIANT* n) {
        SetText(n, L"Chart 1");
        return S_OK;
      });
      SetObject(r, chart);
      return S_OK;
    }
    // The returned range covers the first area only; Areas lists every area and reads selection
    // when it is called, not when Selection was read.
    ScriptObject* range = MakeRange(&active_sheet(), selection.front());
    range->On(L"Areas", [this](WORD, const Args&, VARIANT* a) {
      ScriptObject* areas = Counted(static_cast<long>(selection.size()));
      areas->On(L"Item", [this](WORD, const Args& args, VARIANT* item) {
        const long i = _wtol(TextArg(args, 0).c_str());
        // Item is counted from 1: with two areas, Item(2) gives selection[1], and Item(0) or
        // Item(3) fail with DISP_E_EXCEPTION.
        if (i < 1 || static_cast<size_t>(i) > selection.size()) return DISP_E_EXCEPTION;
        SetObject(item, MakeRange(&active_sheet(), selection[static_cast<size_t>(i - 1)]));
        return S_OK;
      });
      SetObject(a, areas);
      return S_OK;
    });
    SetObject(r, range);
    return S_OK;
  });
  app->On(L"Range", [this](WORD, const Args& args, VARIANT* r) {
    const auto range = host::ParseRangeAddress(Utf8(TextArg(args, 0)));
    if (!range) return DISP_E_EXCEPTION;
    SetObject(r, MakeRange(&active_sheet(), *range));
    return S_OK;
  });
  app->On(L"Evaluate", [this](WORD, const Args& args, VARIANT* r) { return Evaluate(TextArg(args, 0), r); });
  app->On(L"Calculation", [this](WORD flags, const Args& args, VARIANT* r) {
    if (IsPut(flags)) {
      // The value goes through its text form, so xlManual passed as the number -4135 becomes
      // L"-4135" and then -4135 again; text that is not a number stores 0.
      calculation = _wtol(TextArg(args, 0).c_str());
    } else {
      SetLong(r, calculation);
    }
    return S_OK;
  });
  app->On(L"CalculateFull", [this](WORD, const Args&, VARIANT*) {
    ++full_calculations;
    return S_OK;
  });
  app->On(L"Workbooks", [this](WORD, const Args& args, VARIANT* r) {
    // With an argument this is Workbooks(i), counted from 1; without one it is the collection,
    // whose Count is fixed at the moment it is made.
    if (!args.empty()) {
      const long i = _wtol(TextArg(args, 0).c_str());
      if (i < 1 || static_cast<size_t>(i) > workbooks.size()) return DISP_E_EXCEPTION;
      SetObject(r, MakeWorkbook(&workbooks[static_cast<size_t>(i - 1)]));
      return S_OK;
    }
    ScriptObject* books = Counted(static_cast<long>(workbooks.size()));
    books->On(L"Add", [this](WORD, const Args&, VARIANT* added) {
      ++workbooks_added;
      // The name counts the existing books: with one open, the new one is "Book2". It becomes
      // active, and the active cell and selection go back to A1 because they describe its first
      // sheet.
      workbooks.push_back({L"Book" + std::to_wstring(workbooks.size() + 1),
                           {FakeSheet{added_sheet_name, {}, {}, 0, std::nullopt}},
                           {},
                           0});
      active = workbooks.size() - 1;
      active_cell = {1, 1};
      selection = {{{1, 1}, {1, 1}}};
      SetObject(added, MakeWorkbook(&workbooks.back()));
      return S_OK;
    });
    SetObject(r, books);
    return S_OK;
  });
  app->On(L"ActiveWorkbook", [this](WORD, const Args&, VARIANT* r) {
    SetObject(r, MakeWorkbook(&active_workbook()));
    return S_OK;
  });
  app->On(L"ActiveSheet", [this](WORD, const Args&, VARIANT* r) {
    SetObject(r, MakeSheet(&active_workbook(), &active_sheet()));
    return S_OK;
  });
}

// The book pointer is captured, so the returned object always reflects the live workbook, such as
// its later names and sheet count.
ScriptObject* FakeExcel::MakeWorkbook(FakeWorkbook* book) {
  auto* object = new ScriptObject();
  object->On(L"Name", [book](WORD, const Args&, VARIANT* r) {
    SetText(r, book->name);
    return S_OK;
  });
  for (const wchar_t* member : {L"Worksheets", L"Sheets"}) {
    object->On(member, [this, book](WORD, const Args& args, VARIANT* r) {
      // Only numeric indexes work: Worksheets("Sheet1") gives _wtol("Sheet1") = 0, which fails
      // with DISP_E_EXCEPTION.
      const auto sheet_at = [this, book](const Args& index, VARIANT* out) {
        const long i = _wtol(TextArg(index, 0).c_str());
        if (i < 1 || static_cast<size_t>(i) > book->sheets.size()) return DISP_E_EXCEPTION;
        SetObject(out, MakeSheet(book, &book->sheets[static_cast<size_t>(i - 1)]));
        return S_OK;
      };
      if (!args.empty()) return sheet_at(args, r);
      ScriptObject* sheets = Counted(static_cast<long>(book->sheets.size()));
      sheets->On(L"Item", [sheet_at](WORD, const Args& index, VARIANT* out) { return sheet_at(index, out); });
      SetObject(r, sheets);
      return S_OK;
    });
  }
  object->On(L"Names", [book](WORD, const Args&, VARIANT* r) {
    ScriptObject* names = Counted(static_cast<long>(book->names.size()));
    // Both the name and its RefersTo are required. Names match without regard to case, so adding
    // "total" after "Total" replaces the RefersTo but keeps the first spelling and its place in
    // the order.
    names->On(L"Add", [book](WORD, const Args& args, VARIANT*) {
      const std::wstring name = TextArg(args, 0), refers_to = TextArg(args, 1);
      if (name.empty() || refers_to.empty()) return DISP_E_EXCEPTION;
      for (auto& entry : book->names) {
        if (_wcsicmp(entry.first.c_str(), name.c_str()) == 0) {
          entry.second = refers_to;
          return S_OK;
        }
      }
      book->names.emplace_back(name, refers_to);
      return S_OK;
    });
    SetObject(r, names);
    return S_OK;
  });
  object->On(L"Activate", [this, book](WORD, const Args&, VARIANT*) {
    ++book->activations;
    // The active book is found by comparing addresses, which works because deque elements never
    // move.
    for (size_t i = 0; i < workbooks.size(); ++i) {
      if (&workbooks[i] == book) active = i;
    }
    return S_OK;
  });
  object->On(L"ActiveSheet", [this, book](WORD, const Args&, VARIANT* r) {
    // A workbook's ActiveSheet is always its first sheet, in step with active_sheet().
    SetObject(r, MakeSheet(book, &book->sheets.front()));
    return S_OK;
  });
  return object;
}

ScriptObject* FakeExcel::MakeSheet(FakeWorkbook* book, FakeSheet* sheet) {
  auto* object = new ScriptObject();
  object->On(L"Name", [sheet](WORD flags, const Args& args, VARIANT* r) {
    if (IsPut(flags)) {
      sheet->name = TextArg(args, 0);
    } else {
      SetText(r, sheet->name);
    }
    return S_OK;
  });
  // Unlike Application.Range, this builds the range on this sheet, whether or not it is the active
  // one.
  object->On(L"Range", [this, sheet](WORD, const Args& args, VARIANT* r) {
    const auto range = host::ParseRangeAddress(Utf8(TextArg(args, 0)));
    if (!range) return DISP_E_EXCEPTION;
    SetObject(r, MakeRange(sheet, *range));
    return S_OK;
  });
  object->On(L"Columns", [this, sheet](WORD, const Args& args, VARIANT* r) {
    const auto range = host::ParseRangeAddress(Utf8(TextArg(args, 0)));
    if (!range) return DISP_E_EXCEPTION;
    SetObject(r, MakeRange(sheet, *range));
    return S_OK;
  });
  // An explicit used_range wins. Otherwise the answer is the bounding box of the stored cells:
  // cells at B3 and D2 give B2:D3. An empty sheet gives A1. Any stored cell counts, even one that
  // holds only formatting.
  object->On(L"UsedRange", [this, sheet](WORD, const Args&, VARIANT* r) {
    host::Range used{{1, 1}, {1, 1}};
    if (sheet->used_range) {
      used = *sheet->used_range;
    } else if (!sheet->cells.empty()) {
      used = {sheet->cells.begin()->first, sheet->cells.begin()->first};
      for (const auto& [cell, _] : sheet->cells) {
        used.first = {std::min(used.first.row, cell.row), std::min(used.first.column, cell.column)};
        used.last = {std::max(used.last.row, cell.row), std::max(used.last.column, cell.column)};
      }
    }
    SetObject(r, MakeRange(sheet, used));
    return S_OK;
  });
  object->On(L"Cells", [this](WORD, const Args&, VARIANT* r) {
    auto* cells = new ScriptObject();
    // Replace changes no cells; it only records each argument as text for the test to inspect and
    // reports success.
    cells->On(L"Replace", [this](WORD, const Args& args, VARIANT* done) {
      replace_args.clear();
      for (size_t i = 0; i < args.size(); ++i) replace_args.push_back(TextArg(args, i));
      SetBool(done, true);
      return S_OK;
    });
    SetObject(r, cells);
    return S_OK;
  });
  object->On(L"Calculate", [sheet](WORD, const Args&, VARIANT*) {
    ++sheet->calculations;
    return S_OK;
  });
  // This makes the sheet's workbook active but does not change which sheet is active, since the
  // active sheet is always the first one.
  object->On(L"Activate", [this, book](WORD, const Args&, VARIANT*) {
    for (size_t i = 0; i < workbooks.size(); ++i) {
      if (&workbooks[i] == book) active = i;
    }
    return S_OK;
  });
  return object;
}

ScriptObject* FakeExcel::MakeRange(FakeSheet* sheet, host::Range range) {
  auto* object = new ScriptObject();
  // Example: B2:D5 gives rows = 4 and columns = 3; each visits the cells row by row, left to
  // right.
  const long rows = range.last.row - range.first.row + 1, columns = range.last.column - range.first.column + 1;
  const auto each = [range](auto&& visit) {
    for (int row = range.first.row; row <= range.last.row; ++row) {
      for (int column = range.first.column; column <= range.last.column; ++column) visit(host::Cell{row, column});
    }
  };
  // A one-cell range answers with the cell's own; a larger one with an array, both bounds from 1.
  const auto answer = [sheet, range, rows, columns](VARIANT* r, auto&& of) {
    const auto cell_of = [sheet](host::Cell cell) {
      // A missing cell reads as a shared empty cell and is never inserted, so reads do not grow
      // the map or change UsedRange.
      static const FakeCell kEmpty;
      const auto found = sheet->cells.find(cell);
      return found == sheet->cells.end() ? kEmpty : found->second;
    };
    if (rows * columns == 1) {
      of(cell_of(range.first), r);
      return;
    }
    // Each SAFEARRAYBOUND is {element count, lower bound}: the first dimension is the rows and the
    // second the columns, both starting at 1.
    SAFEARRAYBOUND bounds[2] = {{static_cast<ULONG>(rows), 1}, {static_cast<ULONG>(columns), 1}};
    SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 2, bounds);
    for (long i = 0; i < rows; ++i) {
      for (long j = 0; j < columns; ++j) {
        VARIANT item;
        VariantInit(&item);
        const host::Cell cell{range.first.row + static_cast<int>(i), range.first.column + static_cast<int>(j)};
        of(cell_of(cell), &item);
        LONG index[2] = {i + 1, j + 1};
        // SafeArrayPutElement stores its own copy, so the local item is cleared afterwards to free
        // any BSTR it holds.
        SafeArrayPutElement(array, index, &item);
        VariantClear(&item);
      }
    }
    r->vt = VT_ARRAY | VT_VARIANT;
    r->parray = array;
  };
  const auto number = [](long n) {
    return [n](WORD, const Args&, VARIANT* r) {
      SetLong(r, n);
      return S_OK;
    };
  };
  // Row and Column report the top-left cell of the range.
  object->On(L"Row", number(range.first.row));
  object->On(L"Column", number(range.first.column));
  object->On(L"Rows", [rows](WORD, const Args&, VARIANT* r) {
    SetObject(r, Counted(rows));
    return S_OK;
  });
  object->On(L"Columns", [sheet, range, columns](WORD, const Args&, VARIANT* r) {
    ScriptObject* span = Counted(columns);
    // AutoFit here and on the range itself record the same span, such as "B:P", so a test sees the
    // call either way.
    span->On(L"AutoFit", [sheet, range](WORD, const Args&, VARIANT*) {
      sheet->autofitted.push_back(ColumnSpan(range));
      return S_OK;
    });
    SetObject(r, span);
    return S_OK;
  });
  object->On(L"AutoFit", [sheet, range](WORD, const Args&, VARIANT*) {
    sheet->autofitted.push_back(ColumnSpan(range));
    return S_OK;
  });
  object->On(L"Address", [range](WORD, const Args&, VARIANT* r) {
    SetText(r, Utf16(host::RangeAddress(range)));
    return S_OK;
  });
  object->On(L"Value", [sheet, range, each, answer](WORD flags, const Args& args, VARIANT* r) {
    if (IsPut(flags)) {
      // In a property put the new value is the last argument; the same value is entered into every
      // cell of the range, creating any cell that is missing.
      const platform::Variant value = addin::FromComVariant(*args.back());
      each([&](host::Cell cell) { Enter(sheet->cells[cell], value); });
      return S_OK;
    }
    answer(r, [](const FakeCell& cell, VARIANT* out) { addin::ToComVariant(cell.value, out); });
    return S_OK;
  });
  object->On(L"Formula", [this, sheet, rows, columns, each, answer](WORD flags, const Args& args, VARIANT* r) {
    if (IsPut(flags)) {
      const std::wstring text = TextArg(args, args.size() - 1);
      // As Excel, a formula it cannot read is refused, and the cell keeps what it held.
      if (!text.empty() && text[0] == L'=' &&
          std::count(text.begin(), text.end(), L'(') != std::count(text.begin(), text.end(), L')')) {
        return DISP_E_EXCEPTION;
      }
      each([&](host::Cell cell) {
        FakeCell& target = sheet->cells[cell];
        // A formula is stored as given. Other text goes through Enter, so "'abc" put as a Formula
        // is stored as the quoted text "abc".
        if (!text.empty() && text[0] == L'=') {
          target.formula = text;
          target.value = platform::Variant();
          target.quoted = false;
        } else {
          Enter(target, platform::Variant::Text(Utf8(text)));
        }
      });
      return S_OK;
    }
    // Reads of more than one cell are counted, so a test can tell whether the add-in fetched
    // formulas as one array.
    if (rows * columns > 1) ++formula_array_reads;
    answer(r, [](const FakeCell& cell, VARIANT* out) {
      // A formula cell gives its formula; any other cell gives its value as text.
      SetText(out, !cell.formula.empty() ? cell.formula : Utf16(platform::AsText(cell.value)));
    });
    return S_OK;
  });
  object->On(L"Font", [sheet, range, each](WORD, const Args&, VARIANT* r) {
    auto* font = new ScriptObject();
    font->On(L"Bold", [sheet, range, each](WORD flags, const Args& args, VARIANT* b) {
      if (IsPut(flags)) {
        VARIANT flag;
        VariantInit(&flag);
        // A value that cannot become a boolean fails with DISP_E_TYPEMISMATCH and changes no cell.
        if (FAILED(VariantChangeType(&flag, args.back(), 0, VT_BOOL))) return DISP_E_TYPEMISMATCH;
        each([&](host::Cell cell) { sheet->cells[cell].bold = flag.boolVal != VARIANT_FALSE; });
      } else {
        // Bold and NumberFormat read back only the top-left cell of the range.
        const auto found = sheet->cells.find(range.first);
        SetBool(b, found != sheet->cells.end() && found->second.bold);
      }
      return S_OK;
    });
    SetObject(r, font);
    return S_OK;
  });
  object->On(L"NumberFormat", [sheet, range, each](WORD flags, const Args& args, VARIANT* r) {
    if (IsPut(flags)) {
      const std::wstring format = TextArg(args, args.size() - 1);
      // "General" is stored as empty text, so a cell set to General and one never formatted look
      // the same, both here and in SheetJson.
      each([&](host::Cell cell) { sheet->cells[cell].number_format = format == L"General" ? L"" : format; });
    } else {
      const auto found = sheet->cells.find(range.first);
      const std::wstring format = found == sheet->cells.end() ? L"" : found->second.number_format;
      SetText(r, format.empty() ? L"General" : format);
    }
    return S_OK;
  });
  object->On(L"Select", [this, sheet, range](WORD, const Args&, VARIANT*) {
    // On success the top-left cell becomes the active cell and the range becomes the only area of
    // the selection.
    if (sheet != &active_sheet()) return DISP_E_EXCEPTION;  // as Excel: only on the active sheet
    active_cell = range.first;
    selection = {range};
    return S_OK;
  });
  return object;
}

// As Excel's Evaluate: a literal text or number, a Range object for a cell reference, an array of the values
// for a range, the value a name of the active workbook refers to, and #NAME? for anything else.
HRESULT FakeExcel::Evaluate(std::wstring expression, VARIANT* r) {
  if (!expression.empty() && expression[0] == L'=') expression.erase(0, 1);
  // Example: "\"abc\"" gives the text abc.
  if (expression.size() >= 2 && expression.front() == L'"' && expression.back() == L'"') {
    SetText(r, expression.substr(1, expression.size() - 2));
    return S_OK;
  }
  const std::string text = Utf8(expression);
  // A single cell gives a Range object rather than the cell's value.
  if (const auto cell = host::ParseCellAddress(text)) {
    SetObject(r, MakeRange(&active_sheet(), {*cell, *cell}));
    return S_OK;
  }
  if (text.find(':') != std::string::npos) {
    if (const auto range = host::ParseRangeAddress(text)) {
      ScriptObject* cells = MakeRange(&active_sheet(), *range);
      // The value is read through the Value property, so the one-cell and array rules of MakeRange
      // apply; the temporary range then drops its only reference.
      const HRESULT hr = addin::CallByName(cells, L"Value", DISPATCH_PROPERTYGET, {}, r);
      cells->Release();
      return hr;
    }
  }
  // Only the first name that matches, ignoring case, is used; if its reference cannot be parsed or
  // names no existing sheet, the answer is #NAME?.
  for (const auto& [name, refers_to] : active_workbook().names) {
    if (_wcsicmp(name.c_str(), expression.c_str()) != 0) continue;
    const auto reference = ReferenceOf(refers_to);
    if (!reference) break;
    for (FakeSheet& sheet : active_workbook().sheets) {
      if (sheet.name == reference->first) {
        // operator[] inserts the cell if it is missing, so evaluating a name to an empty cell adds
        // that cell, and UsedRange then counts it.
        addin::ToComVariant(sheet.cells[reference->second].value, r);
        return S_OK;
      }
    }
    break;
  }
  // The call itself succeeds, with the error inside the VARIANT, so the caller sees an error value
  // rather than a failed call.
  r->vt = VT_ERROR;
  r->scode = static_cast<SCODE>(0x800A0000u + host::kErrorName);
  return S_OK;
}

std::string FakeExcel::SheetJson(const FakeWorkbook& book, const FakeSheet& sheet) {
  nlohmann::json cells = nlohmann::json::object();
  for (const auto& [at, cell] : sheet.cells) {
    nlohmann::json entry = nlohmann::json::object();
    // A formula takes precedence over a value. Other non-empty values, such as numbers, are
    // written as doubles, and a cell with nothing to report is left out.
    if (!cell.formula.empty()) {
      entry["formula"] = Utf8(cell.formula);
    } else if (cell.value.type() == platform::VariantType::kText) {
      entry["value"] = cell.value.text();
    } else if (cell.value.type() != platform::VariantType::kEmpty) {
      entry["value"] = platform::AsDouble(cell.value);
    }
    if (cell.bold) entry["bold"] = true;
    if (!cell.number_format.empty()) entry["number_format"] = Utf8(cell.number_format);
    if (entry.empty()) continue;
    std::string address = host::CellAddress(at);
    // Dollar signs are removed, so "$B$3" becomes the key "B3".
    std::erase(address, '$');
    cells[address] = entry;
  }
  nlohmann::json names = nlohmann::json::object();
  for (const auto& [name, refers_to] : book.names) {
    names[Utf8(name)] = Utf8(refers_to.starts_with(L"=") ? refers_to.substr(1) : refers_to);
  }
  nlohmann::json sheets = nlohmann::json::object();
  sheets[Utf8(sheet.name)] = cells;
  // Only the given sheet is written, and "active" names that sheet whether or not it is the active
  // one in the workbook.
  return nlohmann::json{{"active", Utf8(sheet.name)}, {"sheets", sheets}, {"names", names}}.dump();
}

}  // namespace tallyx::testing
