// Customer contact and delivery records (accdeliv.dat): per customer, the record with a blank delivery code
// holds the main contact details and every other delivery code an extra delivery address. Version 8 widened
// the e-mail address and added contacts for documents and statements.
#include "pastel/layouts/declarations.h"

namespace tallyx::pastel {

void DeclareAccdeliv(FileLayout& layout) {
  using T = FieldType;
  const Versions all = kAllVersions, v8{8, kHighestVersion};
  layout.fields = {
      {"CustomerCode", T::kChar, 6, 1, 0, {{all, 0}}},
      {"DeliveryCode", T::kChar, 3, 1, 0, {{all, 6}}},
      {"SalesCode", T::kChar, 5, 1, 0, {{all, 9}}},
      {"Contact", T::kChar, 16, 1, 0, {{all, 14}}},
      {"Telephone", T::kChar, 16, 1, 0, {{all, 30}}},
      {"Cellphone", T::kChar, 16, 1, 0, {{all, 46}}},
      {"Fax", T::kChar, 16, 1, 0, {{all, 62}}},
      {"DeliveryAddress", T::kChar, 30, 5, 0, {{all, 78}}, true},
      {"Email", T::kChar, 200, 1, 0, {{Versions{1, 7}, 228, 50}, {v8, 228}}},
      {"ContactDocs", T::kChar, 16, 1, 0, {{v8, 428}}},
      {"EmailDocs", T::kChar, 200, 1, 0, {{v8, 444}}},
      {"ContactStmt", T::kChar, 16, 1, 0, {{v8, 644}}},
      {"EmailStmt", T::kChar, 200, 1, 0, {{v8, 660}}},
  };
  layout.keys = {{0, {"CustomerCode", "DeliveryCode"}, false, false}};
}

}  // namespace tallyx::pastel
