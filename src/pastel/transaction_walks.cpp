/*
 * Both walks share Run. Run builds key 0 from the ledger letter plus whatever the caller's fill
 * adds. It positions with get greater-or-equal and steps with get next until the ledger type
 * changes, the step declines or a status is nonzero.
 */
#include "pastel/transaction_walks.h"

#include <string>

namespace tallyx::pastel {
namespace {

int Run(PastelFile* acctrn, char ledger, const std::function<void(PastelFile&)>& fill, const TransactionStep& step) {
  acctrn->SetKeyNumber(0);
  acctrn->ClearKey();
  acctrn->SetKeyText(std::string(1, ledger), 0, 1);
  fill(*acctrn);
  const Field& ledger_type = acctrn->layout()["LedgerType"];
  const std::string letter(1, ledger);
  int visited = 0;
  for (int16_t status = acctrn->GetGreaterOrEqual(); status == 0; status = acctrn->GetNext()) {
    // Greater-or-equal may land in the next ledger, so the letter is checked before the step sees
    // the record.
    if (acctrn->View().RawText(ledger_type) != letter) break;
    ++visited;
    if (!step(*acctrn)) break;
  }
  return visited;
}

}  // namespace

int WalkTransactionsFrom(PastelFile* acctrn, char ledger, std::string_view account, int from,
                         const TransactionStep& step) {
  if (acctrn == nullptr) return 0;
  // Locate gives nothing when the version lacks the account field, and the walk then visits no
  // records.
  const auto place = acctrn->layout()["AccountCode"].Locate(acctrn->version());
  if (!place) return 0;
  const int width = place->width;
  return Run(
      acctrn, ledger,
      [&](PastelFile& f) {
        f.SetKeyText(account, 1, width);
        // The period follows the account code: with width 7, the letter is byte 0, the account
        // bytes 1-7 and the two-byte period bytes 8-9.
        f.SetKeyInteger(from, 1 + width, 2);
      },
      step);
}

int WalkLedger(PastelFile* acctrn, char ledger, const TransactionStep& step) {
  if (acctrn == nullptr) return 0;
  // The cleared key below the ledger letter sorts before every account of the ledger.
  return Run(
      acctrn, ledger, [](PastelFile&) {}, step);
}

}  // namespace tallyx::pastel
