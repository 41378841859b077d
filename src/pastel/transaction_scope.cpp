// The transaction scope; see transaction_scope.h.
#include "pastel/transaction_scope.h"

namespace tallyx::pastel {

TransactionScope::~TransactionScope() {
  if (file_.IsInTransaction()) file_.AbortTransaction();
}

int16_t TransactionScope::Commit() {
  const int16_t status = file_.EndTransaction();
  // A record manager may keep a transaction whose end failed; the embedded one answers this abort with 39.
  if (status != 0) file_.AbortTransaction();
  return status;
}

}  // namespace tallyx::pastel
