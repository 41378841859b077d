// A cell's value as a workbook holds it and as formulas compute it: empty, a number (marked when its cell
// shows a date), a text, a boolean or an error ("#DIV/0!", ...), and the A1 names of cells.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tallyx::xlsx {

struct CellValue {
  enum class Kind { kEmpty, kNumber, kText, kBoolean, kError };
  Kind kind = Kind::kEmpty;
  double number = 0;
  bool date = false;  // a number whose cell is formatted as a date
  bool boolean = false;
  std::string text;  // the text, or the error's name

  static CellValue Number(double n, bool is_date = false) { return {Kind::kNumber, n, is_date, false, {}}; }
  static CellValue Text(std::string s) { return {Kind::kText, 0, false, false, std::move(s)}; }
  static CellValue Boolean(bool b) { return {Kind::kBoolean, 0, false, b, {}}; }
  static CellValue Error(std::string name) { return {Kind::kError, 0, false, false, std::move(name)}; }

  bool IsError() const { return kind == Kind::kError; }
  // Same kind and value; the date mark is a matter of display and is not compared.
  bool SameAs(const CellValue& other) const;
};

// 1-based row and column.
struct CellPos {
  int row = 0;
  int col = 0;
  friend bool operator==(const CellPos&, const CellPos&) = default;
};

inline constexpr int kMaxRow = 1048576;
inline constexpr int kMaxCol = 16384;

// "B12" (no `$`); nullopt when it is not a cell inside the sheet's bounds.
std::optional<CellPos> ParseA1(std::string_view text);
std::string ColumnName(int col);
std::string A1(CellPos pos);

// The shortest text that reads back as the same double.
std::string ShortestNumber(double n);

}  // namespace tallyx::xlsx
