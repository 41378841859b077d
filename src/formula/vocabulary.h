// The value-type vocabularies that only the drill-down views use: the transaction period range of a period
// keyword, the document-type codes of the unposted-document functions, and the two document type name lists.
// The vocabularies the views share with the worksheet functions live with those functions.
//
// Period numbers are those of the transaction and history files: this year's periods are 101 to 113, last
// year's 1 to 13, and 99 stands for earlier years.
#pragma once

#include <string>
#include <string_view>

#include "pastel/document_names.h"

namespace tallyx::formula {

struct PeriodRange {
  int from = 0;
  int to = 0;
  friend bool operator==(const PeriodRange&, const PeriodRange&) = default;
};

// The range [from, to] of a period keyword ("MONTH 3", "YEAR TO DATE", ...), matched as a whole text after
// upper-casing; `current_period` is the company's current period (-1 when it cannot be read). A text that
// names no keyword, and a keyword about the current period when that is not 1 to 13, give [0, 0], which
// selects nothing.
PeriodRange TransactionPeriodRange(std::string_view keyword, int current_period);

// "SQ" 101, "SO" 102, "SI" 103, "SC" 104, "SD" 105, "PO" 106, "PG" 107, "PI" 108, "PC" 109, "PD" 110, in any
// case; 0 for any other text (not trimmed).
int DocumentTypeCode(std::string_view text);

// The document list and the inventory list of document type names (pastel/document_names.h).
using pastel::DocumentListName;
using pastel::InventoryListName;

}  // namespace tallyx::formula
