// The journal import engine: adds journal lines to one unposted Pastel batch (one entry type, one user) and,
// for lines on open-item customers and suppliers, the open items that go with them, so that Pastel sees the
// batch as if it had been keyed in. It never posts. The caller opens the files in the session's slots and the
// batch in its batch slot, and runs every AddLine of an import inside one record-manager transaction.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "pastel/batch_lines.h"
#include "pastel/session.h"
#include "platform/date.h"

namespace tallyx::writeback {

// One journal line as the window hands it over.
struct TJournalImport {
  int16_t Period = 0;     // 101 to 113 mean 1 to 13; 0 means 12
  std::string TransDate;  // in the short date format; today's date when it is no date
  std::string LineType;   // "G", "D" or "C"
  std::string Account;
  std::string Reference;
  std::string Description;
  double Amount = 0;
  int16_t TaxType = 0;
  double TaxAmount = 0;  // 0: worked out from TaxType
  std::string ProjectCode;
  std::string Contra;
  double ExchangeRate = 0;  // 0: the rate of the account's currency on the line date
  int16_t DiscountTaxType = 0;
};

inline constexpr int kCheckFailed = 999;
// The most lines one batch file holds.
inline constexpr int kMaxBatchLines = 2000;

class TPastelJrnlImport {
 public:
  explicit TPastelJrnlImport(pastel::Session& session) : session_(session) {}

  // Set by the caller before CreateBatchFile.
  std::string PastelAppFolder;
  int UserID = 0;
  int EntryType = 0;
  // Without Pastel's template, create the empty batch through the record manager (the command line's
  // choice); the window always copies the template.
  bool CreateWithoutTemplate = false;

  std::string BatchFileName;  // full path, empty until CreateBatchFile succeeded
  int BankIndex = 0;
  int ErrorCode = 0;
  std::string ErrorMessage;

  // Uses the batch file of the entry type and user when it exists, else makes it from the template (through
  // a temporary file in the data folder, linked into place only when complete).
  void CreateBatchFile();
  // Adds one line to the batch open in the session's batch slot; ErrorCode and ErrorMessage tell the outcome.
  void AddLine(const TJournalImport& line);

  // "ACCBTN" + entry type + "." + user in three digits.
  static std::string BatchName(int entry_type, int user);
  // The temporary name a new batch file is made under, in the data folder; no data set uses it.
  static constexpr char kStagingName[] = "~tallyx-batch.tmp";

  // The bank whose cash-book entry type is `entry_type` (or one less), 1 to 30, or 0. Empty bank slots (entry
  // type 0) match nothing. Reads the GL parameter record in its slot.
  int BankOf(int entry_type);
  // The rate of currency `currency` on `date`: 1.0 for the home currency, without the currency file, or
  // when the currency is not found.
  double RateOf(int currency, const platform::Date& date);
  // The tax of type `tax_type` on `amount`, 0 when the type has no rate.
  double TaxOn(int tax_type, double amount);
  // The tax of `amount` at a rate in hundredths of a percent, rounded as Pastel rounds it.
  static double TaxAtRate(int rate_hundredths, double amount);

 private:
  struct Currency {
    bool found = false;
    int rate_method = 0;
    std::array<double, 13> rates{};
  };
  enum class Direction { kToForeign, kToHome };
  // The currency of a line's account, and whether its open items are kept.
  struct LineAccount {
    int currency = 0;
    bool open_item = false;
  };

  void Fail(int code, std::string message);
  // Reads the parameter records once per engine: they do not change during an import.
  void Prepare();
  const Currency& CurrencyOf(int number);
  double Convert(int currency, Direction direction, double rate, double value);
  // The stages of AddLine. The account (cut to its width) and the project looked up; false, with the
  // failure set, when one is not valid.
  bool LookUpAccount(TJournalImport& line, LineAccount& account);
  // The batch record of the line, with the amounts worked out in the currencies of the account and the bank.
  pastel::BatchLineRecord BatchRecord(const TJournalImport& line, const LineAccount& account, int32_t line_number);
  // The open item that goes with a line on an open-item account.
  pastel::TOpenItemTrans OpenItemOf(const TJournalImport& line, const pastel::BatchLineRecord& record) const;

  pastel::Session& session_;
  bool prepared_ = false;
  bool have_gl_parameters_ = false;
  int decimals_ = 2;
  std::map<int, Currency> currencies_;
};

}  // namespace tallyx::writeback
