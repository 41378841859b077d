/*
 * Builds one FileLayout per FileId from a static list of file names, class names, per-version
 * record lengths and declaration functions. It answers lookups by id or by data-file name. The
 * list is turned into an array indexed by the enum value the first time any lookup needs it, and
 * that array then lasts for the program's lifetime. Name lookup tests the batch pattern before the
 * table, because the batch entry has no file name of its own.
 */
#include "pastel/file_table.h"

#include <array>
#include <memory>

#include "pastel/layouts/declarations.h"
#include "platform/text.h"

namespace tallyx::pastel {
namespace {

using V = Versions;
// Ranges that end at kTop cover every later code as well, so V{8, kTop} spans 8 upward.
constexpr int16_t kTop = kHighestVersion;

struct Entry {
  FileId id;
  const char* file_name;
  const char* class_name;
  // Each element pairs a version range with that range's record length. For example, accmas is 588
  // in version 1, 589 in versions 2 to 4 and 604 from 5 on.
  std::vector<RecordLength> lengths;
  void (*declare)(FileLayout&);  // fields and keys; nullptr while not declared
};

// Returns a fresh vector by value. Layouts can then move each length list out of its entry instead
// of copying it.
std::vector<Entry> Entries() {
  return {
      {FileId::kAccprmgl,
       "accprmgl.dat",
       "TACCPRMGL",
       {{V{1, 1}, 3851}, {V{2, 3}, 3883}, {V{4, 6}, 3944}, {V{7, 7}, 4004}, {V{8, kTop}, 4044}},
       DeclareAccprmgl},
      {FileId::kAccmas, "accmas.dat", "TACCMAS", {{V{1, 1}, 588}, {V{2, 4}, 589}, {V{5, kTop}, 604}}, DeclareAccmas},
      {FileId::kAccmasb, "accmasb.dat", "TACCMASB", {{V{6, kTop}, 1087}}, DeclareAccmasb},
      {FileId::kAccfcat, "accfcat.dat", "TACCFCAT", {{V{1, kTop}, 32}}, DeclareCategory},
      {FileId::kAccrcat, "accrcat.dat", "TACCRCAT", {{V{1, kTop}, 32}}, DeclareCategory},
      {FileId::kAccgaap, "ACCGAAP.DAT", "TACCGAAP", {{V{5, kTop}, 65}}, DeclareAccgaap},
      {FileId::kAccjcode, "accjcode.dat", "TACCJCODE", {{V{1, kTop}, 36}}, DeclareAccjcode},
      {FileId::kAcccctrn, "acccctrn.dat", "TACCCCTRANS", {{V{8, kTop}, 151}}, DeclareAcccctrn},
      {FileId::kAcccbcur, "acccbcur.dat", "TACCCBCurr", {{V{1, 1}, 214}, {V{2, kTop}, 215}}, DeclareAcccbcur},
      {FileId::kAccmasd,
       "accmasd.dat",
       "TACCMasd",
       {{V{1, 1}, 1060}, {V{2, 2}, 1091}, {V{3, 4}, 1092}, {V{5, 7}, 1096}, {V{8, kTop}, 1373}},
       DeclareAccmasd},
      {FileId::kAccmasc,
       "accmasc.dat",
       "TACCMASC",
       {{V{1, 1}, 1247}, {V{2, 4}, 1333}, {V{5, 5}, 1337}, {V{6, 6}, 1339}, {V{7, 7}, 1337}, {V{8, kTop}, 1614}},
       DeclareAccmasc},
      {FileId::kAccdcat, "accdcat.dat", "TACCDcat", {{V{1, kTop}, 32}}, DeclareCategory},
      {FileId::kAccccat, "ACCCCAT.dat", "TACCCCAT", {{V{6, kTop}, 32}}, DeclareSupplierCategory},
      {FileId::kAccdeliv, "accdeliv.dat", "TACCDEL", {{V{1, 7}, 288}, {V{8, kTop}, 860}}, DeclareAccdeliv},
      {FileId::kAccoi, "accoi.dat", "TACCOI", {{V{1, 4}, 120}, {V{5, 5}, 129}, {V{6, kTop}, 187}}, DeclareAccoi},
      {FileId::kAccsale, "accsale.dat", "TACCSale", {{V{1, 7}, 568}, {V{8, kTop}, 600}}, DeclareAccsale},
      {FileId::kAccprmdc,
       "accprmdc.dat",
       "TACCPRMDC",
       {{V{1, 1}, 1532}, {V{2, 2}, 1636}, {V{3, 4}, 1644}, {V{5, 5}, 1654}, {V{6, 6}, 1746}, {V{7, kTop}, 1745}},
       DeclareAccprmdc},
      {FileId::kAccfcurr,
       "accfcurr.dat",
       "TACCFCURR",
       {{V{1, 1}, 252}, {V{2, 3}, 254}, {V{4, kTop}, 253}},
       DeclareAccfcurr},
      {FileId::kAccuser,
       "accuser.dat",
       "TPastelUser",
       {{V{1, 2}, 706}, {V{3, 3}, 602}, {V{4, 4}, 705}, {V{5, 5}, 707}, {V{6, kTop}, 717}},
       DeclareAccuser},
      {FileId::kAccprd,
       "accPrd.dat",
       "TACCPRD",
       {{V{1, 1}, 978}, {V{2, 3}, 236}, {V{4, 7}, 244}, {V{8, kTop}, 276}},
       DeclareAccprd},
      {FileId::kAccstkst, "accstkst.dat", "TACCSTKST", {{V{2, 2}, 764}, {V{3, kTop}, 988}}, DeclareAccstkst},
      {FileId::kAccstklk, "accstklk.dat", "TAccstklk", {{V{2, kTop}, 18}}, DeclareAccstklk},
      {FileId::kAccstkps, "accstkps.dat", "TAccstkPS", {{V{3, kTop}, 44}}, DeclareAccstkps},
      {FileId::kAccprdq, "accprdq.dat", "TACCPRDQ", {{V{1, 1}, 39}, {V{2, kTop}, 42}}, DeclareAccprdq},
      {FileId::kAccstore, "accstore.dat", "TACCSTORE", {{V{2, 2}, 458}, {V{3, kTop}, 461}}, DeclareAccstore},
      {FileId::kAccgrp, "accgrp.dat", "TACCSTKGRP", {{V{1, 1}, 79}, {V{2, kTop}, 86}}, DeclareAccgrp},
      {FileId::kAccicat, "accicat.dat", "TACCICAT", {{V{2, kTop}, 33}}, DeclareAccicat},
      {FileId::kAccprmst,
       "accprmSt.dat",
       "TACCPRMST",
       {{V{1, 1}, 861}, {V{2, 2}, 868}, {V{3, 3}, 1122}, {V{4, 4}, 1154}, {V{5, kTop}, 1159}},
       DeclareAccprmst},
      {FileId::kAccprmtx, "accprmtx.dat", "TACCPRMTX", {{V{1, 1}, 2719}, {V{2, kTop}, 2757}}, DeclareAccprmtx},
      {FileId::kAcchisth,
       "accHisth.dat",
       "THistoryHeader",
       {{V{1, 2}, 453}, {V{3, 4}, 454}, {V{5, 5}, 463}, {V{6, 6}, 473}, {V{7, kTop}, 474}},
       DeclareAcchisth},
      {FileId::kAcchistl,
       "accHistl.dat",
       "THistoryLines",
       {{V{1, 1}, 211},
        {V{2, 2}, 215},
        {V{3, 3}, 216},
        {V{4, 4}, 226},
        {V{5, 5}, 235},
        {V{6, 6}, 274},
        {V{7, kTop}, 278}},
       DeclareAcchistl},
      {FileId::kAcctrn,
       "acctrn.dat",
       "TACCTRN",
       {{V{1, 1}, 144}, {V{2, 3}, 156}, {V{4, 4}, 153}, {V{5, 5}, 170}, {V{6, 6}, 194}, {V{7, kTop}, 198}},
       DeclareAcctrn},
      {FileId::kBatch, "", "TACCBatch", {{V{1, 1}, 177}, {V{2, 3}, 180}, {V{4, kTop}, 181}}, DeclareAccbtn},
  };
}

const std::array<FileLayout, kFileCount>& Layouts() {
  // Built once, on first use, in a function-local static whose initialisation C++ makes
  // thread-safe. Every later call returns the same array.
  static const std::array<FileLayout, kFileCount> layouts = [] {
    std::array<FileLayout, kFileCount> all;
    for (Entry& e : Entries()) {
      // The slot is chosen by id, not by list position, so the list's order need not follow the
      // enum. An id missing from the list keeps a default layout.
      FileLayout& layout = all[static_cast<size_t>(e.id)];
      layout.id = e.id;
      layout.file_name = e.file_name;
      layout.class_name = e.class_name;
      layout.lengths = std::move(e.lengths);
      // A null declare leaves a layout with names and lengths but no fields or keys.
      if (e.declare) e.declare(layout);
    }
    return all;
  }();
  return layouts;
}

}  // namespace

// The enum value indexes straight into the array, which has one slot per id up to kBatch.
const FileLayout& LayoutOf(FileId id) { return Layouts()[static_cast<size_t>(id)]; }

bool IsBatchFileName(std::string_view file_name) {
  // Uppercased first so the test ignores case. For example, accbtn12.007 becomes ACCBTN12.007,
  // with entry type 12 and user 007.
  const std::string name = platform::UpperAscii(file_name);
  if (name == kBatchTemplateName) return true;
  if (name.rfind("ACCBTN", 0) != 0) return false;
  const size_t dot = name.find('.');
  const auto digits = [](std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (dot == std::string::npos) return false;
  // The entry type is whatever lies between the six-letter prefix and the first dot. ACCBTN.001
  // gives an empty entry type, which the digit test rejects.
  const std::string_view entry_type = std::string_view(name).substr(6, dot - 6);
  const std::string_view user = std::string_view(name).substr(dot + 1);
  // One or two digits without a leading zero allows 1 to 99, and the user must be exactly three
  // digits. ACCBTN5.1 and ACCBTN05.001 both fail, as does any name with a second dot.
  return digits(entry_type) && entry_type.size() <= 2 && entry_type.front() != '0' && digits(user) && user.size() == 3;
}

std::optional<FileId> FileIdByName(std::string_view file_name) {
  // Runs first because the batch entry's file name is empty and the loop below skips it.
  if (IsBatchFileName(file_name)) return FileId::kBatch;
  const std::string wanted = platform::UpperAscii(file_name);
  for (const FileLayout& layout : Layouts()) {
    // A linear scan with both sides uppercased, so ACCGAAP.DAT and accgaap.dat match.
    if (!layout.file_name.empty() && platform::UpperAscii(layout.file_name) == wanted) return layout.id;
  }
  return std::nullopt;
}

}  // namespace tallyx::pastel
