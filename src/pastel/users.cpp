/*
 * Reads user fields from the loaded record, names user types by version code, and walks every user
 * in order of key 1.
 */
#include "pastel/users.h"

#include "pastel/field_reads.h"

namespace tallyx::pastel {

using field_reads::Int;
using field_reads::Text;

// The guard gives kNoUser rather than the convention's neutral 0 when nothing is loaded.
int PastelUser::UserNo() const { return f_.Loaded() ? Int(f_, "UserNo") : kNoUser; }
std::string PastelUser::UserName() const { return Text(f_, "UserName"); }
int PastelUser::UserType() const { return f_.Loaded() ? Int(f_, "UserType") : kNoUser; }

std::string UserTypeName(int type, int16_t version) {
  static const char* const kSince6[] = {"Personalised",   "Supervisor", "Full Accounting",
                                        "Update Batches", "No Update",  "View Only"};
  static const char* const kBefore6[] = {"Supervisor", "Full Accounting", "Update Batches", "No Update", "View Only"};
  // From version 6, type 1 is Personalised and the rest move up by one: type 2 gives Supervisor at
  // 6 but Full Accounting at 5.
  if (version >= 6) {
    if (type >= 1 && type <= 6) return kSince6[type - 1];
  } else if (type >= 1 && type <= 5) {
    return kBefore6[type - 1];
  }
  return "Unknown";
}

int WalkUsers(PastelFile* accuser, const RecordVisitor& visit) {
  if (accuser == nullptr) return 0;
  accuser->SetKeyNumber(1);
  accuser->ClearKey();
  int visited = 0;
  // Any nonzero status, end of file included, ends the walk.
  for (int16_t status = accuser->GetFirst(); status == 0; status = accuser->GetNext()) {
    visit(*accuser);
    ++visited;
  }
  return visited;
}

}  // namespace tallyx::pastel
