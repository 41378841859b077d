// What the drill-down commands hand to the account details view and the transactions view: the function code
// and arguments of the selected cell's formula, arranged as each view takes them. A selection that is not one
// cell, a formula of a function the view does not show and a spreadsheet that fails on the way all give
// nothing, and the command then does nothing, without a message.
#pragma once

#include <optional>
#include <string>

#include "formula/formula_reader.h"
#include "host/spreadsheet_host.h"

namespace tallyx::formula {

struct DetailsInputs {
  int FunctionType = 0;
  std::string CompanyPath;  // argument 1
  std::string AccountText;  // argument 2; argument 3 for the unposted-document functions
  std::string Qualifier;    // argument 3; argument 2 (the document type) for the unposted-document functions
};

struct TransactionsInputs {
  int FunctionType = 0;
  std::string CompanyPath;   // argument 1
  std::string AccountText;   // argument 2
  double FormulaResult = 0;  // the cell's value, 0 when it is not a number
  std::string Param3;        // arguments 3 to 5, upper-cased
  std::string Param4;
  std::string Param5;
  std::string RawParam4;  // argument 4 as the formula gave it: CBBalance's value type is case-sensitive
};

// From a formula and its arguments, as already read; none when the code does not open the view.
std::optional<DetailsInputs> DetailsFromFormula(int code, const FormulaArgs& args);
std::optional<TransactionsInputs> TransactionsFromFormula(int code, const FormulaArgs& args,
                                                          const platform::Variant& cell_value);

// From the host's selection: one cell whose formula opens the view.
std::optional<DetailsInputs> ReadDetailsInputs(host::SpreadsheetHost& host);
std::optional<TransactionsInputs> ReadTransactionsInputs(host::SpreadsheetHost& host);

// A cell's value as the transactions view's FormulaResult: numbers and texts that hold one; 0 otherwise.
double CellValueAsNumber(const platform::Variant& value);

}  // namespace tallyx::formula
