// The names of document types, in the two lists the views show. The document list names all 22 types with
// fixed texts. The inventory list takes the names of types 1 to 10 from the inventory parameter record (the
// company may have renamed its documents) and has its own texts for some of types 11 to 22.
#pragma once

#include <array>
#include <string>

namespace tallyx::pastel {

// The document names stored in the inventory parameter record for types 1 to 10 (index 0 is type 1), each
// as stored: its 16 characters up to the first zero byte, not trimmed.
using StoredDocumentNames = std::array<std::string, 10>;

// Types 1..22; empty text otherwise.
std::string DocumentListName(int type);

// A type above 100 counts as type - 100. Types 1..10 give the stored name (empty text when `stored` is
// null: the inventory parameter file is not open), 11..22 the fixed names, anything else empty text.
std::string InventoryListName(int type, const StoredDocumentNames* stored);

}  // namespace tallyx::pastel
