// TfrmTransact, the transactions window: the title, the transactions grid with its totals footer aligned to
// the columns, "&Close" and the buttons of the export, print and report-layout commands. It only draws its
// model (views/transactions_view.h); the listing is built on the first paint, under the hourglass, so the
// window is on screen before the read starts. Escape and "&Close" close it. A double click on a row may show
// the document page in place of the list (700 pixels wide); "&Return", Escape and closing the window then go
// back to the list (992 pixels) instead of closing.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "addin/kits/grid_view.h"
#include "addin/kits/window.h"
#include "addin/windows/document_page_window.h"
#include "views/transactions_view.h"

namespace tallyx::addin {

class TfrmTransact final : public Window {
 public:
  explicit TfrmTransact(views::TransactionsView& model);
  ~TfrmTransact() override;

  // Modal over `owner`. Returns when the window closes (at once when the view refuses its list).
  void ShowModal(HWND owner);

  views::TransactionsView& model() { return model_; }
  kits::GridView* grid() { return grid_.get(); }

  // The document page in place of the list, and back.
  void ShowDocumentPage(const views::DocumentPage& page);
  void ShowListPage();
  bool document_page_shown() const { return document_shown_; }

  // The commands of the buttons beside "&Close" and of a double click on a row; empty: nothing happens.
  std::function<void(TfrmTransact&)> on_export, on_print, on_edit_layout;
  std::function<void(TfrmTransact&, dialogs::RowId)> on_open_row;

  static constexpr int kWidth = 992;
  enum : int {
    kTitle = 100,
    kGrid = 101,
    kClose = 102,
    kExport = 103,
    kPrint = 104,
    kEditLayout = 105,
    kDocumentPage = 106
  };

 private:
  bool Create(HWND owner);
  void Load();
  void Layout(int width, int height);

  LRESULT OnMessage(UINT message, WPARAM w, LPARAM l) override;
  bool OnCommand(int id, int code, HWND control) override;
  void OnSize(int width, int height) override { Layout(width, height); }
  void OnPaint(HDC dc, const PAINTSTRUCT& paint) override;
  void OnClose() override;
  void SetWidth(int width);

  views::TransactionsView& model_;
  std::unique_ptr<kits::GridView> grid_;
  std::unique_ptr<DocumentPageView> document_;
  bool document_shown_ = false;
  bool load_posted_ = false;
};

}  // namespace tallyx::addin
