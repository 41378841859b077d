// Pastel users (accuser.dat): user number, name and type, the names of the user types and the walk over
// all users in number order (key 1). Accessors follow the accessor convention (see customers.h), except
// that the number and type of no user read as 999.
#pragma once

#include <cstdint>
#include <string>

#include "pastel/gl.h"
#include "pastel/pastel_file.h"

namespace tallyx::pastel {

inline constexpr int kNoUser = 999;

// TPastelUser: the user record loaded in `file`.
class PastelUser {
 public:
  explicit PastelUser(const PastelFile& file) : f_(file) {}
  int UserNo() const;  // 999 when nothing is loaded
  std::string UserName() const;
  int UserType() const;  // 999 when nothing is loaded

 private:
  const PastelFile& f_;
};

// The name of user type `type` in version code `version`: version 6 added "Personalised" as type 1 and
// moved the others up by one. "Unknown" for any other type.
std::string UserTypeName(int type, int16_t version);

// Every user in user-number order (get first and get next on key 1); calls `visit` with the file on each
// and returns how many it visited. Lists that show only users below 100 filter in `visit`.
int WalkUsers(PastelFile* accuser, const RecordVisitor& visit);

}  // namespace tallyx::pastel
