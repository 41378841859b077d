// The add-in's one session: the state of the data layer that all worksheet functions share, over the
// installed record manager, WBTRV32.DLL.
//
// Where the record manager comes from: a wbtrv32.dll in the add-in's own folder is loaded first (so a copy
// of the embedded record manager placed beside the add-in serves it, as in the tests); without one, the
// normal DLL search finds the installed record manager when the first function runs.
#pragma once

#include "pastel/session.h"

namespace tallyx::addin {

pastel::Session& AddinSession();

}  // namespace tallyx::addin
