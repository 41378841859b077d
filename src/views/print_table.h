// The print table of the transactions view: the rows of a listing as the print layout reads them, by field
// name and type. Two definitions exist: the one every listing uses and the one of the unposted-document
// listing, whose texts are longer and whose batch field holds the group. Texts are not cut to the field
// sizes (a printed column clips what does not fit instead), so nothing the listing shows is lost.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dialogs/grid_model.h"

namespace tallyx::views {

enum class PrintFieldType { kText, kDate, kFloat };

struct PrintField {
  std::string name;
  PrintFieldType type = PrintFieldType::kText;
  int size = 0;      // texts: the declared size, for the layout's default widths
  int decimals = 2;  // floats: the decimals printed (a batch number is a whole number)
};

enum class PrintTableKind { kTransactions, kUnposted };

PrintTableKind PrintTableKindOf(int function_type);
// The name of the grid column a print field is filled from (the batch number from "BatchNo").
std::string PrintFieldColumnName(const std::string& field);
const std::vector<PrintField>& PrintFields(PrintTableKind kind);

struct PrintTable {
  PrintTableKind kind = PrintTableKind::kTransactions;
  std::vector<PrintField> fields;
  std::vector<std::vector<dialogs::GridCell>> rows;  // one cell a field: text, date, number or empty

  // The index of a field by name; -1 when there is none.
  int FieldIndex(const std::string& name) const;
};

// Copies the grid's rows, in view order and without the footer, into the print table of `kind`: each field
// from the grid column of its name (the batch number from "BatchNo"). A date field takes a date cell, or a
// text read as a short date; a float a number, or a text read as a number; what fails to convert stays empty
// and the row is kept.
PrintTable FillPrintTable(const dialogs::GridModel& grid, PrintTableKind kind);

}  // namespace tallyx::views
