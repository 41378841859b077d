#include "lists/list_messages.h"

#include "pastel/bfile.h"

namespace tallyx::lists {

std::string OpenErrorMessage(std::string_view where, int status) {
  return "ERROR: Opening Pastel Table " + std::string(where) + "\r\rError No " + std::to_string(status) + " " +
         pastel::StatusText(status);
}

}  // namespace tallyx::lists
