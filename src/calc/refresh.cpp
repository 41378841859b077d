/*
 * Refreshes the cached results of a workbook's formulas and writes them back into the package.
 * RunRefresh runs the pre-read checks, reads the package, and lets Model index every formula cell
 * and parse each distinct formula text once. A formula is affected when it calls a worksheet
 * function from the functions table or reads an affected formula; only affected formulas are
 * recomputed. Model is also the evaluator's Context, so reading a cell recomputes it on demand,
 * remembers the result and catches circular reads. The refusals (bad folders, strict) all come
 * before anything is written, and Refresh turns any exception into report.error.
 */
#include "calc/refresh.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

#include "calc/calculator.h"
#include "calc/formula.h"
#include "host/spreadsheet_host.h"
#include "pastel/data_set.h"
#include "platform/path.h"
#include "platform/text.h"
#include "xlsx/package.h"
#include "xlsx/splice.h"
#include "xlsx/workbook.h"

namespace tallyx::calc {
namespace {

namespace fs = std::filesystem;
using platform::Variant;
using xlsx::Cell;
using xlsx::CellValue;
using xlsx::Workbook;

// Thrown when the run declines to go on; Refresh catches it like any std::exception, so only its
// message reaches the report.
class Refused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ErrorName {
  int32_t code;
  std::string_view name;
};
// Each table row pairs a host error code with its cell text. ToVariant and FromVariant search it
// linearly in both directions, and a code or text not listed becomes #VALUE!.
constexpr ErrorName kErrorNames[] = {
    {host::kErrorNull, "#NULL!"}, {host::kErrorDiv0, "#DIV/0!"}, {host::kErrorValue, "#VALUE!"},
    {host::kErrorRef, "#REF!"},   {host::kErrorName, "#NAME?"},  {host::kErrorNum, "#NUM!"},
    {host::kErrorNA, "#N/A"},
};

// A number whose cell is date-styled becomes an OLE date Variant. Error text not found in
// kErrorNames becomes kErrorValue and not an empty value.
Variant ToVariant(const CellValue& v) {
  switch (v.kind) {
    case CellValue::Kind::kEmpty: return Variant();
    case CellValue::Kind::kNumber: return v.date ? Variant::FromOleDate(v.number) : Variant::Double(v.number);
    case CellValue::Kind::kText: return Variant::Text(v.text);
    case CellValue::Kind::kBoolean: return Variant::Boolean(v.boolean);
    case CellValue::Kind::kError:
      for (const ErrorName& e : kErrorNames) {
        if (e.name == v.text) return Variant::Error(e.code);
      }
      return Variant::Error(host::kErrorValue);
  }
  return Variant();
}

// An empty Variant becomes the number 0, not an empty cell. Currency is scaled down by 10000, so a
// currency of 12345 gives 1.2345. A date becomes a number flagged as a date.
CellValue FromVariant(const Variant& v) {
  switch (v.type()) {
    case platform::VariantType::kEmpty: return CellValue::Number(0);
    case platform::VariantType::kBoolean: return CellValue::Boolean(v.boolean());
    case platform::VariantType::kInteger: return CellValue::Number(v.integer());
    case platform::VariantType::kDouble: return CellValue::Number(v.dbl());
    case platform::VariantType::kCurrency: return CellValue::Number(static_cast<double>(v.currency()) / 10000.0);
    case platform::VariantType::kDate: return CellValue::Number(v.date_serial(), true);
    case platform::VariantType::kText: return CellValue::Text(v.text());
    case platform::VariantType::kError:
      for (const ErrorName& e : kErrorNames) {
        if (e.code == v.error()) return CellValue::Error(std::string(e.name));
      }
      return CellValue::Error("#VALUE!");
  }
  return CellValue::Error("#VALUE!");
}

// Forms the text that SameCompanyFolder compares: normalised, ASCII-uppercased, stripped of
// trailing separators and with backslashes turned into slashes. Two spellings that differ only in
// ASCII case or slash direction therefore compare equal.
std::string TrimSeparators(std::string_view folder) {
  std::string text = platform::UpperAscii(platform::NormaliseCompanyPath(folder));
  while (!text.empty() && platform::IsSeparator(text.back())) text.pop_back();
  std::replace(text.begin(), text.end(), '\\', '/');
  return text;
}

// One record per formula cell. `skipped` means the cell is never considered at all. `problem`
// means it is affected but has to stay at its cached value.
struct Formula {
  size_t sheet = 0;
  const Cell* cell = nullptr;
  const Node* tree = nullptr;
  std::string problem;  // why the calculator cannot compute it
  bool tallyx = false;
  std::string skipped;  // why it is left alone entirely
  // Memo for Model::Affected. kVisiting marks a formula whose check is still in progress, so
  // reaching it again counts as not affected instead of recursing forever.
  enum class Mark { kUnknown, kVisiting, kYes, kNo } affected = Mark::kUnknown;
  // kComputing while the formula is being evaluated lets Compute see a circular read.
  enum class State { kNone, kComputing, kDone } state = State::kNone;
  CellValue result;
  bool tainted = false;  // computed from a stale input
  std::vector<std::pair<std::string, std::vector<Variant>>> calls;
};

// Puts the row above the low 16 bits and the column in them. Row 3, column 2 gives (3 << 16) | 2 =
// 196610. by_sheet_ is built and searched with the same key.
uint64_t Key(xlsx::CellPos pos) { return (static_cast<uint64_t>(pos.row) << 16) | static_cast<uint64_t>(pos.col); }

// Implements Context over a read-only Workbook. book_ and options_ are references and must outlive
// the model. Every Node pointer in Formula and names_ points into parsed_. Load must run first,
// and formulas_ must not grow afterwards, because current_ points into it.
class Model : public Context {
 public:
  Model(const Workbook& book, const RefreshOptions& options, functions::Ttallyx10& tallyx)
      : book_(book), options_(options), tallyx_(tallyx), by_sheet_(book.sheets.size()) {}

