// The wizard's data folder: the page-2 check (a folder is a data set when it holds the GL master) and the
// session entering it (its path normalised, its version code detected) before the data set is read.
#pragma once

#include <string>
#include <string_view>

#include "pastel/session.h"

namespace tallyx::wizard {

inline constexpr char kNoFolderMessage[] = "Please enter or select your Pastel company data";
inline constexpr char kNotCompanyMessage[] = "The directory entered, does not appear to be a valid Pastel company";

// Empty when `folder` holds accmas.dat (any case); else the message to show.
std::string CheckDataFolder(std::string_view folder);
// The session's company path and version code set to the data set in `folder`; false when its version cannot
// be read.
bool EnterDataSet(pastel::Session& session, std::string_view folder);

}  // namespace tallyx::wizard
