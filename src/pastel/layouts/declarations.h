// Field and key declarations of each Pastel file, one function per file, called once by the file table.
#pragma once

#include "pastel/layout.h"

namespace tallyx::pastel {

void DeclareAccprmgl(FileLayout& layout);
void DeclareAccmas(FileLayout& layout);

}  // namespace tallyx::pastel