  // Defined names are loaded before any cell, because Inspect follows names into their trees
  // through names_. A name whose text does not parse is dropped. Its key is the uppercased name
  // plus the sheet index, or -1 for workbook scope.
  void Load() {
    for (const xlsx::DefinedName& name : book_.names) {
      const auto tree = ParseCached(name.formula);
      if (tree.first != nullptr) {
        names_[{platform::UpperAscii(name.name), name.sheet ? static_cast<long>(*name.sheet) : -1L}] = tree.first;
      }
    }
    for (size_t s = 0; s < book_.sheets.size(); ++s) {
      for (const Cell& cell : book_.sheets[s].cells) {
        if (cell.formula_kind == xlsx::FormulaKind::kNone) continue;
        Formula f;
        f.sheet = s;
        f.cell = &cell;
        if (cell.formula_kind == xlsx::FormulaKind::kArray) f.skipped = "array formula";
        if (cell.formula_kind == xlsx::FormulaKind::kDataTable) f.skipped = "data table";
        if (cell.rich) f.skipped = "a dynamic-array or data-type value";
        // A later reason overrides an earlier one, and this one applies only when no other reason
        // was found.
        if (cell.formula.empty() && f.skipped.empty()) f.skipped = "a shared formula without its first cell";
        if (f.skipped.empty()) {
          const auto tree = ParseCached(cell.formula);
          f.tree = tree.first;
          f.problem = tree.second;
          if (f.tree != nullptr) Inspect(*f.tree, f, 0);
        }
        // The index is taken before push_back, so it equals the new element's position. Skipped
        // cells are indexed too, so Value still finds their cached values.
        by_sheet_[s][Key(cell.pos)] = formulas_.size();
        formulas_.push_back(std::move(f));
      }
    }
  }

  std::vector<Formula>& formulas() { return formulas_; }
  const std::set<std::string>& bad_folders() const { return bad_folders_; }
  const std::vector<std::string>& cycles() const { return cycles_; }

  // A memoised depth-first search. A formula is affected if it calls a worksheet function itself,
  // or if any reference or name in it reaches an affected formula. The result is fixed only after
  // the search finishes.
  bool Affected(Formula& f) {
    if (f.affected == Formula::Mark::kYes || f.affected == Formula::Mark::kNo) return f.affected == Formula::Mark::kYes;
    if (f.affected == Formula::Mark::kVisiting) return false;
    f.affected = Formula::Mark::kVisiting;
    bool yes = f.tallyx;
    if (!yes && f.tree != nullptr) {
      const Position at{f.sheet, f.cell->pos, f.cell->origin};
      yes = ReadsAffected(*f.tree, at, 0);
    }
    f.affected = yes ? Formula::Mark::kYes : Formula::Mark::kNo;
    return yes;
  }

