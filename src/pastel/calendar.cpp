/*
 * Each routine reads the GL parameter record afresh through ReadParameters, which does a get-first
 * on key 0 of the loaded parameter file, but only when its version code is known. The routines
 * then pick a date or name by period index. PeriodDate maps an out-of-range period to a fallback,
 * and PeriodOfDateIn searches the thirteen this-year ranges. GetCurrentPeriod alone opens the file
 * itself through a FileGuard.
 */
#include "pastel/calendar.h"

#include <algorithm>

#include "pastel/data_set.h"
#include "pastel/openers.h"
#include "platform/clock.h"

namespace tallyx::pastel {
namespace {

constexpr int kPeriods = 13;

// Reads the parameter record afresh; nullptr when there is no readable record in a known version.
const PastelFile* ReadParameters(Session& s) {
  PastelFile* prmgl = s.Loaded(FileId::kAccprmgl);
  if (!prmgl || !IsKnownVersion(prmgl->version())) return nullptr;
  prmgl->SetKeyNumber(0);
  if (prmgl->GetFirst() != 0) return nullptr;
  return prmgl;
}

// DefaultPeriod as the calendar uses it: a stored value outside 1..13 would address no period, so it
// counts as 13 (the last period; nothing is capped).
int DefaultPeriodOf(const PastelFile& prmgl) {
  const int64_t stored = prmgl.Integer(prmgl.layout()["DefaultPeriod"]);
  // A stored DefaultPeriod of 0 or 20 is treated as 13.
  return stored >= 1 && stored <= kPeriods ? static_cast<int>(stored) : kPeriods;
}

// Packs year, month and day into one integer whose order matches date order, so period bounds
// compare with plain <=.
int Yyyymmdd(const platform::Date& d) { return d.year * 10000 + d.month * 100 + d.day; }

platform::Date PeriodDate(Session& s, int r, const char* field, bool this_year) {
  const PastelFile* prmgl = ReadParameters(s);
  if (!prmgl) return s.clock.Today();
  // This year falls back to DefaultPeriod, last year to 12: asking last year's period 14 reads
  // period 12.
  if (r < 1 || r > kPeriods) r = this_year ? DefaultPeriodOf(*prmgl) : 12;
  return prmgl->DateOf(prmgl->layout()[field], r);
}

}  // namespace

int PeriodOfDate(Session& s, const platform::Date& date) {
  const PastelFile* prmgl = ReadParameters(s);
  if (!prmgl) return 0;  // no record: its DefaultPeriod reads as the neutral 0
  return PeriodOfDateIn(*prmgl, date);
}

int PeriodOfDateIn(const PastelFile& accprmgl, const platform::Date& date) {
  const PastelFile* prmgl = &accprmgl;
  const FileLayout& layout = prmgl->layout();
  const int day = Yyyymmdd(date);
  const int default_period = DefaultPeriodOf(*prmgl);
  int result = default_period;
  // The first period whose start-to-end range holds the date wins. If none does, the result stays
  // DefaultPeriod.
  for (int r = 1; r <= kPeriods; ++r) {
    if (Yyyymmdd(prmgl->DateOf(layout["ThisYearStart"], r)) <= day &&
        day <= Yyyymmdd(prmgl->DateOf(layout["ThisYearEnd"], r))) {
      result = r;
      break;
    }
  }
  // Never above DefaultPeriod: a date in period 9 with DefaultPeriod 6 gives 6.
  return std::min(result, default_period);
}

platform::Date ThisYearPeriodStart(Session& s, int r) { return PeriodDate(s, r, "ThisYearStart", true); }
platform::Date ThisYearPeriodEnd(Session& s, int r) { return PeriodDate(s, r, "ThisYearEnd", true); }
platform::Date LastYearPeriodStart(Session& s, int r) { return PeriodDate(s, r, "LastYearStart", false); }
platform::Date LastYearPeriodEnd(Session& s, int r) { return PeriodDate(s, r, "LastYearEnd", false); }

std::string PeriodNameOf(Session& s, int r) {
  const PastelFile* prmgl = ReadParameters(s);
  return prmgl ? prmgl->Text(prmgl->layout()["PeriodName"], r) : "";
}

int16_t GetCurrentPeriod(Session& s) {
  FileGuard files(s);
  if (!files.Open(FileId::kAccprmgl)) return -1;
  PastelFile& prmgl = *s.Loaded(FileId::kAccprmgl);
  prmgl.SetKeyNumber(0);
  prmgl.GetFirst();
  return static_cast<int16_t>(prmgl.Integer(prmgl.layout()["CurrentPeriod"]));
}

}  // namespace tallyx::pastel
