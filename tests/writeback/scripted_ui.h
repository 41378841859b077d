// A dialogs::Ui for model tests: answers every question with `answer` and keeps what was shown.
#pragma once

#include <string>
#include <vector>

#include "dialogs/message_box.h"

namespace tallyx::testing {

class ScriptedUi : public dialogs::Ui {
 public:
  dialogs::MessageResult answer = dialogs::MessageResult::kYes;
  std::vector<dialogs::MessageRequest> shown;

  dialogs::MessageResult ShowMessage(const dialogs::MessageRequest& request) noexcept override {
    shown.push_back(request);
    return request.buttons == dialogs::MessageButtons::kYesNo ? answer : dialogs::MessageResult::kOk;
  }
};

}  // namespace tallyx::testing