  // Computable means there is no skip reason, the text parsed, and Inspect found no function
  // unknown to the calculator.
  bool Computable(const Formula& f) const { return f.skipped.empty() && f.tree != nullptr && f.problem.empty(); }

  // Memoised evaluation. current_ is saved and restored around Evaluate, so Value and Call made
  // during nested evaluation charge taint and recorded calls to the innermost formula. Re-entering
  // a formula still in kComputing logs a cycle and gives #REF! for that single read.
  CellValue Compute(Formula& f) {
    if (f.state == Formula::State::kDone) return f.result;
    if (f.state == Formula::State::kComputing) {
      cycles_.push_back(Name(f));
      return CellValue::Error("#REF!");
    }
    f.state = Formula::State::kComputing;
    Formula* outer = current_;
    current_ = &f;
    const CellValue v = Evaluate(*f.tree, Position{f.sheet, f.cell->pos, f.cell->origin}, *this);
    current_ = outer;
    f.result = v;
    // The date flag comes from the cell's style and not from whatever the evaluation returned.
    if (f.result.kind == CellValue::Kind::kNumber) f.result.date = f.cell->date_style;
    f.state = Formula::State::kDone;
    // Taint moves up one level here, and each enclosing Compute passes it up in turn.
    if (outer != nullptr && f.tainted) outer->tainted = true;
    return f.result;
  }

  std::string Name(const Formula& f) const { return book_.sheets[f.sheet].name + "!" + xlsx::A1(f.cell->pos); }

  // Context
  std::optional<size_t> FindSheet(std::string_view name) const override { return book_.FindSheet(name); }

  // An affected, computable formula is recomputed. An affected one that cannot be computed taints
  // the formula reading it and gives its cached value. Unaffected formulas and plain cells give
  // their cached value, and a missing cell gives an empty CellValue.
  CellValue Value(size_t sheet, CellPos pos) override {
    const auto found = by_sheet_[sheet].find(Key(pos));
    if (found != by_sheet_[sheet].end()) {
      Formula& f = formulas_[found->second];
      if (Affected(f)) {
        if (Computable(f)) return Compute(f);
        if (current_ != nullptr) current_->tainted = true;
      }
      return f.cell->cached;
    }
    const Cell* cell = book_.sheets[sheet].Find(pos);
    return cell == nullptr ? CellValue{} : cell->cached;
  }

  // Chooses the cheaper walk. If the area has no more positions than the sheet has cells, each
  // position is probed. Otherwise the sheet's cells are scanned. For example, A1:B2 on a 1000-cell
  // sheet means 4 probes. Empty positions never reach `f`.
  void ForEachValue(const Area& area, const std::function<void(const CellValue&)>& f) override {
    const xlsx::Sheet& sheet = book_.sheets[area.sheet];
    const uint64_t size =
        static_cast<uint64_t>(area.to.row - area.from.row + 1) * static_cast<uint64_t>(area.to.col - area.from.col + 1);
    if (size <= sheet.cells.size()) {
      for (int r = area.from.row; r <= area.to.row; ++r) {
        for (int c = area.from.col; c <= area.to.col; ++c) {
          if (sheet.Find({r, c}) != nullptr) f(Value(area.sheet, {r, c}));
        }
      }
      return;
    }
    for (const Cell& cell : sheet.cells) {
      if (Inside(area, cell.pos)) f(Value(area.sheet, cell.pos));
    }
  }

  // A name scoped to the sheet wins over a workbook-scoped name with the same text. The match
  // ignores ASCII case.
  const Node* Name(std::string_view name, size_t sheet) override {
    const std::string upper = platform::UpperAscii(name);
    auto found = names_.find({upper, static_cast<long>(sheet)});
    if (found == names_.end()) found = names_.find({upper, -1L});
    return found == names_.end() ? nullptr : found->second;
  }

