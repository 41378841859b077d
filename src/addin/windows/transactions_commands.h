// The commands of the transactions window beyond drawing: "Export Transaction(s)..." (the save dialog, the
// extension of the chosen filter, the replace question and the outcome message), "Print Transactions" (the
// print plan on the default printer), "Edit Report layout..." (the layout dialog over the layout file) and the
// document page of a double-clicked row. The ribbon command and the test programs wire the same commands.
#pragma once

#include <string>

#include "addin/windows/transactions_window.h"
#include "dialogs/message_box.h"
#include "pastel/session.h"

namespace tallyx::addin {

// Sets the window's commands. `layout_path` is the print layout file ("txTransact.fr3" in the common folder).
// `session`, `ui` and the window must outlive the commands.
void WireTransactCommands(TfrmTransact& window, pastel::Session& session, dialogs::Ui& ui, std::string layout_path);

// The commands one by one, for the test programs.
void PrintTransactions(TfrmTransact& window, pastel::Session& session, dialogs::Ui& ui, const std::string& layout_path);
void OpenRowDocument(TfrmTransact& window, pastel::Session& session, dialogs::Ui& ui, dialogs::RowId row);

}  // namespace tallyx::addin
