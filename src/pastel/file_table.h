// The file table: every Pastel data file with its class, record lengths by version code and layout.
#pragma once

#include <optional>
#include <string_view>

#include "pastel/file_id.h"
#include "pastel/layout.h"

namespace tallyx::pastel {

const FileLayout& LayoutOf(FileId id);
// The file of that data-file name, in any case ("ACCMAS.DAT" is accmas.dat); a batch file name (see
// IsBatchFileName) gives the batch file.
std::optional<FileId> FileIdByName(std::string_view file_name);

// Pastel's empty batch template, in its program folder.
inline constexpr char kBatchTemplateName[] = "ACCBTN.DB";
// "ACCBTN.DB", or "ACCBTN" + entry type 1 to 99 without leading zeros + "." + the user in three digits, in
// any case.
bool IsBatchFileName(std::string_view file_name);

}  // namespace tallyx::pastel
