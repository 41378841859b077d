// The document page of the transactions window: a child window that draws a views::DocumentPage (company,
// document number, account, date and type, the account's address, the header fields, the delivery address,
// the lines grid and the amount boxes) with a "&Return" button. The transactions window shows it in place
// of its list page at 700 pixels wide and goes back to the list on "&Return", Escape or closing.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "addin/kits/grid_view.h"
#include "addin/kits/window.h"
#include "views/document_page.h"

namespace tallyx::addin {

class DocumentPageView final : public Window {
 public:
  DocumentPageView() = default;
  ~DocumentPageView() override;

  bool Create(HWND parent, int id, const RECT& area);
  // Fills the page from `page`.
  void Show(const views::DocumentPage& page);

  // "&Return" was pressed.
  std::function<void()> on_return;

 private:
  bool OnCommand(int id, int code, HWND control) override;
  void OnSize(int width, int height) override;

  dialogs::GridModel lines_;
  std::unique_ptr<kits::GridView> grid_;
};

}  // namespace tallyx::addin
