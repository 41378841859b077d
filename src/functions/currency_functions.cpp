// The currency functions: GetExchangeRate and GetExchName read a currency's period rates and its name from
// the currency file. A rate that cannot be read is the currency value 1, so a sheet that converts with it
// shows the home amount rather than an error.
#include <string>

#include "functions/frame.h"
#include "functions/function_registry.h"
#include "functions/ledger_common.h"
#include "pastel/currencies.h"
#include "pastel/openers.h"
#include "platform/variant.h"

namespace tallyx::functions {
namespace {

using pastel::FileId;
using pastel::PastelFile;
using platform::Variant;

// The rate 1, currency-typed as OLE's CY holds it (value x 10,000).
Variant UnitRate() { return Variant::FromCurrency(10000); }

Variant GetExchangeRate(pastel::Session& session, Variant company, const Variant& currency_code, const Variant& period,
                        const Variant& this_year) {
  Variant result;
  if (!EnterCompany(session, company, result, DirectoryTest::kMessage)) return result;
  const int32_t r = IntegerOr(period, 1);
  const int32_t currency = platform::AsInteger(currency_code);
  pastel::FileGuard files(session);
  if (!files.Open(FileId::kAccfcurr)) return UnitRate();
  PastelFile* accfcurr = session.Loaded(FileId::kAccfcurr);
  if (pastel::FindCurrency(accfcurr, currency) != 0) return UnitRate();
  // ThisYear is compared as a number: a text that is none fails the call, as the comparison would.
  const bool last_year = platform::AsDouble(this_year) != 0;
  // The rate tables hold periods 1..13; any other period has no rate.
  if (r < 1 || r > 13) return UnitRate();
  const pastel::Accfcurr c(*accfcurr);
  return Variant::Double(last_year ? c.RateLastYear(r) : c.RateThisYear(r));
}

Variant GetExchName(pastel::Session& session, Variant company, const Variant& currency_code) {
  Variant result;
  if (!EnterCompany(session, company, result, DirectoryTest::kMessage)) return result;
  const int32_t currency = platform::AsInteger(currency_code);
  pastel::FileGuard files(session);
  if (!files.Open(FileId::kAccfcurr)) {
    return Variant::Text("ERROR: Opening Currency Table (" + std::to_string(session.last_open_status) + ")");
  }
  PastelFile* accfcurr = session.Loaded(FileId::kAccfcurr);
  if (pastel::FindCurrency(accfcurr, currency) != 0) return Variant::Text("Currency code not found");
  return Variant::Text(pastel::Accfcurr(*accfcurr).Description());
}

}  // namespace

void RegisterCurrencyFunctions(FunctionRegistry& registry) {
  registry.Add<&GetExchangeRate>("GetExchangeRate");
  registry.Add<&GetExchName>("GetExchName");
}

}  // namespace tallyx::functions
