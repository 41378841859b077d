// What the Windows user's regional settings say about dates.
#pragma once

#include <string>

namespace tallyx::platform {

// The user's short date picture ("dd/MM/yyyy" and the like); empty when Windows does not answer.
std::string UserShortDatePattern();

}  // namespace tallyx::platform
