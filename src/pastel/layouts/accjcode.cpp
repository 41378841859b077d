// Job (cost) codes (accjcode.dat): code, description and blocked flag; the same record in every version.
#include "pastel/layouts/declarations.h"

namespace tallyx::pastel {

void DeclareAccjcode(FileLayout& layout) {
  using T = FieldType;
  layout.fields = {
      {"JobCode", T::kChar, 5, 1, 0, {{kAllVersions, 0}}},
      {"Description", T::kChar, 30, 1, 0, {{kAllVersions, 5}}},
      {"Blocked", T::kByte, 1, 1, 0, {{kAllVersions, 35}}},
  };
  layout.keys = {{0, {"JobCode"}, false, false}};
}

}  // namespace tallyx::pastel
