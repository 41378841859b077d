// `tallyx accounts`: the account lists without Excel: the account finder's lists, the retrieve window's filter
// pages and its loads into an in-memory workbook. Each subcommand is one function in the table below, so a
// new one is a file of its own and one line there.
#pragma once

#include <string>
#include <vector>

namespace tallyx::cli {

struct AccountsSubcommand {
  const char* name;
  const char* usage;                                 // the line of the help text
  int (*run)(const std::vector<std::string>& args);  // args after the subcommand's name
};

const std::vector<AccountsSubcommand>& AccountsSubcommands();
int RunAccounts(const std::vector<std::string>& args);

int RunAccountsFind(const std::vector<std::string>& args);
int RunAccountsFilters(const std::vector<std::string>& args);
int RunAccountsList(const std::vector<std::string>& args);

}  // namespace tallyx::cli
