// Field and key declarations of each Pastel file, one function per file, called once by the file table.
#pragma once

#include "pastel/layout.h"

namespace tallyx::pastel {

void DeclareAccprmgl(FileLayout& layout);
void DeclareAccmas(FileLayout& layout);
void DeclareAccmasb(FileLayout& layout);
void DeclareCategory(FileLayout& layout);          // the GL and customer category files share one record
void DeclareSupplierCategory(FileLayout& layout);  // the same record, versions 6 and up
void DeclareAccgaap(FileLayout& layout);
void DeclareAccjcode(FileLayout& layout);
void DeclareAcccctrn(FileLayout& layout);
void DeclareAcccbcur(FileLayout& layout);
void DeclareAccmasd(FileLayout& layout);
void DeclareAccmasc(FileLayout& layout);
void DeclareAccdeliv(FileLayout& layout);
void DeclareAccoi(FileLayout& layout);
void DeclareAccsale(FileLayout& layout);
void DeclareAccprmdc(FileLayout& layout);
void DeclareAccfcurr(FileLayout& layout);
void DeclareAccuser(FileLayout& layout);
void DeclareAccprmst(FileLayout& layout);
void DeclareAccprd(FileLayout& layout);
void DeclareAccstkst(FileLayout& layout);
void DeclareAccstklk(FileLayout& layout);
void DeclareAccstkps(FileLayout& layout);
void DeclareAccprdq(FileLayout& layout);
void DeclareAccstore(FileLayout& layout);
void DeclareAccgrp(FileLayout& layout);
void DeclareAccicat(FileLayout& layout);
void DeclareAccprmtx(FileLayout& layout);
void DeclareAcctrn(FileLayout& layout);
void DeclareAcchisth(FileLayout& layout);
void DeclareAcchistl(FileLayout& layout);
void DeclareAccbtn(FileLayout& layout);  // the batch files ACCBTN<entry type>.<user> and their template

}  // namespace tallyx::pastel
