/*
 * Carries out the entry steps shared by the worksheet functions: unless the test is kNone, it
 * checks the company text as a data directory. It then writes the normalised path back into the
 * argument (and, when asked, into the session) and records the detected version and company name
 * in the session.
 */
#include "functions/frame.h"

#include "pastel/data_set.h"
#include "platform/path.h"

namespace tallyx::functions {

bool EnterCompany(pastel::Session& session, platform::Variant& company, platform::Variant& result, DirectoryTest test,
                  bool store_path) {
  const std::string text = platform::AsText(company);
  if (test != DirectoryTest::kNone && !pastel::IsPastelDirectory(text, &session.directories)) {
    result =
        test == DirectoryTest::kMessage ? platform::Variant::Text(kNotAPastelDirectory) : platform::Variant::Double(0);
    return false;
  }
  // Normalising happens only after the directory test passes, so a failed test leaves `company` as
  // given.
  const std::string normalised = platform::NormaliseCompanyPath(text);
  company = platform::Variant::Text(normalised);
  if (store_path) session.company_path = normalised;
  const pastel::Detection detection = pastel::DetectVersion(session.btrcall(), normalised, &session.directories);
  session.version = detection.version;
  session.company_name = detection.company_name;
  return true;
}

}  // namespace tallyx::functions
