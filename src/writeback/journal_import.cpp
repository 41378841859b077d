// The journal import engine; see journal_import.h.
#include "writeback/journal_import.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "pastel/batch_lines.h"
#include "pastel/calendar.h"
#include "pastel/create_file.h"
#include "pastel/currencies.h"
#include "pastel/customers.h"
#include "pastel/file_table.h"
#include "pastel/gl.h"
#include "pastel/gl_parameters.h"
#include "pastel/inventory.h"
#include "platform/atomic_file.h"
#include "platform/number_format.h"
#include "platform/path.h"
#include "platform/short_date.h"
#include "platform/text.h"

namespace tallyx::writeback {
namespace {

using pastel::FileId;

// Returns the file loaded in the slot only when it is also open. Callers can then treat "not
// loaded" and "loaded but closed" alike with one null check.
pastel::PastelFile* OpenSlot(pastel::Session& s, FileId id) {
  pastel::PastelFile* file = s.Loaded(id);
  return file && file->IsOpen ? file : nullptr;
}

// Pads on the left with zeros up to `width` and keeps longer numbers whole. For example, (7, 3)
// gives "007" and (1234, 3) gives "1234".
std::string ZeroPadded(int value, size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

// The open-item number: the digits of the user, the entry type (two places) and the line (five places),
// read as one number; 0 when that is no 32-bit number.
int32_t OpenItemNumber(int user, int entry_type, int line) {
  const std::string digits = std::to_string(user) + ZeroPadded(entry_type, 2) + ZeroPadded(line, 5);
  char* end = nullptr;
  const long long value = std::strtoll(digits.c_str(), &end, 10);
  // Returns 0 when strtoll stopped before the end of the digits, or when the value does not fit in
  // 32 bits.
  if (*end != '\0' || value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min())
    return 0;
  return static_cast<int32_t>(value);
}

// Cuts the text to `width` characters, then pads it with spaces until its length in CP-1252 bytes
// reaches `width`. For example, "Café" at width 8 measures 4 bytes and gets 4 spaces.
std::string Padded(std::string_view text, size_t width) {
  std::string cut = pastel::FirstCharacters(text, width);
  const size_t length = platform::Utf8ToCp1252(cut).size();
  if (length < width) cut.append(width - length, ' ');
  return cut;
}

}  // namespace

std::string TPastelJrnlImport::BatchName(int entry_type, int user) {
  // The entry type is not padded and the user is padded to three digits: (5, 7) gives
  // "ACCBTN5.007" and (12, 7) gives "ACCBTN12.007".
  return "ACCBTN" + std::to_string(entry_type) + "." + ZeroPadded(user, 3);
}

// Sets only the error fields. AddLine clears them at its start, so a code of 0 afterwards means
// the line went in.
void TPastelJrnlImport::Fail(int code, std::string message) {
  ErrorCode = code;
  ErrorMessage = std::move(message);
}

void TPastelJrnlImport::CreateBatchFile() {
  // Clearing the name first means that every failure path leaves BatchFileName empty, and AddLine
  // refuses to run while it is empty.
  BatchFileName.clear();
  const std::string folder = platform::NormaliseCompanyPath(session_.company_path);
  const std::string name = BatchName(EntryType, UserID);
  const std::string staging = folder + kStagingName;
  // A temporary file left by a run that was killed is of no use to anyone.
  platform::RemoveFile(staging);
  // A batch file that already exists for this entry type and user is reused as it stands. AddLine
  // then appends after its existing lines.
  std::string path = platform::FindFileInDirectory(folder, name);
  if (platform::FileExists(path)) {
    BatchFileName = path;
    return;
  }
  path = folder + name;
  bool made = false;
  const std::string app = platform::NormaliseCompanyPath(PastelAppFolder);
  // When an application folder is set, the template path is taken. CreateWithoutTemplate is
  // consulted only when that folder is blank.
  if (!app.empty()) {
    const std::string template_path = platform::FindFileInDirectory(app, pastel::kBatchTemplateName);
    // A missing template makes `made` false. The copy builds the file under the staging name and
    // only then puts it at `path`.
    made = platform::FileExists(template_path) && platform::CopyFileAtomically(template_path, staging, path);
  } else if (CreateWithoutTemplate) {
    // A CreateFile status of 0 means the empty file was made under the staging name.
    // PublishNoOverwrite must then move it to `path`, otherwise the branch counts as failed.
    made = pastel::CreateFile(session_.btrcall(), staging,
                              pastel::LayoutOf(FileId::kBatch).Definition(session_.version)) == 0 &&
           platform::PublishNoOverwrite(staging, path);
    if (!made) platform::RemoveFile(staging);
  }
  // On failure BatchFileName stays empty and the code is kCheckFailed.
  if (!made) {
    Fail(kCheckFailed, "Failed to create Pastel journal batch file");
    return;
  }
  BatchFileName = path;
}

void TPastelJrnlImport::Prepare() {
  // prepared_ is set before any read, so a parameter record that fails to read is not retried. The
  // later lookups keep the defaults instead: no GL parameters and 2 decimals.
  if (prepared_) return;
  prepared_ = true;
  if (pastel::PastelFile* prmgl = OpenSlot(session_, FileId::kAccprmgl)) {
    prmgl->SetKeyNumber(0);
    // Later readers (BankOf, RateOf, BatchRecord) build Accprmgl from this slot's current record.
    // They rely on the record that GetFirst left there.
    have_gl_parameters_ = prmgl->GetFirst() == 0;
  }
  // Only the read matters here: TaxOn later reads the tax record from this slot. The status is
  // ignored.
  if (pastel::PastelFile* prmtx = OpenSlot(session_, FileId::kAccprmtx)) pastel::ReadParameterRecord(prmtx);
  if (pastel::PastelFile* prmst = OpenSlot(session_, FileId::kAccprmst)) {
    if (pastel::ReadParameterRecord(prmst) == 0) {
      const int decimals = pastel::Accprmst(*prmst).DecimalPlaces(1);
      // A decimal count outside 0 to 6 falls back to 2, as does an unread record through the
      // member's default. Convert rounds every converted amount to this count.
      decimals_ = decimals >= 0 && decimals <= 6 ? decimals : 2;
    }
  }
}

int TPastelJrnlImport::BankOf(int entry_type) {
  Prepare();
  const pastel::PastelFile* prmgl = have_gl_parameters_ ? session_.Loaded(FileId::kAccprmgl) : nullptr;
  if (!prmgl) return 0;
  const pastel::Accprmgl parameters(*prmgl);
  // Bank slots are scanned from 1 upward and the first match wins. For example, a bank with entry
  // type 20 matches lines of type 20 and 21.
  for (int i = 1; i <= pastel::kBankSlots; ++i) {
    const int bank_type = parameters.BankEntryType(i);
    if (bank_type != 0 && (entry_type == bank_type || entry_type == bank_type + 1)) return i;
  }
  return 0;
}

const TPastelJrnlImport::Currency& TPastelJrnlImport::CurrencyOf(int number) {
  // Each currency number is looked up in the currency file at most once per engine, and misses are
  // cached too (found false). The returned reference stays valid because std::map nodes do not
  // move on later inserts.
  const auto found = currencies_.find(number);
  if (found != currencies_.end()) return found->second;
  Currency currency;
  // A number of 0 or below, or a closed currency file, caches a not-found entry without any read.
  if (pastel::PastelFile* file = OpenSlot(session_, FileId::kAccfcurr); file && number > 0) {
    if (pastel::FindCurrency(file, number) == 0) {
      const pastel::Accfcurr record(*file);
      currency.found = true;
      currency.rate_method = record.RateMethod();
      // The 13 period rates are stored at indexes 0 to 12, so period p is rates[p - 1].
      for (int r = 1; r <= 13; ++r) currency.rates[static_cast<size_t>(r - 1)] = record.RateThisYear(r);
    }
  }
  return currencies_.emplace(number, currency).first->second;
}

double TPastelJrnlImport::RateOf(int currency, const platform::Date& date) {
  Prepare();
  if (currency == 0 || !OpenSlot(session_, FileId::kAccfcurr)) return 1.0;
  const Currency& record = CurrencyOf(currency);
  if (!record.found) return 1.0;
  const pastel::PastelFile* prmgl = have_gl_parameters_ ? session_.Loaded(FileId::kAccprmgl) : nullptr;
  // The period comes from the GL parameter calendar. Without GL parameters, or with a result
  // outside 1 to 13, the rate of period 1 is used.
  int period = prmgl ? pastel::PeriodOfDateIn(*prmgl, date) : 0;
  if (period < 1 || period > 13) period = 1;
  return record.rates[static_cast<size_t>(period - 1)];
}

double TPastelJrnlImport::TaxAtRate(int rate_hundredths, double amount) {
  double rate = platform::RoundHalfAwayFromZero(rate_hundredths / 100.0, 2);
  rate = platform::RoundHalfAwayFromZero(rate, 2);
  if (rate == 0) return 0;
  // The tax is worked on the absolute amount and its sign is put back at the end, so rounding is
  // the same for debits and credits. Rounding in steps can differ from a single rounding. For
  // example, 0.1249 becomes 0.125 at three places and then 0.13, where direct rounding to two
  // places gives 0.12.
  double tax = platform::RoundHalfAwayFromZero(rate * std::fabs(amount) / 100.0, 4);
  tax = platform::RoundHalfAwayFromZero(tax, 3);
  tax = platform::RoundHalfAwayFromZero(tax, 2);
  return amount < 0 ? -tax : tax;
}

double TPastelJrnlImport::TaxOn(int tax_type, double amount) {
  Prepare();
  const pastel::PastelFile* prmtx = OpenSlot(session_, FileId::kAccprmtx);
  // Returns 0 without the tax file or for a type outside 1 to 99, which includes type 0.
  if (!prmtx || tax_type < 1 || tax_type > 99) return 0;
  return TaxAtRate(pastel::TaxRate(*prmtx, tax_type), amount);
}

double TPastelJrnlImport::Convert(int currency, Direction direction, double rate, double value) {
  // The home currency (0) and negative numbers return the value unchanged and unrounded. A rate of
  // 0 is treated as 1.
  if (currency <= 0) return value;
  const double k = rate == 0 ? 1.0 : rate;
  const Currency& record = CurrencyOf(currency);
  // A non-zero rate method multiplies when going to foreign and divides when going home; otherwise
  // the reverse. With value 100 and rate 2, to-foreign gives 200 when the method is non-zero and
  // 50 when it is 0. The result is rounded to decimals_.
  const bool home_per_foreign = record.found && record.rate_method != 0;
  double result;
  if (direction == Direction::kToForeign) {
    result = home_per_foreign ? value * k : value / k;
  } else {
    result = home_per_foreign ? value / k : value * k;
  }
  return platform::RoundHalfAwayFromZero(result, decimals_);
}

bool TPastelJrnlImport::LookUpAccount(TJournalImport& line, LineAccount& account) {
  // Customer and supplier codes are cut to 6 characters and GL codes to 7, and the cut code is
  // written back into `line`, so the batch record carries it. Only D and C lines fill `account`. G
  // lines and any other type keep currency 0 and no open item.
  if (line.LineType == "D") {
    line.Account = pastel::FirstCharacters(line.Account, 6);
    pastel::PastelFile* accmasd = OpenSlot(session_, FileId::kAccmasd);
    if (pastel::FindCustomer(accmasd, line.Account) != 0) {
      Fail(kCheckFailed, "Customer code " + line.Account + " is not valid");
      return false;
    }
    const pastel::Accmasd customer(*accmasd);
    // The successful lookup left the customer's record in the slot, and Accmasd reads its currency
    // and open-item flag from there.
    account = {customer.CurrencyNo(), customer.OpenItem()};
  } else if (line.LineType == "C") {
    line.Account = pastel::FirstCharacters(line.Account, 6);
    pastel::PastelFile* accmasc = OpenSlot(session_, FileId::kAccmasc);
    if (pastel::FindSupplier(accmasc, line.Account) != 0) {
      Fail(kCheckFailed, "Supplier code " + line.Account + " is not valid");
      return false;
    }
    const pastel::Accmasc supplier(*accmasc);
    account = {supplier.CurrencyNo(), supplier.OpenItem()};
  } else if (line.LineType == "G") {
    line.Account = pastel::FirstCharacters(line.Account, 7);
    if (pastel::FindAccount(OpenSlot(session_, FileId::kAccmas), line.Account) != 0) {
      Fail(kCheckFailed, "General Ledger code " + line.Account + " is not valid");
      return false;
    }
  }
  // The project code is checked for every line type, but only when it is not blank.
  if (!platform::IsBlankText(line.ProjectCode) &&
      pastel::FindJobCode(OpenSlot(session_, FileId::kAccjcode), line.ProjectCode) != 0) {
    Fail(kCheckFailed, "Project code " + line.ProjectCode + " is not valid");
    return false;
  }
  return true;
}

pastel::BatchLineRecord TPastelJrnlImport::BatchRecord(const TJournalImport& line, const LineAccount& account,
                                                       int32_t line_number) {
  // Amounts are derived in order: rate, then tax, then conversions, because each step uses the one
  // before. Without a bank, bank_currency is 0 and Convert returns the tax unchanged as bank_tax.
  const pastel::PastelFile* prmgl = have_gl_parameters_ ? session_.Loaded(FileId::kAccprmgl) : nullptr;
  const int bank_currency = BankIndex != 0 && prmgl ? pastel::Accprmgl(*prmgl).BankCurrency(BankIndex) : 0;
  const int currency = account.currency;
  pastel::BatchLineRecord record;
  record.line_number = line_number;
  record.discount_tax_type = line.DiscountTaxType;
  record.line_type = line.LineType;
  record.account = line.Account;
  record.currency = static_cast<int16_t>(currency);
  record.period = line.Period;
  // A date that does not parse falls back to today's date from the session clock.
  record.date = platform::ParseShortDate(line.TransDate).value_or(session_.clock.Today());
  record.entry_type = static_cast<int16_t>(EntryType);
  record.reference = line.Reference;
  record.project = line.ProjectCode;
  // A line rate of 0 asks for the account currency's rate on the line date, and the home currency
  // gives 1.0.
  record.exchange_rate = line.ExchangeRate != 0 ? line.ExchangeRate : RateOf(currency, record.date);
  record.bank_rate = bank_currency != 0 ? RateOf(bank_currency, record.date) : 1.0;
  // A tax amount of 0 is worked out from the tax type on line.Amount as given, before any
  // cash-book conversion.
  record.tax_amount = line.TaxAmount != 0 ? line.TaxAmount : TaxOn(line.TaxType, line.Amount);
  record.foreign_tax = Convert(currency, Direction::kToForeign, record.exchange_rate, record.tax_amount);
  record.bank_tax = Convert(bank_currency, Direction::kToForeign, record.bank_rate, record.tax_amount);
  record.foreign_amount =
      currency != 0 ? Convert(currency, Direction::kToForeign, record.exchange_rate, line.Amount) : line.Amount;
  record.bank_amount =
      BankIndex != 0 ? Convert(bank_currency, Direction::kToForeign, record.bank_rate, line.Amount) : 0;
  record.amount = line.Amount;
  // Worked example: account currency rate 2 with method 0 and line amount 100. A cash-book line
  // stores amount 200 (home) and foreign 100. Any other line stores amount 100 and foreign 50.
  if (BankIndex != 0) {
    // A cash-book line is keyed in the account's currency.
    record.amount = Convert(currency, Direction::kToHome, record.exchange_rate, line.Amount);
    record.foreign_amount = line.Amount;
  }
  record.bank_index = static_cast<int16_t>(BankIndex);
  record.description = line.Description;
  record.tax_type = line.TaxType;
  record.user = UserID;
  if (BankIndex != 0) {
    // The contra of a cash-book line is the bank's own account. Without GL parameters or a bank
    // account it is "0000000".
    const std::optional<std::string> bank_account =
        prmgl ? pastel::Accprmgl(*prmgl).BankAccount(BankIndex) : std::nullopt;
    record.contra = bank_account.value_or("0000000");
  } else {
    record.contra = line.Contra;
  }
  // Open-item lines get a number built from user, entry type and line number. It is 0 when that
  // number does not fit in 32 bits.
  if (account.open_item) record.open_item_no = OpenItemNumber(UserID, EntryType, record.line_number);
  return record;
}

pastel::TOpenItemTrans TPastelJrnlImport::OpenItemOf(const TJournalImport& line,
                                                     const pastel::BatchLineRecord& record) const {
  const int16_t version = session_.version;
  const bool customer = line.LineType == "D";
  pastel::TOpenItemTrans item;
  item.Ledger = line.LineType;
  // Customers take transaction type 1 for positive amounts and suppliers for negative ones; all
  // other amounts, including 0, take type 5.
  item.TransType = customer ? (record.amount > 0 ? 1 : 5) : (record.amount < 0 ? 1 : 5);
  item.Account = line.Account;
  const std::string stored_reference = Padded(line.Reference, 8);
  // The reference is cut and padded to 8 bytes. Data of version 7 and below stores it as is; later
  // versions trim it and pass it through PadLeft to 25.
  item.Reference = version <= 7 ? stored_reference : pastel::PadLeft(platform::TrimBlanks(stored_reference), 25);
  if (item.TransType == 1) {
    // Only type 1 items carry an allocation reference. Supplier items in versions 8 and 9 use the
    // 8-byte form and all others use Reference.
    item.AllocRef = !customer && (version == 8 || version == 9) ? stored_reference : item.Reference;
  }
  item.OpenItemNo = record.open_item_no;
  item.Period = line.Period;
  item.TransDate = record.date;
  item.EntryType = static_cast<int16_t>(EntryType);
  item.Amount = record.amount;
  item.TaxAmount = record.tax_amount;
  item.ForeignAmount = record.foreign_amount;
  item.ForeignTax = record.foreign_tax;
  item.TaxType = line.TaxType;
  item.Description = line.Description;
  return item;
}

void TPastelJrnlImport::AddLine(const TJournalImport& input) {
  // The error fields are cleared first, so a code of 0 after the call means success.
  ErrorCode = 0;
  ErrorMessage.clear();
  TJournalImport line = input;
  // Periods are normalised before any check: 105 becomes 5, and 0 becomes 12.
  if (line.Period > 100) line.Period = static_cast<int16_t>(line.Period - 100);
  if (line.Period == 0) line.Period = 12;
  if (platform::IsBlankText(BatchFileName)) return Fail(kCheckFailed, "Batch number file number has not be initiated");
  pastel::PastelFile* batch = session_.batch.get();
  if (!batch || !batch->IsOpen) return Fail(kCheckFailed, "Batch file has not been opened");
  Prepare();
  const int16_t version = session_.version;
  BankIndex = BankOf(EntryType);
  LineAccount account;
  if (!LookUpAccount(line, account)) return;

  int32_t count = 0;
  if (const int16_t status = batch->CountRecords(&count); status != 0) {
    return Fail(status, "ERROR: Reading the number of batch records. Pervasive code " + std::to_string(status));
  }
  const pastel::BatchLineRecord record = BatchRecord(line, account, count + 1);
  const auto buffer = batch->Record();
  // Zeroing the buffer means fields that FillBatchLine does not set are 0, and no bytes of the
  // previously read record are left behind.
  std::fill(buffer.begin(), buffer.end(), 0);
  pastel::FillBatchLine(buffer, version, record);
  batch->SetKeyNumber(0);
  // The record length is that of the data set's version, because the layout differs between
  // versions.
  batch->SetDataLength(static_cast<int16_t>(pastel::LayoutOf(FileId::kBatch).RecordLengthOf(version)));
  if (const int16_t status = batch->Insert(); status != 0) {
    return Fail(status, "ERROR: Inserting batch record. Pervasive code " + std::to_string(status));
  }
  // Accounts without open items stop here. G lines always do, because LookUpAccount never sets
  // open_item for them.
  if (!account.open_item) return;
  pastel::PastelFile* accoi = OpenSlot(session_, FileId::kAccoi);
  // The batch line is already inserted at this point. Only the caller's transaction keeps the line
  // and its open item together.
  if (!accoi) return Fail(kCheckFailed, "ERRROR: Inserting Open item record. Pervasive code 3");
  const auto oi = accoi->Record();
  std::fill(oi.begin(), oi.end(), 0);
  pastel::FillOpenItem(oi, version, OpenItemOf(line, record));
  accoi->SetKeyNumber(0);
  accoi->SetDataLength(static_cast<int16_t>(pastel::LayoutOf(FileId::kAccoi).RecordLengthOf(version)));
  if (const int16_t status = accoi->Insert(); status != 0) {
    Fail(status, "ERRROR: Inserting Open item record. Pervasive code " + std::to_string(status));
  }
}

}  // namespace tallyx::writeback
