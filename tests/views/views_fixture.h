// What the listing tests share: a data set built from JSON, a session that has entered it, and a run of one
// listing over a fresh transactions grid with the inputs a formula would give.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "btrieve/engine.h"
#include "functions/frame.h"
#include "pastel/session.h"
#include "support/fixture.h"
#include "views/listing_context.h"
#include "views/transaction_grid.h"

namespace tallyx::testing {

class RecordingUi : public dialogs::Ui {
 public:
  dialogs::MessageResult ShowMessage(const dialogs::MessageRequest& request) noexcept override {
    messages.push_back(request.text);
    return dialogs::MessageResult::kOk;
  }
  std::vector<std::string> messages;
};

struct ListingInputs {
  int function = 0;
  std::string account{};
  std::string param3{}, param4{}, param5{};
};

class ListingFixture {
 public:
  explicit ListingFixture(const nlohmann::json& company) : data_(company) {
    session_.clock.Fix(platform::DateTime{{2026, 12, 31}, 10, 0, 0});
  }

  pastel::Session& session() { return session_; }
  std::string dir() const { return data_.dir(); }

  // Runs `listing` as the view would after entering the company; the grid as filled.
  dialogs::GridModel Run(const ListingInputs& in, const std::function<void(views::ListingContext&)>& listing) {
    platform::Variant company = platform::Variant::Text(data_.dir()), result;
    EXPECT_TRUE(functions::EnterCompany(session_, company, result, functions::DirectoryTest::kNone));
    formula::TransactionsInputs inputs;
    inputs.FunctionType = in.function;
    inputs.CompanyPath = data_.dir();
    inputs.AccountText = in.account;
    inputs.Param3 = in.param3;
    inputs.Param4 = in.param4;
    inputs.Param5 = in.param5;
    dialogs::GridModel grid = views::MakeTransactionGrid();
    views::ListingContext context{session_, inputs, grid, ui_};
    context.code_width = session_.version == 1 ? 6 : 7;
    listing(context);
    return grid;
  }

  RecordingUi& ui() { return ui_; }

 private:
  DataSetFixture data_;
  pastel::Session session_{&btrieve::EngineBtrCall};
  RecordingUi ui_;
};

// The texts of one column over the rows in view order.
inline std::vector<std::string> ColumnTexts(const dialogs::GridModel& grid, size_t column) {
  std::vector<std::string> out;
  for (size_t p = 0; p < grid.RowCount(); ++p) out.push_back(grid.CellText(p, column));
  return out;
}

}  // namespace tallyx::testing