  // Returns nullopt for names not in the functions table. The first argument is treated as the
  // company folder: it is added as empty if missing, replaced by --company, or replaced by the
  // first matching --map. Each distinct folder text is checked once. A failing folder is recorded
  // and gives #VALUE! without making the call.
  std::optional<CellValue> Call(std::string_view name, const std::vector<CellValue>& args) override {
    const functions::FunctionInfo* function = functions::FindFunction(name);
    if (function == nullptr) return std::nullopt;
    std::vector<Variant> call_args;
    for (const CellValue& a : args) call_args.push_back(ToVariant(a));
    if (call_args.empty()) call_args.emplace_back();
    if (options_.company) {
      call_args[0] = Variant::Text(*options_.company);
    } else if (call_args[0].type() == platform::VariantType::kText) {
      for (const auto& [from, to] : options_.maps) {
        if (SameCompanyFolder(call_args[0].text(), from)) {
          call_args[0] = Variant::Text(to);
          break;
        }
      }
    }
    // An error value in the folder position is passed on unchecked.
    if (call_args[0].type() != platform::VariantType::kError) {
      const std::string folder = platform::AsText(call_args[0]);
      auto known = folders_.find(folder);
      if (known == folders_.end()) {
        known = folders_.emplace(folder, pastel::IsPastelDirectory(folder, &tallyx_.session().directories)).first;
      }
      if (!known->second) {
        bad_folders_.insert(folder);
        return CellValue::Error("#VALUE!");
      }
    }
    // The call is recorded with the arguments after substitution, before the function runs, so a
    // call that fails still appears in the report.
    if (current_ != nullptr) current_->calls.emplace_back(std::string(function->name), call_args);
    try {
      return FromVariant(tallyx_.Call(*function, std::move(call_args)));
    } catch (const std::exception&) {
      return CellValue::Error("#VALUE!");  // as the add-in answers a failed call
    }
  }

 private:
  // All four bounds are inclusive.
  static bool Inside(const Area& area, CellPos pos) {
    return pos.row >= area.from.row && pos.row <= area.to.row && pos.col >= area.from.col && pos.col <= area.to.col;
  }

  // Parses each distinct text only once. A ParseError is stored as a message next to a null tree.
  // The returned pointer stays valid for the model's lifetime because std::map nodes do not move
  // and the map owns the tree.
  std::pair<const Node*, std::string> ParseCached(const std::string& text) {
    auto found = parsed_.find(text);
    if (found == parsed_.end()) {
      std::pair<std::unique_ptr<Node>, std::string> entry;
      try {
        entry.first = Parse(text);
      } catch (const ParseError& e) {
        entry.second = std::string("the calculator does not read ") + e.what();
      }
      found = parsed_.emplace(text, std::move(entry)).first;
    }
    return {found->second.first.get(), found->second.second};
  }

  // Marks a Tallyx call and notes the first function the calculator does not have, also inside names.
  void Inspect(const Node& node, Formula& f, int depth) {
    // Depth grows only when following a name, which bounds chains of names that refer to each
    // other.
    if (depth > 32) return;
    if (node.kind == Node::Kind::kCall) {
      if (functions::FindFunction(node.text) != nullptr) {
        f.tallyx = true;
      } else if (!IsBuiltin(node.text) && f.problem.empty()) {
        f.problem = platform::UpperAscii(node.text) + " is not in the calculator";
      }
    }
    if (node.kind == Node::Kind::kName) {
      // An unqualified name is looked up on the formula's own sheet. A name qualified with an
      // unknown sheet is not followed.
      const auto sheet = node.sheet ? book_.FindSheet(*node.sheet) : std::optional<size_t>(f.sheet);
      if (sheet) {
        if (const Node* target = Name(node.text, *sheet)) Inspect(*target, f, depth + 1);
      }
    }
    for (const auto& arg : node.args) Inspect(*arg, f, depth);
  }

  // References are resolved at the formula's position. A name's tree is resolved at the reading
  // cell, with that cell also used as the origin. The depth limit matches Inspect's, and past it
  // the node counts as not affected.
  bool ReadsAffected(const Node& node, const Position& at, int depth) {
    if (depth > 32) return false;
    if (node.kind == Node::Kind::kRef) {
      const auto area = ResolveArea(node, at, *this);
      return area && AreaHasAffected(*area);
    }
    if (node.kind == Node::Kind::kName) {
      const auto sheet = node.sheet ? book_.FindSheet(*node.sheet) : std::optional<size_t>(at.sheet);
      const Node* target = sheet ? Name(node.text, *sheet) : nullptr;
      if (target != nullptr && ReadsAffected(*target, Position{at.sheet, at.cell, at.cell}, depth + 1)) return true;
    }
    for (const auto& arg : node.args) {
      if (ReadsAffected(*arg, at, depth)) return true;
    }
    return false;
  }

