// The fuzz targets' workbook; see fuzz_workbook.h.
#include "fuzz_workbook.h"

namespace tallyx::fuzzing {

host::MemoryWorkbook& FuzzWorkbook() {
  // Allocated once and never freed, so the workbook stays valid for the whole process, exit
  // included.
  static host::MemoryWorkbook* book = [] {
    using platform::Variant;
    auto* b = new host::MemoryWorkbook();
    b->SetValue({1, 1}, Variant::Text("C:\\Data\\Company1"));
    b->SetValue({1, 2}, Variant::Double(1000000));
    b->SetValue({1, 3}, Variant::Text("MONTH 3"));
    b->SetValue({2, 1}, Variant::Boolean(true));
    b->SetValue({2, 2}, Variant::Error(host::kErrorNA));
    b->SetValue({2, 3}, Variant::FromOleDate(45352.5));
    b->SetValue({3, 1}, Variant::Text(std::string(300, 'x')));
    b->SetValue({3, 2}, Variant::Double(-0.0));
    b->SetValue({3, 3}, Variant::Double(1e308));
    b->AddSheet("Sheet2");
    b->SetValue("Sheet2", {3, 2}, Variant::Text("8400000"));
    b->AddSheet("It's 2024");
    b->SetValue("It's 2024", {1, 1}, Variant::Integer(7));
    b->DefineName("Company", "=Sheet1!$A$1");
    b->DefineName("Rate", "=0.15");
    b->DefineName("Period", "=\"YEAR TO DATE\"");
    b->DefineName("Chain", "=Rate*Company");
    // Refers to itself, so evaluating it must end without recursing forever.
    b->DefineName("Loop", "=-Loop");
    // A sheet name with an apostrophe is quoted, the apostrophe doubled inside the quotes.
    b->DefineName("Other", "='It''s 2024'!A1");
    return b;
  }();
  return *book;
}

}  // namespace tallyx::fuzzing
