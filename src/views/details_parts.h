// The building blocks of the account details pages, shared by the files of the page families
// (details_ledger.cpp; details_customers.cpp for customers, suppliers and sales codes; details_stock.cpp for
// stores, groups and items): labelled items, grids of period figures, and lookups several pages make.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "dialogs/grid_model.h"
#include "pastel/file_id.h"
#include "pastel/pastel_file.h"
#include "views/details_view.h"

namespace tallyx::views {

inline constexpr const char* kNotFound = "** Not Found **";

DetailItem Text(std::string label, std::string value);
DetailItem Check(std::string label, bool checked);
// A choice among `options`; a stored value outside them selects nothing.
DetailItem Choice(std::string label, std::vector<std::string> options, int selected);

std::string Fixed(double value, int decimals);
// Stored decimal counts outside 0..15 count as 2.
int Decimals(int stored);
std::string Trimmed(const std::string& text);

// A grid of the pages: a "Per" (or details) column of texts and number columns with thousands separators.
dialogs::GridModel MakeGrid(std::initializer_list<const char*> captions, int decimals = 2);
dialogs::GridCell Num(double value);
// Cells that hold 0 are shown empty.
dialogs::GridCell NonZero(double value);
dialogs::GridCell Label(const std::string& text);

// The description of a category or a GL account; "" when there is none.
std::string CategoryDescription(pastel::PastelFile* file, int64_t number);
std::string AccountDescription(pastel::PastelFile* accmas, const std::string& code);

// A file that may not be open: its accessors then give neutral values.
const pastel::PastelFile& OrAbsent(const pastel::PastelFile* file, pastel::FileId id);

}  // namespace tallyx::views
