// The job-cost and unposted-document walks; see job_documents.h.
#include "pastel/job_documents.h"

#include <string>

#include "pastel/documents.h"
#include "pastel/file_table.h"
#include "pastel/lookup.h"
#include "platform/text.h"

namespace tallyx::pastel {
namespace {

// The layout fields that the walks compare records against. They are held as pointers into the
// process-wide layouts.
struct WalkFields {
  const Field* trn_job;
  const Field* head_type;
  const Field* line_type;
  const Field* line_number;
  const Field* line_item;
};

// Layouts are process-wide: the fields are looked up once, not per record.
const WalkFields& Fields() {
  // The lambda runs once, on the first call of any walk. operator[] throws std::logic_error for an
  // unknown name, so a misspelled field name fails at the first walk rather than reading neutral
  // values.
  static const WalkFields fields = [] {
    return WalkFields{&LayoutOf(FileId::kAcctrn)["CostCode"], &LayoutOf(FileId::kAcchisth)["DocType"],
                      &LayoutOf(FileId::kAcchistl)["DocType"], &LayoutOf(FileId::kAcchistl)["DocNumber"],
                      &LayoutOf(FileId::kAcchistl)["ItemCode"]};
  }();
  return fields;
}

// The caller's UTF-8 text is turned into Windows-1252 before trimming, so it compares byte for
// byte with RawText, which returns the record's bytes unconverted.
std::string Trimmed(std::string_view text) { return platform::TrimBlanks(platform::Utf8ToCp1252(text)); }

// The field's width in the file's own version, or 0 when the field is absent in that version.
int Width(const PastelFile& f, const Field& field) {
  const auto where = field.Locate(f.version());
  return where ? where->width : 0;
}

}  // namespace

int WalkJobTransactions(PastelFile* acctrn, std::string_view job, const RecordVisitor& visit) {
  if (acctrn == nullptr) return 0;
  const Field& code = *Fields().trn_job;
  const int width = Width(*acctrn, code);
  // With the cost-code field absent in this version there is nothing to key on, so the walk visits
  // nothing.
  if (width == 0) return 0;
  // The key is built from `job` as given, but the stop test uses the trimmed text. Blanks around
  // the code therefore do not end the walk early.
  const std::string wanted = Trimmed(job);
  return Walk(
      acctrn, 4, [&](PastelFile& f) { f.SetKeyText(job, 0, width); },
      [&](const PastelFile& f) { return platform::TrimBlanks(f.View().RawText(code)) == wanted; }, visit);
}

int WalkDocumentsOfType(PastelFile* accHisth, int type, const RecordVisitor& visit) {
  if (accHisth == nullptr) return 0;
  const Field& doc_type = *Fields().head_type;
  return Walk(
      accHisth, 5, [&](PastelFile& f) { f.SetKeyInteger(type, 0, 2); },
      [&](const PastelFile& f) { return f.Integer(doc_type) == type; }, visit);
}

int WalkDocumentLines(PastelFile* accHistl, int type, std::string_view number, const RecordVisitor& visit) {
  if (accHistl == nullptr) return 0;
  const WalkFields& fields = Fields();
  const std::string wanted = Trimmed(number);
  // The key is right-aligned like the stored numbers. With width 8, "123" becomes five blanks
  // followed by "123". The stop test compares trimmed text, so the alignment matters only for the
  // key.
  const std::string key = PadLeft(wanted, kDocNumberWidth);
  return Walk(
      accHistl, 9,
      [&](PastelFile& f) {
        // Key 9 is the two-byte type at key offset 0, followed by the document number from offset
        // 2.
        f.SetKeyInteger(type, 0, 2);
        f.SetKeyBytes(key.data(), 2, kDocNumberWidth);
      },
      [&](const PastelFile& f) {
        return f.Integer(*fields.line_type) == type &&
               platform::TrimBlanks(f.View().RawText(*fields.line_number)) == wanted;
      },
      visit);
}

int WalkLinesOfType(PastelFile* accHistl, int type, const RecordVisitor& visit) {
  if (accHistl == nullptr) return 0;
  const Field& line_type = *Fields().line_type;
  // Only the type segment of key 9 is set, and the stop test checks only the type, so the lines of
  // every document of that type are visited.
  return Walk(
      accHistl, 9, [&](PastelFile& f) { f.SetKeyInteger(type, 0, 2); },
      [&](const PastelFile& f) { return f.Integer(line_type) == type; }, visit);
}

int WalkItemLines(PastelFile* accHistl, std::string_view item, const RecordVisitor& visit) {
  if (accHistl == nullptr) return 0;
  const Field& code = *Fields().line_item;
  const int width = Width(*accHistl, code);
  const std::string wanted = Trimmed(item);
  // Key 0 runs on the item code alone, so lines of different document types come in key order, one
  // item after another.
  return Walk(
      accHistl, 0, [&](PastelFile& f) { f.SetKeyText(item, 0, width); },
      [&](const PastelFile& f) { return platform::TrimBlanks(f.View().RawText(code)) == wanted; }, visit);
}

}  // namespace tallyx::pastel
