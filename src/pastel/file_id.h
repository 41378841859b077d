// The Pastel data files, one identifier per file class.
#pragma once

#include <cstddef>

namespace tallyx::pastel {

enum class FileId : int {
  kAccprmgl,  // TACCPRMGL   accprmgl.dat
  kAccmas,    // TACCMAS     accmas.dat
  kAccmasb,   // TACCMASB    accmasb.dat
  kAccfcat,   // TACCFCAT    accfcat.dat
  kAccrcat,   // TACCRCAT    accrcat.dat
  kAccgaap,   // TACCGAAP    ACCGAAP.DAT
  kAccjcode,  // TACCJCODE   accjcode.dat
  kAcccctrn,  // TACCCCTRANS acccctrn.dat
  kAcccbcur,  // TACCCBCurr  acccbcur.dat
  kAccmasd,   // TACCMasd    accmasd.dat
  kAccmasc,   // TACCMASC    accmasc.dat
  kAccdcat,   // TACCDcat    accdcat.dat
  kAccccat,   // TACCCCAT    ACCCCAT.dat
  kAccdeliv,  // TACCDEL     accdeliv.dat
  kAccoi,     // TACCOI      accoi.dat
  kAccsale,   // TACCSale    accsale.dat
  kAccprmdc,  // TACCPRMDC   accprmdc.dat
  kAccfcurr,  // TACCFCURR   accfcurr.dat
  kAccuser,   // TPastelUser accuser.dat
  kAccprd,    // TACCPRD     accPrd.dat
  kAccstkst,  // TACCSTKST   accstkst.dat
  kAccstklk,  // TAccstklk   accstklk.dat
  kAccstkps,  // TAccstkPS   accstkps.dat
  kAccprdq,   // TACCPRDQ    accprdq.dat
  kAccstore,  // TACCSTORE   accstore.dat
  kAccgrp,    // TACCSTKGRP  accgrp.dat
  kAccicat,   // TACCICAT    accicat.dat
  kAccprmst,  // TACCPRMST   accprmSt.dat
  kAccprmtx,  // TACCPRMTX   accprmtx.dat
  kAcchisth,  // THistoryHeader accHisth.dat
  kAcchistl,  // THistoryLines  accHistl.dat
  kAcctrn,    // TACCTRN     acctrn.dat
  kBatch,     // TACCBatch   batch file named by the caller
};

inline constexpr size_t kFileCount = static_cast<size_t>(FileId::kBatch) + 1;

}  // namespace tallyx::pastel
