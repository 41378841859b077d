// The account details pages of customers, suppliers and sales codes.
#include "functions/ledger_common.h"
#include "pastel/currencies.h"
#include "pastel/customers.h"
#include "pastel/gl.h"
#include "pastel/openers.h"
#include "pastel/price_lists.h"
#include "pastel/sales_codes.h"
#include "platform/text.h"
#include "views/details_parts.h"
#include "views/details_view.h"

namespace tallyx::views {

using dialogs::GridCell;
using pastel::FileId;
using pastel::PastelFile;

namespace {

// The per-period balances grid of customers and suppliers, in the account's currency.
template <typename Master>
dialogs::GridModel BalanceGrid(const Master& m, const char* this_caption, const char* last_caption,
                               double (Master::*this_year)(int) const, double (Master::*last_year)(int) const) {
  // The two balance columns are running totals in the account's currency, while the last two
  // columns hold each period's own figures, read through the member functions the caller passes.
  dialogs::GridModel grid = MakeGrid({"Per", "Balance This Year", "Balance Last Year", this_caption, last_caption});
  double last_total = 0;
  // Last year's thirteen periods add up to this year's opening balance, so this year's running
  // balance starts from them: last year summing to 100 and period 1 moving 20 shows 120 in row 1.
  for (int r = 1; r <= 13; ++r) last_total += m.ForeignLastYear(r);
  double this_balance = last_total, last_balance = 0, this_sum = 0, last_sum = 0;
  for (int r = 1; r <= 13; ++r) {
    this_balance += m.ForeignThisYear(r);
    last_balance += m.ForeignLastYear(r);
    const double t = (m.*this_year)(r), l = (m.*last_year)(r);
    this_sum += t;
    last_sum += l;
    grid.AddRow({Label(std::to_string(r)), Num(this_balance), Num(last_balance), NonZero(t), NonZero(l)});
  }
  // The total row repeats the running balances reached after period 13, beside the sums of the two
  // per-period columns.
  grid.AddRow({Label("Tot"), Num(this_balance), Num(last_balance), Num(this_sum), Num(last_sum)});
  return grid;
}

std::string CurrencyText(PastelFile* accfcurr, int number, const char* home) {
  // Currency 0 is the home currency and gets the caller's suffix, giving "0 - Home Currency".
  if (number == 0) return std::to_string(number) + home;
  std::string name;
  // A currency number that is not found still shows as "3 - ", with an empty name.
  if (pastel::FindCurrency(accfcurr, number) == 0) name = Trimmed(pastel::Accfcurr(*accfcurr).Description());
  return std::to_string(number) + " - " + name;
}

std::string NormalTerms(const PastelFile& accprmdc, int month_terms, int terms_days) {
  // MonthTerms 0 shows the account's own day count; any other value makes terms_days the argument
  // for looking up the parameter record's ageing days and terms kind.
  if (month_terms == 0) return std::to_string(terms_days) + " days";
  const pastel::Accprmdc p(accprmdc);
  // A terms_days of 0 reads as 30 without consulting the record; kind "I" counts from the invoice
  // date, anything else from the end of the period.
  const int days = terms_days == 0 ? 30 : p.AgeingDays(terms_days);
  return std::to_string(days) + " day(s)" +
         (p.TermsKind(terms_days) == "I" ? " from invoice date " : " from end of period ");
}

std::string EarlyTerms(const PastelFile& accprmdc, int settlement) {
  if (settlement == 0) return "<None>";
  const pastel::Accprmdc p(accprmdc);
  // The stored percentage is divided by 100 before formatting, so a stored 250 gives 2.5.
  return Fixed(p.SettlementPct(settlement) / 100.0, 2) + "% if paid in " +
         std::to_string(p.SettlementDaysOf(settlement)) + " days " +
         (p.SettlementKind(settlement) == "I" ? " from Invoice date " : " from end of period");
}

}  // namespace

// Adds the head, Contacts, Processing, Terms and User Defined sections and the SLBalance grid to
// page_; an unknown customer gets only a head with the account as typed and the not-found name.
void DetailsView::FillCustomer(const std::string& entry) {
  pastel::FileGuard files(session_);
  // Only the master file has to open; the results of the other opens are not checked, and later
  // lookups reach those files through Loaded, OrAbsent or the Find functions.
  if (!files.Open(FileId::kAccmasd)) return;
  for (FileId id : {FileId::kAccdeliv, FileId::kAccdcat, FileId::kAccsale, FileId::kAccfcurr, FileId::kAccprmdc,
                    FileId::kAccprmst}) {
    files.Open(id);
  }
  PastelFile* accmasd = session_.Loaded(FileId::kAccmasd);
  DetailSection head;
  head.items.push_back(Text("Account:", entry));
  // A nonzero result from FindCustomer means the code was not found.
  if (pastel::FindCustomer(accmasd, entry) != 0) {
    head.items.push_back(Text("Name:", kNotFound));
    page_.sections.push_back(std::move(head));
    return;
  }
  const pastel::Accmasd c(*accmasd);
  PastelFile* accprmdc = session_.Loaded(FileId::kAccprmdc);
  // Both parameter records are read before the sections are built, because the terms texts and the
  // user field captions come from accprmdc and the price list name from accprmst.
  pastel::ReadParameterRecord(accprmdc);
  PastelFile* accprmst = session_.Loaded(FileId::kAccprmst);
  pastel::ReadParameterRecord(accprmst);
  std::string category;
  // The category stays empty when its number is not found.
  if (PastelFile* accdcat = session_.Loaded(FileId::kAccdcat);
      pastel::FindCustomerCategory(accdcat, c.CategoryNo()) == 0) {
    category = Trimmed(functions::StoredText(*accdcat, "Description"));
  }
  head.items.push_back(Text("Name:", Trimmed(c.Name())));
  head.items.push_back(Check("Blocked", c.Blocked()));
  // Cash Account is always shown unchecked; the record is not consulted.
  head.items.push_back(Check("Cash Account", false));
  head.items.push_back(Text("Category:", category));
  page_.sections.push_back(std::move(head));

  PastelFile* accdeliv = session_.Loaded(FileId::kAccdeliv);
  // The delivery record is looked up by the account code with an empty second key; when it is
  // missing, d reads from PastelFile::Absent, so every contact and delivery field below comes from
  // there.
  const bool contact = pastel::FindDelivery(accdeliv, entry, "") == 0;
  const pastel::Accdeliv d(contact ? *accdeliv : PastelFile::Absent(FileId::kAccdeliv));
  DetailSection contacts{"Contacts", {}};
  for (int n = 1; n <= 5; ++n)
    contacts.items.push_back(Text("Postal Address " + std::to_string(n), Trimmed(c.PostalAddress(n))));
  for (int n = 1; n <= 5; ++n) {
    contacts.items.push_back(Text("Delivery Address " + std::to_string(n), Trimmed(d.DeliveryAddress(n))));
  }
  contacts.items.push_back(Text("Contact", Trimmed(d.Contact())));
  contacts.items.push_back(Text("Telephone", Trimmed(d.Telephone())));
  contacts.items.push_back(Text("Fax", Trimmed(d.Fax())));
  contacts.items.push_back(Text("Cellphone", Trimmed(d.Cellphone())));
  contacts.items.push_back(Text("Email", Trimmed(d.Email())));
  std::string salesman;
  const std::string sales_code = Trimmed(d.SalesCode());
  // The sales code name is looked up only when the delivery record names a non-blank code.
  if (!sales_code.empty() && pastel::FindSalesCode(session_.Loaded(FileId::kAccsale), sales_code) == 0) {
    salesman = Trimmed(pastel::Accsale(*session_.Loaded(FileId::kAccsale)).Name());
  }
  contacts.items.push_back(Text("Sales Code", sales_code));
  contacts.items.push_back(Text("Sales Code Name", salesman));
  page_.sections.push_back(std::move(contacts));

  DetailSection processing{"Processing", {}};
  processing.items.push_back(
      Text("Currency", CurrencyText(session_.Loaded(FileId::kAccfcurr), c.CurrencyNo(), " - Home Currency")));
  // A Choice shows the option at the given index, here 1 for Inclusive and 0 for Exclusive.
  processing.items.push_back(Choice("Prices", {"Exclusive", "Inclusive"}, c.PricesInclusive() ? 1 : 0));
  processing.items.push_back(Text("Country", Trimmed(c.CountryCode())));
  // TaxDefault is used unchanged as the index into the three options.
  processing.items.push_back(
      Choice("Default Tax", {"No tax type default", "Default tax type", "Force tax type"}, c.TaxDefault()));
  processing.items.push_back(Text("Tax Code", std::to_string(c.TaxType())));
  processing.items.push_back(Text("Tax Ref:", Trimmed(c.VatRef())));
  processing.items.push_back(Choice("Account Type", {"Balance Forward", "Open Item"}, c.OpenItem() ? 1 : 0));
  processing.items.push_back(Choice(
      "Documents Printing", {"Print Document", "Email Document", "Print and Email Document"}, c.DocumentDelivery()));
  processing.items.push_back(Text("Documents Contact", Trimmed(d.ContactDocs())));
  processing.items.push_back(Text("Documents Email", Trimmed(d.EmailDocs())));
  processing.items.push_back(
      Choice("Statements Printing",
             {"Print Statement", "Email Statement", "Print and Email Statement", "Dont't Print / Email Statement"},
             c.StatementDelivery()));
  processing.items.push_back(
      Choice("Messages", {"Print oldest Terms Message", "Print First Terms Message"}, c.StatementMessage()));
  processing.items.push_back(Text("Statements Contact", Trimmed(d.ContactStmt())));
  processing.items.push_back(Text("Statements Email", Trimmed(d.EmailStmt())));
  page_.sections.push_back(std::move(processing));

  DetailSection terms{"Terms", {}};
  // MonthTerms 0 shows as Monthly Terms and any other value as Day Based Terms, matching the
  // branch in NormalTerms.
  terms.items.push_back(Choice("Terms", {"Monthly Terms", "Day Based Terms"}, c.MonthTerms() == 0 ? 0 : 1));
  terms.items.push_back(
      Text("Normal Terms", NormalTerms(OrAbsent(accprmdc, FileId::kAccprmdc), c.MonthTerms(), c.TermsDays())));
  terms.items.push_back(Text("Early Terms", EarlyTerms(OrAbsent(accprmdc, FileId::kAccprmdc), c.SettlementTerms())));
  // The stored value is shifted by one: -1 selects "<NONE>", 0 selects "One period after terms"
  // and 4 selects "120 Days".
  terms.items.push_back(Choice("Interest From",
                               {"<NONE>", "One period after terms", "30 Days", "60 Days", "90 Days", "120 Days"},
                               c.InterestFrom() + 1));
  terms.items.push_back(
      Text("Price List", pastel::PriceListNameOf(OrAbsent(accprmst, FileId::kAccprmst), c.PriceList())));
  // The discount is stored like the settlement percentage, so a stored 1000 gives 10.
  terms.items.push_back(Text("Invoice Discount %", Fixed(c.DiscountPct() / 100.0, 2)));
  terms.items.push_back(Text("Freight Method", Trimmed(c.Freight())));
  terms.items.push_back(Text("Ship / Deliver", Trimmed(c.Ship())));
  terms.items.push_back(Text("Credit Limit", std::to_string(c.CreditLimit())));
  page_.sections.push_back(std::move(terms));

  DetailSection user{"User Defined", {}};
  // The captions of the five user fields come from the parameter record and the values from the
  // customer; suppliers take their captions from the same file.
  const pastel::Accprmdc p(OrAbsent(accprmdc, FileId::kAccprmdc));
  for (int n = 1; n <= 5; ++n) user.items.push_back(Text(Trimmed(p.UserFieldName(n)), Trimmed(c.UserField(n))));
  page_.sections.push_back(std::move(user));

  page_.grids.push_back({"SLBalance", "Balances",
                         BalanceGrid(c, "Sales This Year", "Sales Last Year", &pastel::Accmasd::SalesThisYear,
                                     &pastel::Accmasd::SalesLastYear)});
}

// Builds the same page as FillCustomer without category, cash account, delivery record or sales
// code, adding remittance delivery and the default contra account; the delivery addresses come
// from the supplier master itself.
void DetailsView::FillSupplier(const std::string& entry) {
  pastel::FileGuard files(session_);
  if (!files.Open(FileId::kAccmasc)) return;
  // The general ledger master is opened only to name the default contra account.
  for (FileId id : {FileId::kAccfcurr, FileId::kAccprmdc, FileId::kAccmas}) files.Open(id);
  PastelFile* accmasc = session_.Loaded(FileId::kAccmasc);
  DetailSection head;
  // A supplier that is not found shows the entry as typed; a supplier that is found shows its
  // stored code, trimmed.
  if (pastel::FindSupplier(accmasc, entry) != 0) {
    head.items.push_back(Text("Account:", entry));
    head.items.push_back(Text("Name:", kNotFound));
    page_.sections.push_back(std::move(head));
    return;
  }
  const pastel::Accmasc s(*accmasc);
  PastelFile* accprmdc = session_.Loaded(FileId::kAccprmdc);
  pastel::ReadParameterRecord(accprmdc);
  head.items.push_back(Text("Account:", Trimmed(s.SupplierCode())));
  head.items.push_back(Text("Name:", Trimmed(s.Name())));
  head.items.push_back(Check("Blocked", s.Blocked()));
  page_.sections.push_back(std::move(head));

  DetailSection contacts{"Contacts", {}};
  for (int n = 1; n <= 5; ++n)
    contacts.items.push_back(Text("Postal Address " + std::to_string(n), Trimmed(s.PostalAddress(n))));
  for (int n = 1; n <= 5; ++n) {
    contacts.items.push_back(Text("Delivery Address " + std::to_string(n), Trimmed(s.DeliveryAddress(n))));
  }
  contacts.items.push_back(Text("Contact", Trimmed(s.Contact())));
  contacts.items.push_back(Text("Telephone", Trimmed(s.Telephone())));
  contacts.items.push_back(Text("Fax", Trimmed(s.Fax())));
  contacts.items.push_back(Text("Cellphone", Trimmed(s.Cellphone())));
  contacts.items.push_back(Text("Email", Trimmed(s.Email())));
  page_.sections.push_back(std::move(contacts));

  DetailSection processing{"Processing", {}};
  processing.items.push_back(
      Text("Currency", CurrencyText(session_.Loaded(FileId::kAccfcurr), s.CurrencyNo(), " - Home Currency ")));
  processing.items.push_back(Choice("Prices", {"Exclusive", "Inclusive"}, s.PricesInclusive() ? 1 : 0));
  processing.items.push_back(Text("Country", Trimmed(s.CountryCode())));
  processing.items.push_back(
      Choice("Default Tax", {"No tax type default", "Default tax type", "Force tax type"}, s.TaxDefault()));
  processing.items.push_back(Text("Tax Code", std::to_string(s.TaxType())));
  processing.items.push_back(Text("Tax Ref:", Trimmed(s.VatRef())));
  processing.items.push_back(Choice("Account Type", {"Balance Forward", "Open Item"}, s.OpenItem() ? 1 : 0));
  processing.items.push_back(Choice(
      "Documents Printing", {"Print Document", "Email Document", "Print and Email Document"}, s.DocumentDelivery()));
  processing.items.push_back(Choice("Remittances Printing",
                                    {"Print Remittance", "Email Remittance", "Print and Email Remittance"},
                                    s.RemittanceDelivery()));
  // The contra account code is shown as stored, without trimming, and its name is looked up in the
  // ledger master.
  processing.items.push_back(Text("Default Contra Account: ", s.ContraAccount()));
  processing.items.push_back(
      Text("Default Contra Account Name", AccountDescription(session_.Loaded(FileId::kAccmas), s.ContraAccount())));
  page_.sections.push_back(std::move(processing));

  DetailSection terms{"Terms", {}};
  terms.items.push_back(Choice("Terms", {"Monthly Terms", "Day Based Terms"}, s.MonthTerms() == 0 ? 0 : 1));
  terms.items.push_back(
      Text("Normal Terms", NormalTerms(OrAbsent(accprmdc, FileId::kAccprmdc), s.MonthTerms(), s.TermsDays())));
  terms.items.push_back(Text("Early Terms", EarlyTerms(OrAbsent(accprmdc, FileId::kAccprmdc), s.SettlementTerms())));
  terms.items.push_back(Text("Freight Method", Trimmed(s.Freight())));
  terms.items.push_back(Text("Ship / Deliver", Trimmed(s.Ship())));
  terms.items.push_back(Text("Credit Limit", std::to_string(s.CreditLimit())));
  page_.sections.push_back(std::move(terms));

  DetailSection user{"User Defined", {}};
  const pastel::Accprmdc p(OrAbsent(accprmdc, FileId::kAccprmdc));
  for (int n = 1; n <= 5; ++n) user.items.push_back(Text(Trimmed(p.UserFieldName(n)), Trimmed(s.UserField(n))));
  page_.sections.push_back(std::move(user));

  // The supplier's balances grid is named PLBalance and fills its last two columns from the
  // purchases figures.
  page_.grids.push_back({"PLBalance", "Balances",
                         BalanceGrid(s, "Purchases This Year", "Purchases Last Year",
                                     &pastel::Accmasc::PurchasesThisYear, &pastel::Accmasc::PurchasesLastYear)});
}

// A sales code page holds a head, a commission grid, one grid for this year and one for last year,
// and a picture when there is one.
void DetailsView::FillSalesCode(const std::string& entry) {
  pastel::FileGuard files(session_);
  DetailSection head;
  // The lookup key is the entry upper-cased and padded to five characters, so "ab" is looked up as
  // "AB" padded to five, while the head shows the entry as typed, only trimmed.
  const std::string code = pastel::PadRight(platform::UpperAscii(entry), 5);
  head.items.push_back(Text("Code:", Trimmed(entry)));
  // A file that does not open and a code that is not found give the same page.
  if (!files.Open(FileId::kAccsale) || pastel::FindSalesCode(session_.Loaded(FileId::kAccsale), code) != 0) {
    head.items.push_back(Text("Name:", kNotFound));
    page_.sections.push_back(std::move(head));
    return;
  }
  const pastel::Accsale s(*session_.Loaded(FileId::kAccsale));
  head.items.push_back(Text("Name:", Trimmed(s.Name())));
  head.items.push_back(Check("Blocked", s.Blocked()));
  head.items.push_back(Choice("Pay Commission On", {"Sales", "Gross Profit"}, s.CommissionOnProfit() ? 1 : 0));
  page_.sections.push_back(std::move(head));

  dialogs::GridModel commission = MakeGrid({"Range", "Periodic Target Amount", "Commission %"});
  // Each range runs from its target to one less than the next target: targets 1000 and 5000 read
  // "From 1000.00 to 4999.00". The last range, or one followed by a zero target, reads "onward",
  // and a zero target leaves the range cell empty.
  for (int i = 1; i <= pastel::kCommissionRanges; ++i) {
    const double amount = s.TargetAmount(i);
    std::string range;
    if (amount != 0) {
      range = "From " + Fixed(amount, 2);
      const double next = i < pastel::kCommissionRanges ? s.TargetAmount(i + 1) : 0;
      range += next != 0 ? " to " + Fixed(next - 1, 2) : " onward";
    }
    const double pct = s.CommissionPct(i);
    commission.AddRow({range.empty() ? GridCell() : Label(range), NonZero(amount),
                       pct != 0 ? Label(Fixed(pct, 2) + "%") : GridCell()});
  }
  page_.grids.push_back({"SAGridCom", "Commission", std::move(commission)});
  // Builds one year's grid from the sales code record: rows for periods 1 to 13, then a total row
  // holding the sums of the sales and profit columns.
  auto year = [&](bool this_year) {
    dialogs::GridModel grid = MakeGrid({"Period", "Periodic Sales", "Gross Profit", "Commission"});
    double sales = 0, profit = 0;
    for (int r = 1; r <= 13; ++r) {
      const double sv = this_year ? s.SalesThisYear(r) : s.SalesLastYear(r);
      const double pv = this_year ? s.ProfitThisYear(r) : s.ProfitLastYear(r);
      sales += sv;
      profit += pv;
      grid.AddRow({Label(std::to_string(r)), NonZero(sv), NonZero(pv)});
    }
    grid.AddRow({Label("Total"), Num(sales), Num(profit)});
    return grid;
  };
  page_.grids.push_back({"SAGridThis", "This Year", year(true)});
  page_.grids.push_back({"GridSALast", "Last Year", year(false)});
  // The picture is set only when ImagePath returns a path; otherwise page_.picture keeps what it
  // held before.
  if (const auto path = ImagePath(company_, s.Picture())) page_.picture = *path;
}

}  // namespace tallyx::views
