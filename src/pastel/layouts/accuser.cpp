// Pastel users (accuser.dat): user number, name and type. Key 0 is the name and key 1 the number, the order
// in which user lists are shown. Versions 1-2 kept the type lower in the record.
#include "pastel/layouts/declarations.h"

namespace tallyx::pastel {

void DeclareAccuser(FileLayout& layout) {
  using T = FieldType;
  const Versions all = kAllVersions;
  layout.fields = {
      {"UserNo", T::kByte, 1, 1, 0, {{all, 8}}},
      {"UserName", T::kChar, 10, 1, 0, {{all, 9}}},
      {"UserType", T::kI16, 2, 1, 0, {{Versions{1, 2}, 238}, {Versions{3, kHighestVersion}, 275}}},
  };
  layout.keys = {
      {0, {"UserName"}, false, false},
      {1, {"UserNo"}, false, false},
  };
}

}  // namespace tallyx::pastel
