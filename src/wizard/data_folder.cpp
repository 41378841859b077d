// The wizard's data folder check.
#include "wizard/data_folder.h"

#include "pastel/data_set.h"
#include "platform/path.h"
#include "platform/text.h"

namespace tallyx::wizard {

std::string CheckDataFolder(std::string_view folder) {
  const std::string trimmed = platform::TrimBlanks(folder);
  if (trimmed.empty()) return kNoFolderMessage;
  if (!platform::FileExistsInDirectory(platform::NormaliseCompanyPath(trimmed), "accmas.dat"))
    return kNotCompanyMessage;
  return {};
}

// The session's path, version and company name change only after detection succeeds. A folder
// whose version cannot be read leaves the previous data set in place.
bool EnterDataSet(pastel::Session& session, std::string_view folder) {
  const std::string path = platform::NormaliseCompanyPath(platform::TrimBlanks(folder));
  const pastel::Detection detection = pastel::DetectVersion(session.btrcall(), path, &session.directories);
  if (detection.version == pastel::kVersionUnreadable) return false;
  session.company_path = path;
  session.version = detection.version;
  session.company_name = detection.company_name;
  return true;
}

}  // namespace tallyx::wizard
