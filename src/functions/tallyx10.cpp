// Ttallyx10's calls: the function of the table row, found in the registry, in one look at the directories.
#include "functions/tallyx10.h"

#include "functions/frame.h"
#include "functions/function_registry.h"
#include "platform/path.h"

namespace tallyx::functions {

bool Ttallyx10::IsAvailable(const FunctionInfo& function) { return Functions().Find(function.name) != nullptr; }

platform::Variant Ttallyx10::Call(const FunctionInfo& function, std::vector<platform::Variant> args) {
  const Implementation implementation = Functions().Find(function.name);
  if (implementation == nullptr) {
    throw NotAvailable(std::string(function.name) + " is not available in this version of Tallyx");
  }
  args.resize(function.parameters.size());
  // The call sees the data set's directory at one moment.
  const platform::DirectoryListings::OneLook one_look(session_.directories);
  return implementation(session_, args);
}

}  // namespace tallyx::functions
