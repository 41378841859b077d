/*
 * Tests the period functions against a parameter file built from the company fixture. It sets
 * DefaultPeriod, gives twelve monthly last-year starts from 2023-03-01 and names two periods. This
 * year's period 1 starts on 2024-03-01. The clock is fixed at 2030-06-15, so a fallback to today
 * can be recognised. Open must run before the calls, because the FileGuard keeps the parameter
 * file loaded; resetting the guard closes it.
 */
#include "pastel/calendar.h"

#include <gtest/gtest.h>

#include "btrieve/engine.h"
#include "pastel/date4.h"
#include "pastel/openers.h"
#include "platform/clock.h"
#include "support/fixture.h"

namespace tallyx::pastel {
namespace {

using platform::Date;
using testing::DataSetFixture;

class CalendarTest : public ::testing::Test {
 protected:
  void Open(int default_period, int version = 20) {
    auto d = DataSetFixture::Company(version);
    d["files"]["accprmgl.dat"][0]["DefaultPeriod"] = default_period;
    d["files"]["accprmgl.dat"][0]["LastYearStart"] = {"2023-03-01", "2023-04-01", "2023-05-01", "2023-06-01",
                                                      "2023-07-01", "2023-08-01", "2023-09-01", "2023-10-01",
                                                      "2023-11-01", "2023-12-01", "2024-01-01", "2024-02-01"};
    d["files"]["accprmgl.dat"][0]["PeriodName"] = {"March", "April"};
    data_ = std::make_unique<DataSetFixture>(d);
    // With the clock fixed, any result of 2030-06-15 can only come from the fallback to today.
    session_.clock.Fix(platform::DateTime{Date{2030, 6, 15}});
    session_.company_path = data_->dir();
    session_.version = static_cast<int16_t>(version);
    // The parameter file stays loaded for as long as guard_ exists.
    guard_ = std::make_unique<FileGuard>(session_);
    ASSERT_TRUE(guard_->Open(FileId::kAccprmgl));
  }

  std::unique_ptr<DataSetFixture> data_;
  Session session_{&btrieve::EngineBtrCall};
  std::unique_ptr<FileGuard> guard_;
};

TEST_F(CalendarTest, PeriodOfDateCapsAtTheDefaultPeriod) {
  Open(12);
  struct Case {
    Date date;
    int period;
  } cases[] = {
      {{2024, 3, 1}, 1},   {{2024, 3, 31}, 1},  {{2024, 4, 1}, 2},
      {{2025, 2, 28}, 12}, {{2024, 2, 29}, 12},  // before period 1
      {{2025, 3, 1}, 12},                        // after the last period
      {{2023, 7, 15}, 12},                       // last year's periods are not searched
  };
  for (const Case& c : cases) EXPECT_EQ(PeriodOfDate(session_, c.date), c.period) << c.date.ToIso();
}

TEST_F(CalendarTest, DefaultPeriodBelowTheDate) {
  Open(6);
  // 2024-11-15 falls in period 9, above the default of 6, so 6 is returned. A date in period 2
  // stays 2.
  EXPECT_EQ(PeriodOfDate(session_, {2024, 11, 15}), 6);  // period 9
  EXPECT_EQ(PeriodOfDate(session_, {2024, 4, 15}), 2);
}

TEST_F(CalendarTest, OutOfRangeDefaultPeriodReadsNoTable) {
  // When the stored default is out of range there is no cap, so 2026-01-01 comes out as period 13.
  for (int stored : {0, -3, 14, 32000}) {
    Open(stored);
    EXPECT_EQ(PeriodOfDate(session_, {2024, 4, 15}), 2) << stored;
    EXPECT_EQ(PeriodOfDate(session_, {2026, 1, 1}), 13) << stored;
    EXPECT_EQ(ThisYearPeriodStart(session_, 0), kNeutralDate) << stored;  // period 13 of a 12-period year
    // Reset before the next Open, since make_unique there would otherwise build the new guard
    // while the old one still holds the file.
    guard_.reset();
  }
}

TEST_F(CalendarTest, PeriodDatesFallBackDifferently) {
  Open(6);
  EXPECT_EQ(ThisYearPeriodStart(session_, 3), (Date{2024, 5, 1}));
  EXPECT_EQ(ThisYearPeriodEnd(session_, 12), (Date{2025, 2, 28}));
  // For an out-of-range period, this year falls back to the default period 6 (2024-08-01) and last
  // year falls back to period 12 (2024-02-01).
  for (int r : {0, 14, -1}) {
    EXPECT_EQ(ThisYearPeriodStart(session_, r), (Date{2024, 8, 1})) << r;  // DefaultPeriod 6
    EXPECT_EQ(LastYearPeriodStart(session_, r), (Date{2024, 2, 1})) << r;  // period 12
  }
  EXPECT_EQ(LastYearPeriodEnd(session_, 1), kNeutralDate);  // not stored in the fixture
  EXPECT_EQ(PeriodNameOf(session_, 2), "April");
  EXPECT_EQ(PeriodNameOf(session_, 14), "");
}

TEST_F(CalendarTest, WithoutARecordDatesAreToday) {
  Open(6);
  guard_.reset();  // parameter file closed: nothing to read
  // With no record to read, dates fall back to today, names to empty, and the period to 0.
  EXPECT_EQ(ThisYearPeriodStart(session_, 3), (Date{2030, 6, 15}));
  EXPECT_EQ(LastYearPeriodEnd(session_, 3), (Date{2030, 6, 15}));
  EXPECT_EQ(PeriodNameOf(session_, 1), "");
  EXPECT_EQ(PeriodOfDate(session_, {2024, 4, 15}), 0);
}

TEST_F(CalendarTest, CurrentPeriod) {
  Open(12);
  guard_.reset();  // it opens and closes the parameter file itself
  // The current period is read with the parameter file opened and closed by the call itself. It is
  // -1 when the company path does not exist.
  EXPECT_EQ(GetCurrentPeriod(session_), 4);
  EXPECT_EQ(session_.Loaded(FileId::kAccprmgl), nullptr);
  session_.company_path = "/no/such/company/";
  EXPECT_EQ(GetCurrentPeriod(session_), -1);
}

}  // namespace
}  // namespace tallyx::pastel
