// Field and key declarations of each Pastel file, one function per file, called once by the file table.
#pragma once

#include "pastel/layout.h"

namespace tallyx::pastel {

void DeclareAccprmgl(FileLayout& layout);
void DeclareAccmas(FileLayout& layout);
void DeclareAccmasb(FileLayout& layout);
void DeclareCategory(FileLayout& layout);  // accfcat.dat and accrcat.dat share one record
void DeclareAccgaap(FileLayout& layout);
void DeclareAccjcode(FileLayout& layout);
void DeclareAcccctrn(FileLayout& layout);
void DeclareAcccbcur(FileLayout& layout);

}  // namespace tallyx::pastel
