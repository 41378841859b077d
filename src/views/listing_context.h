// What every listing of the transactions view works with: the session that reads the data set, the inputs
// taken from the cell's formula, the company's current period and code width worked out once at the start,
// the grid the listing fills, and the user side for the few messages a listing shows. The view builds one
// per run and hands it to the listing its function code chooses.
#pragma once

#include "dialogs/grid_model.h"
#include "dialogs/message_box.h"
#include "formula/drill_down.h"
#include "pastel/session.h"

namespace tallyx::views {

struct ListingContext {
  pastel::Session& session;
  const formula::TransactionsInputs& inputs;
  dialogs::GridModel& grid;  // made by MakeTransactionGrid
  dialogs::Ui& ui;
  int current_period = -1;  // the GL parameter record's current period; -1 when that file cannot be opened
  int code_width = 7;       // the width of account codes in keys: 6 for version code 1, else 7
  bool refused = false;     // set by a listing that refused (the user was told); the window then closes
  bool opening = false;     // set by a listing whose first row is the opening-balance row
};

}  // namespace tallyx::views
