// The transaction guard of the data layer: every path that writes data ends its record-manager transaction
// through one, never by hand.
#pragma once

#include <cstdint>

#include "pastel/bfile.h"

namespace tallyx::pastel {

// The record manager's transaction for a scope, begun and committed through `file`: aborted on every way out
// that did not commit it, and after a commit that failed, so that no path leaves a transaction open.
class TransactionScope {
 public:
  explicit TransactionScope(BFile& file) : file_(file) {}
  ~TransactionScope();
  TransactionScope(const TransactionScope&) = delete;
  TransactionScope& operator=(const TransactionScope&) = delete;

  int16_t Begin() { return file_.BeginTransaction(); }
  int16_t Commit();

 private:
  BFile& file_;
};

}  // namespace tallyx::pastel