  // Uses the same size test as ForEachValue, but compares against the sheet's formula count,
  // because only formula cells can be affected.
  bool AreaHasAffected(const Area& area) {
    const auto& formulas = by_sheet_[area.sheet];
    const uint64_t size =
        static_cast<uint64_t>(area.to.row - area.from.row + 1) * static_cast<uint64_t>(area.to.col - area.from.col + 1);
    if (size <= formulas.size()) {
      for (int r = area.from.row; r <= area.to.row; ++r) {
        for (int c = area.from.col; c <= area.to.col; ++c) {
          const auto found = formulas.find(Key({r, c}));
          if (found != formulas.end() && Affected(formulas_[found->second])) return true;
        }
      }
      return false;
    }
    for (const auto& [key, index] : formulas) {
      if (Inside(area, formulas_[index].cell->pos) && Affected(formulas_[index])) return true;
    }
    return false;
  }

  const Workbook& book_;
  const RefreshOptions& options_;
  functions::Ttallyx10& tallyx_;
  std::vector<Formula> formulas_;
  std::vector<std::unordered_map<uint64_t, size_t>> by_sheet_;
  // Owns every parsed tree. The key is the formula text and the value is the tree or the reason it
  // failed to parse.
  std::map<std::string, std::pair<std::unique_ptr<Node>, std::string>> parsed_;
  std::map<std::pair<std::string, long>, const Node*> names_;
  // Caches the folder check by its exact text after substitution.
  std::map<std::string, bool> folders_;
  std::set<std::string> bad_folders_;
  std::vector<std::string> cycles_;
  // The formula being evaluated, or null at top level in RunRefresh.
  Formula* current_ = nullptr;
};

// The parent of --output must already be a directory. An empty parent, meaning a bare file name,
// passes. A lock file "~$" plus the input's name beside the input refuses unless --force:
// "/a/Book.xlsx" is checked as "/a/~$Book.xlsx". A filesystem error makes the output check refuse
// and the lock check pass.
void CheckBeforeReading(const RefreshOptions& options) {
  if (!options.output.empty()) {
    const fs::path parent = fs::path(options.output).parent_path();
    std::error_code ec;
    if (!parent.empty() && !fs::is_directory(parent, ec)) {
      throw Refused("the folder of " + options.output + " does not exist");
    }
  }
  const fs::path in(options.input);
  const fs::path lock = in.parent_path() / ("~$" + in.filename().string());
  std::error_code ec;
  if (!options.force && fs::exists(lock, ec)) {
    throw Refused(options.input + " is open in Excel (" + lock.filename().string() +
                  " is beside it); close it there, or give --force");
  }
}

void CheckPackage(const xlsx::Package& package, const RefreshOptions& options) {
  for (const std::string& name : package.names()) {
    // Any part under _xmlsignatures/ means the package is signed.
    if (!options.force && name.rfind("_xmlsignatures/", 0) == 0) {
      throw Refused(options.input + " is digitally signed and a refresh would break the signature; give --force");
    }
  }
}

// Builds a quoted, comma-separated list in the set's sorted order, so {"A", "B"} gives "A", "B".
std::string BadFolderMessage(const std::set<std::string>& folders) {
  std::string list;
  for (const std::string& f : folders) list += (list.empty() ? "\"" : ", \"") + f + "\"";
  return "not a Pastel data set: " + list +
         " (the sheet's company folder; give --company DIR, or --map FROM=DIR for each folder)";
}

// A unique temporary name beside `path`.
std::string TemporaryBeside(const std::string& path) {
  // mkstemp fills in the XXXXXX and creates the file, so the name stays reserved. Write therefore
  // copies over it with overwrite_existing.
  std::string pattern = path + ".tallyx-XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) throw std::runtime_error("cannot create a temporary file beside " + path);
  close(fd);
  return pattern;
}

// In place, the input package is opened writable and committed. Otherwise the input is copied to a
// temporary file beside the output and edited there, and only then renamed onto the output.
// Keeping the temporary file beside the output keeps the rename on one filesystem. Any failure
// deletes it and rethrows.
void Write(const RefreshOptions& options, const std::map<std::string, std::string>& parts) {
  if (options.output.empty()) {
    xlsx::Package package(options.input, true);
    for (const auto& [name, bytes] : parts) package.Replace(name, bytes);
    package.Commit();
    return;
  }
  const std::string temporary = TemporaryBeside(options.output);
  try {
    fs::copy_file(options.input, temporary, fs::copy_options::overwrite_existing);
    {
      xlsx::Package package(temporary, true);
      for (const auto& [name, bytes] : parts) package.Replace(name, bytes);
      package.Commit();
    }
    fs::rename(temporary, options.output);
  } catch (...) {
    std::error_code ec;
    fs::remove(temporary, ec);
    throw;
  }
}

// Formulas are visited in Load order. Compute's memo means a formula already computed as a
// dependency gives its stored result without being evaluated again. Skipped cells still count
// toward tallyx_cells.
void RunRefresh(const RefreshOptions& options, functions::Ttallyx10& tallyx, RefreshReport& report) {
  CheckBeforeReading(options);
  const xlsx::Package package(options.input, false);
  CheckPackage(package, options);
  const Workbook book = xlsx::ReadWorkbook(package);

  Model model(book, options, tallyx);
  model.Load();
  std::vector<std::vector<xlsx::CellEdit>> edits(book.sheets.size());
  for (Formula& f : model.formulas()) {
    if (f.tallyx) ++report.tallyx_cells;
    if (!f.skipped.empty()) {
      report.skipped.push_back({model.Name(f), f.skipped});
      continue;
    }
    if (!model.Affected(f)) continue;
    if (!model.Computable(f)) {
      report.stale.push_back({model.Name(f), f.problem});
      continue;
    }
    const CellValue value = model.Compute(f);
    // A cell counts as changed only when SameAs says the new value differs from the cached one.
    // Only changed cells get an edit.
    const bool changed = !value.SameAs(f.cell->cached);
    if (f.tainted) report.stale.push_back({model.Name(f), "computed from stale cells"});
    (f.tallyx ? (changed ? report.refreshed : report.unchanged)
              : (changed ? report.dependants_refreshed : report.dependants_unchanged))++;
    if (changed) edits[f.sheet].push_back({f.cell, value});
    // The calls are moved out, which leaves f.calls empty.
    report.cells.push_back({model.Name(f), value, f.cell->cached, f.tallyx, changed, std::move(f.calls)});
  }
  // This is checked after the loop, so every folder that failed appears in one message. The
  // counters already filled stay in the report, but written remains false.
  if (!model.bad_folders().empty()) throw Refused(BadFolderMessage(model.bad_folders()));
  for (const std::string& cell : model.cycles()) report.notes.push_back("a circular reference through " + cell);
  if (std::any_of(package.names().begin(), package.names().end(), [](const std::string& n) {
        return n.rfind("xl/charts/", 0) == 0 || n.rfind("xl/pivotCache/", 0) == 0;
      })) {
    report.notes.push_back("the chart and pivot caches are refreshed by Excel");
  }
  // Strict fails on any stale cell, including cells computed from stale inputs, before any part is
  // built.
  if (options.strict && !report.stale.empty()) {
    throw Refused(std::to_string(report.stale.size()) + " stale cells (--strict): nothing was written");
  }

  std::map<std::string, std::string> parts;
  for (size_t s = 0; s < book.sheets.size(); ++s) {
    if (edits[s].empty()) continue;
    const xlsx::Sheet& sheet = book.sheets[s];
    // Only sheets with edits are rewritten. CellSpans finds the text to replace for each edited
    // cell, and ApplySpans splices the new values into the sheet's XML.
    parts[sheet.part] = xlsx::ApplySpans(sheet.xml, xlsx::CellSpans(sheet.xml, edits[s]));
  }
  // With recalc_on_open the workbook part is always added, so the package is written even when no
  // cell changed.
  if (options.recalc_on_open) {
    parts["xl/workbook.xml"] =
        xlsx::ApplySpans(book.workbook_xml, {xlsx::FullCalcOnLoadSpan(book.workbook_xml, book.calc_pr_offset)});
  }
  if (parts.empty()) return;  // nothing changed: nothing is written
  Write(options, parts);
  report.written = true;
}

}  // namespace

bool SameCompanyFolder(std::string_view a, std::string_view b) { return TrimSeparators(a) == TrimSeparators(b); }

// input and output are filled in before the run, so they are present even when it fails. An empty
// --output reports the input as the output.
RefreshReport Refresh(const RefreshOptions& options, functions::Ttallyx10& tallyx) {
  RefreshReport report;
  report.input = options.input;
  report.output = options.output.empty() ? options.input : options.output;
  try {
    RunRefresh(options, tallyx, report);
  } catch (const std::exception& e) {
    // written is forced to false, because a failure can come after report.written was set.
    report.error = e.what();
    report.written = false;
  }
  return report;
}

}  // namespace tallyx::calc
