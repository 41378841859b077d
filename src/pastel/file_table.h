// The file table: every Pastel data file with its class, record lengths by version code and layout.
#pragma once

#include <optional>
#include <string_view>

#include "pastel/file_id.h"
#include "pastel/layout.h"

namespace tallyx::pastel {

const FileLayout& LayoutOf(FileId id);
// The file of that data-file name, in any case ("ACCMAS.DAT" is accmas.dat); the batch file has no fixed name.
std::optional<FileId> FileIdByName(std::string_view file_name);

}  // namespace tallyx::pastel
