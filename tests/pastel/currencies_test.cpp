/*
 * Checks the currency accessors and the currency-symbol lookup against a small company built for
 * one version code at a time. Build writes currency number 2 and a GL parameter record whose home
 * symbol is "R", then points the shared session at the new directory. Each test opens files
 * through a FileGuard, positions the currency buffer with FindCurrency, and reads it through
 * Accfcurr or CurrencySymbol.
 */
#include "pastel/currencies.h"

#include <gtest/gtest.h>

#include "btrieve/engine.h"
#include "pastel/openers.h"
#include "support/fixture.h"

namespace tallyx::pastel {
namespace {

using nlohmann::json;
using testing::DataSetFixture;

class CurrenciesTest : public ::testing::Test {
 protected:
  // Must run before any file is opened, because opening uses the session's version and company
  // path; replacing data_ destroys the previous version's directory fixture.
  void Build(int16_t version) {
    // The separators are given as character codes 44 and 46 and read back as ',' and '.';
    // RateLastYear is padded so that its thirteenth element holds 17.0.
    json currencies = {{{"CurrencyNo", 2},
                        {"Description", "US Dollar"},
                        {"RateThisYear", {18.25, 18.5}},
                        {"RateLastYear", json::array({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 17.0})},
                        {"VarianceAccount", "390000"},
                        {"VariancePct", 1.5},
                        {"ThousandSeparator", 44},
                        {"DecimalSeparator", 46},
                        {"Symbol", "$"},
                        {"EuCode", "US"},
                        {"RateMethod", 1}}};
    json parameters = testing::ParameterRecord();
    parameters["HomeCurrencySymbol"] = "R";
    data_ = std::make_unique<DataSetFixture>(
        DataSetFixture::Company(version, {{"accfcurr.dat", currencies}, {"accprmgl.dat", {parameters}}}));
    session_.version = version;
    session_.company_path = data_->dir();
  }

  Session session_{&btrieve::EngineBtrCall};
  std::unique_ptr<DataSetFixture> data_;
};

TEST_F(CurrenciesTest, AccessorsInEachLayout) {
  // Versions 1, 3 and 4 give the variance account three different widths, and the symbol after it
  // moves with them.
  for (int16_t version : {1, 3, 4}) {
    SCOPED_TRACE(version);
    Build(version);
    FileGuard files(session_);
    ASSERT_TRUE(files.Open(FileId::kAccfcurr));
    PastelFile* accfcurr = session_.Loaded(FileId::kAccfcurr);
    ASSERT_EQ(FindCurrency(accfcurr, 2), 0);
    const Accfcurr c(*accfcurr);
    EXPECT_EQ(c.CurrencyNo(), 2);
    EXPECT_EQ(c.Description(), "US Dollar");
    // The index is 1-based: element 2 is the second listed rate, 18.5.
    EXPECT_EQ(c.RateThisYear(2), 18.5);
    EXPECT_EQ(c.RateLastYear(13), 17.0);
    EXPECT_EQ(c.VarianceAccount(), "390000");
    EXPECT_EQ(c.VariancePct(), 1.5);
    EXPECT_EQ(c.ThousandSeparator(), ',');
    EXPECT_EQ(c.DecimalSeparator(), '.');
    EXPECT_EQ(c.Symbol(), "$");
    EXPECT_EQ(c.EuCode(), "US");
    EXPECT_EQ(c.RateMethod(), 1);
    // The symbol's documented place moves with the variance account's width.
    const int symbol_at = version == 1 ? 246 : version <= 3 ? 248 : 247;
    EXPECT_EQ(accfcurr->Record()[static_cast<size_t>(symbol_at)], '$');
  }
}

TEST_F(CurrenciesTest, Symbols) {
  Build(20);
  FileGuard files(session_);
  ASSERT_TRUE(files.Open(FileId::kAccfcurr));
  PastelFile* accfcurr = session_.Loaded(FileId::kAccfcurr);
  // Home currency: nothing to read while the GL parameter file is not open.
  EXPECT_EQ(CurrencySymbol(session_.Loaded(FileId::kAccprmgl), accfcurr, 0), "");
  ASSERT_TRUE(files.Open(FileId::kAccprmgl));
  PastelFile* accprmgl = session_.Loaded(FileId::kAccprmgl);
  // With the parameter file open, number 0 reads the home symbol "R", and 99 yields the euro sign
  // although the company has no currency 99.
  EXPECT_EQ(CurrencySymbol(accprmgl, accfcurr, 0), "R");
  EXPECT_EQ(CurrencySymbol(accprmgl, accfcurr, 99), "\u20ac");
  EXPECT_EQ(CurrencySymbol(accprmgl, accfcurr, 2), "$");
  // An unknown number and a null currency file both yield an empty symbol.
  EXPECT_EQ(CurrencySymbol(accprmgl, accfcurr, 5), "");
  EXPECT_EQ(CurrencySymbol(accprmgl, nullptr, 2), "");
  // Numbers outside 16 bits find nothing, and leave nothing readable behind.
  ASSERT_EQ(FindCurrency(accfcurr, 2), 0);
  // 65538 is not cut to 2: the lookup fails, and the buffer, which still holds the US Dollar
  // record, reads as empty.
  EXPECT_EQ(FindCurrency(accfcurr, 2 + 65536), btrieve::status::kKeyNotFound);
  EXPECT_EQ(Accfcurr(*accfcurr).Description(), "");
  EXPECT_EQ(CurrencySymbol(accprmgl, accfcurr, 2 + 65536), "");
}

}  // namespace
}  // namespace tallyx::pastel
