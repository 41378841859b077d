// The transactions window's commands; see transactions_commands.h.
#include "addin/windows/transactions_commands.h"

#include <string>

#include "addin/kits/file_dialog.h"
#include "addin/windows/layout_editor_window.h"
#include "addin/windows/plan_printer.h"
#include "platform/path.h"
#include "platform/win32/wide_text.h"
#include "views/document_page.h"
#include "views/export.h"
#include "views/layout_editor.h"
#include "views/print_job.h"

namespace tallyx::addin {
namespace {

using platform::Utf16;
using platform::Utf8;

// The flow is: the save dialog, then the format of the chosen filter, then that format's extension
// added to the name, then a Yes/No replace question defaulting to No, and finally the message that
// ExportGrid returns.
void ExportTransactions(TfrmTransact& window, dialogs::Ui& ui) {
  // The replace question is asked below, once the filter's extension is on the name.
  const auto chosen =
      kits::AskSaveFile(window.hwnd(), {views::kExportDialogTitle, views::kExportFilter, {}, {}, {}, false});
  // A cancelled save dialog ends the command with no message.
  if (!chosen) return;
  const views::ExportFormat format = views::FormatOfFilter(chosen->filter_index);
  const std::string path = views::WithExportExtension(chosen->path, format);
  if (platform::FileExists(path)) {
    dialogs::MessageRequest ask;
    ask.title = views::kExportDialogTitle;
    ask.text = path + " already exists.\rDo you want to replace it?";
    ask.icon = dialogs::MessageIcon::kQuestion;
    ask.buttons = dialogs::MessageButtons::kYesNo;
    ask.default_button = dialogs::DefaultButton::kNo;
    // Answering No, or closing the question, leaves the existing file and exports nothing.
    if (!dialogs::Accepted(ui.ShowMessage(ask))) return;
  }
  ui.ShowMessage(views::ExportGrid(window.model().grid(), window.model().title(), format, path));
}

// The layout is loaded for the table kind of the view's FunctionType. The editor works on that
// layout and its file path while the dialog is modal over the window.
void EditReportLayout(TfrmTransact& window, const std::string& layout_path) {
  const views::LoadedLayout loaded =
      views::LoadPrintLayout(layout_path, views::PrintTableKindOf(window.model().inputs().FunctionType));
  TfrmLayoutEditor dialog(views::LayoutEditor(layout_path, loaded.layout));
  dialog.ShowModal(window.hwnd());
}

}  // namespace

// The print job combines the grid, the function type, the layout file, the session's date and the
// title. It is planned against the same grid, and the title becomes the printed document's name.
void PrintTransactions(TfrmTransact& window, pastel::Session& session, dialogs::Ui& ui,
                       const std::string& layout_path) {
  const views::PrintJob job = views::MakePrintJob(window.model().grid(), window.model().inputs().FunctionType,
                                                  layout_path, session.clock.Today(), window.model().title());
  const views::PrintPlan plan = views::PlanPrintJob(job, window.model().grid());
  // Success prints without any message. Only a returned error text is shown, as an error.
  if (const auto error = PrintPlanOnDefaultPrinter(plan, Utf16(window.model().title()))) {
    dialogs::MessageRequest message;
    message.icon = dialogs::MessageIcon::kError;
    message.text = Utf8(*error);
    ui.ShowMessage(message);
  }
}

// The row id is mapped to its current grid position, and rows no longer in the grid do nothing. A
// found page replaces the list; otherwise a non-empty message is shown and an empty one means
// silence.
void OpenRowDocument(TfrmTransact& window, pastel::Session& session, dialogs::Ui& ui, dialogs::RowId row) {
  const dialogs::GridModel& grid = window.model().grid();
  const auto position = grid.PositionOf(row);
  if (!position) return;
  const views::DocumentLookup found = views::OpenDocumentPage(session, grid, *position);
  if (found.page) {
    window.ShowDocumentPage(*found.page);
  } else if (!found.message.empty()) {
    dialogs::MessageRequest message;
    message.text = found.message;
    ui.ShowMessage(message);
  }
}

void WireTransactCommands(TfrmTransact& window, pastel::Session& session, dialogs::Ui& ui, std::string layout_path) {
  // session and ui are captured by reference. layout_path is copied into each command that needs
  // it, so the caller's string may go.
  window.on_export = [&ui](TfrmTransact& w) { ExportTransactions(w, ui); };
  window.on_print = [&session, &ui, layout_path](TfrmTransact& w) { PrintTransactions(w, session, ui, layout_path); };
  window.on_edit_layout = [layout_path](TfrmTransact& w) { EditReportLayout(w, layout_path); };
  window.on_open_row = [&session, &ui](TfrmTransact& w, dialogs::RowId row) { OpenRowDocument(w, session, ui, row); };
}

}  // namespace tallyx::addin
