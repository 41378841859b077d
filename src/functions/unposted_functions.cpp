// The unposted-document functions: UnpostStr, UnpostSle, UnpostCst, UnpostGrp, UnpostCat and UnpostItem. Each
// adds the home-currency values (line totals, negative on credit notes) of the lines of unposted documents
// of one type that pass its filter. Every failure answers 0, a directory that is not a data set included.
#include <functional>
#include <string>

#include "functions/frame.h"
#include "functions/function_registry.h"
#include "functions/gl_common.h"
#include "pastel/documents.h"
#include "pastel/inventory.h"
#include "pastel/job_documents.h"
#include "pastel/openers.h"
#include "platform/text.h"

namespace tallyx::functions {
namespace {

using pastel::FileId;
using pastel::HistoryLine;
using pastel::PastelFile;
using platform::Variant;

// The document type number of a docType code: "SQ" 101 to "PD" 110; 0 for anything else.
int UnpostedType(const Variant& doc_type) {
  static const char* const kCodes[] = {"SQ", "SO", "SI", "SC", "SD", "PO", "PG", "PI", "PC", "PD"};
  const std::string code = platform::UpperAscii(platform::AsText(doc_type));
  for (int i = 0; i < 10; ++i) {
    if (code == kCodes[i]) return 101 + i;
  }
  return 0;
}

std::string Filter(const Variant& v) { return platform::UpperAscii(platform::TrimBlanks(platform::AsText(v))); }

bool Equal(const std::string& filter, const std::string& field) {
  return filter.empty() || platform::TrimBlanks(field) == filter;
}

// The header a line belongs to, as the filters see it.
struct Header {
  std::string sales_code;
  std::string cost_code;
};
using LineFilter = std::function<bool(const Header&, const PastelFile& line)>;

enum class Needs { kHistory, kInventory };

// The document walk: every header of the type, every line of each header, the lines `pass` accepts added.
Variant SumUnposted(pastel::Session& session, Variant& company, const Variant& doc_type, Needs needs,
                    const std::function<LineFilter(pastel::Session&)>& make_filter) {
  Variant early;
  if (!EnterCompany(session, company, early, DirectoryTest::kZero)) return kZero;
  const int type = UnpostedType(doc_type);
  if (type == 0) return kZero;
  pastel::FileGuard files(session);
  if (!files.OpenHistoryGroup()) return kZero;
  if (needs == Needs::kInventory && !files.OpenInventoryGroup()) return kZero;
  const LineFilter pass = make_filter(session);
  PastelFile* lines = session.Loaded(FileId::kAcchistl);
  Total total;
  pastel::WalkDocumentsOfType(session.Loaded(FileId::kAcchisth), type, [&](const PastelFile& h) {
    const pastel::HistoryHeader header(h);
    const Header fields{platform::TrimBlanks(header.SalesCode()), platform::TrimBlanks(header.CostCode())};
    pastel::WalkDocumentLines(lines, type, header.DocNumber(), [&](const PastelFile& line) {
      if (pass(fields, line)) total.Add(HistoryLine(line).LineTotal());
    });
  });
  return total.Result();
}

Variant UnpostStr(pastel::Session& session, Variant company, const Variant& doc_type, const Variant& store) {
  const std::string wanted = Filter(store);
  return SumUnposted(session, company, doc_type, Needs::kHistory, [&](pastel::Session& s) -> LineFilter {
    if (s.version == 1) return [](const Header&, const PastelFile&) { return true; };  // no stores
    return [&](const Header&, const PastelFile& line) { return Equal(wanted, HistoryLine(line).StoreCode()); };
  });
}

Variant UnpostSle(pastel::Session& session, Variant company, const Variant& doc_type, const Variant& sales_code) {
  const std::string wanted = Filter(sales_code);
  return SumUnposted(session, company, doc_type, Needs::kHistory, [&](pastel::Session&) -> LineFilter {
    return [&](const Header& h, const PastelFile&) { return Equal(wanted, h.sales_code); };
  });
}

Variant UnpostCst(pastel::Session& session, Variant company, const Variant& doc_type, const Variant& cost_code) {
  const std::string wanted = Filter(cost_code);
  return SumUnposted(session, company, doc_type, Needs::kHistory, [&](pastel::Session& s) -> LineFilter {
    if (s.version <= 2) return [&](const Header& h, const PastelFile&) { return Equal(wanted, h.cost_code); };
    return [&](const Header&, const PastelFile& line) { return Equal(wanted, HistoryLine(line).CostCode()); };
  });
}

Variant UnpostGrp(pastel::Session& session, Variant company, const Variant& doc_type, const Variant& group) {
  const std::string wanted = Filter(group);
  return SumUnposted(session, company, doc_type, Needs::kInventory, [&](pastel::Session& s) -> LineFilter {
    return [&](const Header&, const PastelFile& line) {
      if (wanted.empty()) return true;
      const HistoryLine l(line);
      PastelFile* accprd = s.Loaded(FileId::kAccprd);
      if (pastel::FindItemInStore(s.Loaded(FileId::kAccstkst), accprd, l.ItemCode(), l.StoreCode()) != 0) {
        return false;
      }
      return Equal(wanted, pastel::ItemInStore(pastel::ItemInStoreFile(s)).GroupCode());
    };
  });
}

Variant UnpostCat(pastel::Session& session, Variant company, const Variant& doc_type, const Variant& category) {
  const std::string wanted = Filter(category);
  return SumUnposted(session, company, doc_type, Needs::kInventory, [&](pastel::Session& s) -> LineFilter {
    return [&](const Header&, const PastelFile& line) {
      if (wanted.empty()) return true;
      PastelFile* accprd = s.Loaded(FileId::kAccprd);
      if (pastel::FindItem(accprd, HistoryLine(line).ItemCode()) != 0) return false;
      return Equal(wanted, pastel::Accprd(*accprd).CategoryCode());
    };
  });
}

// The lines of one item by the item key, skipping lines of other document types; an empty ItemCode counts
// every line of the type, a given StoreCode only that store's lines (version 1 has no stores).
Variant UnpostItem(pastel::Session& session, Variant company, const Variant& doc_type, const Variant& item_code,
                   const Variant& store_code) {
  const std::string item = Filter(item_code);
  const std::string store = Filter(store_code);
  Variant early;
  if (!EnterCompany(session, company, early, DirectoryTest::kZero)) return kZero;
  const int type = UnpostedType(doc_type);
  if (type == 0) return kZero;
  pastel::FileGuard files(session);
  if (!files.OpenHistoryGroup()) return kZero;
  PastelFile* lines = session.Loaded(FileId::kAcchistl);
  Total total;
  if (item.empty()) {
    pastel::WalkLinesOfType(lines, type, [&](const PastelFile& line) { total.Add(HistoryLine(line).LineTotal()); });
    return total.Result();
  }
  const bool stores = session.version != 1;
  pastel::WalkItemLines(lines, item, [&](const PastelFile& line) {
    const HistoryLine l(line);
    if (l.DocType() != type) return;
    if (stores && !Equal(store, l.StoreCode())) return;
    total.Add(l.LineTotal());
  });
  return total.Result();
}

}  // namespace

void RegisterUnpostedFunctions(FunctionRegistry& registry) {
  registry.Add<&UnpostStr>("UnpostStr");
  registry.Add<&UnpostSle>("UnpostSle");
  registry.Add<&UnpostCst>("UnpostCst");
  registry.Add<&UnpostGrp>("UnpostGrp");
  registry.Add<&UnpostCat>("UnpostCat");
  registry.Add<&UnpostItem>("UnpostItem");
}

}  // namespace tallyx::functions
