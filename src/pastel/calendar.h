// The financial calendar: thirteen periods per year with their start and end dates for this year and last
// year, kept in the GL parameter record. Every routine reads the record afresh (get first) from the
// parameter file the caller opened; none keeps anything between calls.
#pragma once

#include <cstdint>
#include <string>

#include "pastel/pastel_file.h"
#include "pastel/session.h"
#include "platform/date.h"

namespace tallyx::pastel {

// The period (1..13) of this year that holds `date`; DefaultPeriod when none does; never above
// DefaultPeriod. The parameter file must be open in its slot.
int PeriodOfDate(Session& s, const platform::Date& date);
// The same over a parameter record already loaded in `accprmgl`, for loops that would otherwise read the
// record once per date.
int PeriodOfDateIn(const PastelFile& accprmgl, const platform::Date& date);

// Start or end of period r of this year. r of 0 or above 13 means DefaultPeriod. Today when the record
// cannot be read, the version code is unknown, or the period (after that) still lies outside 1..13.
platform::Date ThisYearPeriodStart(Session& s, int r);
platform::Date ThisYearPeriodEnd(Session& s, int r);
// Start or end of period r of last year. r of 0 or 14 and above means period 12. Today as above.
platform::Date LastYearPeriodStart(Session& s, int r);
platform::Date LastYearPeriodEnd(Session& s, int r);

// The trimmed name of period r (1..13), or "" when there is none.
std::string PeriodNameOf(Session& s, int r);

// Opens the parameter file with the session's company and version code, reads CurrentPeriod and closes the
// file again; -1 when the file cannot be opened.
int16_t GetCurrentPeriod(Session& s);

}  // namespace tallyx::pastel
