// Writes the help file's project from the function table and the hand-written pages: one page per worksheet
// function, a page listing them all, the table of contents and the project file that chmcmd compiles into
// Tallyx.chm. Built and run on the build machine.
//
//   tallyx_helpgen PAGES_DIR OUT_DIR PAGE...
//
// PAGE names the hand-written pages of PAGES_DIR in the order of the contents (the first is the default page);
// they and any other file of PAGES_DIR that the pages use are copied to OUT_DIR beside the generated ones.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "dialogs/html_text.h"
#include "functions/function_table.h"

namespace {

namespace fs = std::filesystem;
using tallyx::dialogs::HtmlEscape;
using tallyx::functions::Conversion;
using tallyx::functions::FunctionInfo;
using tallyx::functions::FunctionTable;
using tallyx::functions::ResultKind;

// Names how each parameter is converted, for the "Taken as" column.
const char* ConversionText(Conversion c) {
  switch (c) {
    case Conversion::kText: return "text";
    case Conversion::kInteger: return "whole number";
    case Conversion::kKeyword: return "keyword";
    case Conversion::kDate: return "date";
  }
  return "";
}

// Function pages sit in the functions subfolder, hence the stylesheet path ../tallyx.css.
std::string PageStart(std::string_view title) {
  return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + HtmlEscape(title) +
         "</title>\n<link rel=\"stylesheet\" href=\"../tallyx.css\">\n</head>\n<body>\n<h1>" + HtmlEscape(title) +
         "</h1>\n";
}

std::string FunctionPage(const FunctionInfo& f) {
  std::ostringstream out;
  // A full stop is added only when the help text lacks one: "Returns the count" becomes "Returns
  // the count.", and an empty help text yields a lone ".".
  const bool full_stop = !f.help.empty() && f.help.back() == '.';
  out << PageStart(std::string(f.name)) << "<p>" << HtmlEscape(f.help) << (full_stop ? "" : ".")
      << "</p>\n<h2>Syntax</h2>\n<p><code>=" << f.name << "(";
  // Parameter names are joined by ", ": parameters a and b give =NAME(a, b).
  for (size_t i = 0; i < f.parameters.size(); ++i) out << (i ? ", " : "") << f.parameters[i].name;
  out << ")</code></p>\n<h2>Arguments</h2>\n<table>\n<tr><th>Argument</th><th>Taken as</th><th>Meaning</th></tr>\n";
  for (const auto& p : f.parameters) {
    out << "<tr><td>" << p.name << "</td><td>" << ConversionText(p.conversion) << "</td><td>" << HtmlEscape(p.help)
        << "</td></tr>\n";
  }
  // Only kNumber reads as a number; every other result kind is described as a text.
  out << "</table>\n<h2>Result</h2>\n<p>" << (f.result == ResultKind::kNumber ? "A number." : "A text.")
      << " Arguments left out after the company count as empty; a call that cannot be answered returns an "
         "error value.</p>\n"
      << "<p><a href=\"../functions.html\">All worksheet functions</a></p>\n</body>\n</html>\n";
  return out.str();
}

// Written at the top of OUT_DIR, so its links point into functions/ and its stylesheet path has no
// ../; it has one row per table entry, in table order.
std::string FunctionsPage() {
  std::ostringstream out;
  out << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Worksheet functions</title>\n"
      << "<link rel=\"stylesheet\" href=\"tallyx.css\">\n</head>\n<body>\n<h1>Worksheet functions</h1>\n"
      << "<p>Each function takes the folder of a Pastel data set as its first argument and reads its answer from "
         "the data set when Excel calculates the cell.</p>\n<table>\n<tr><th>Function</th><th>Returns</th></tr>\n";
  for (const FunctionInfo& f : FunctionTable()) {
    out << "<tr><td><a href=\"functions/" << f.name << ".html\">" << f.name << "</a></td><td>" << HtmlEscape(f.help)
        << "</td></tr>\n";
  }
  out << "</table>\n</body>\n</html>\n";
  return out.str();
}

std::string TitleOf(const fs::path& page) {
  std::ifstream in(page, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::smatch m;
  const std::string s = text.str();
  // The title is the text of the first <title> element, up to the first '<'. A missing or
  // unreadable page reads as empty and stops the whole generation with the same error.
  if (!std::regex_search(s, m, std::regex("<title>([^<]*)</title>"))) {
    throw std::runtime_error(page.string() + " has no <title>");
  }
  return m[1];
}

// One HTML Help sitemap entry; the title is escaped, the file path goes in as given.
std::string ContentsEntry(const std::string& title, const std::string& file) {
  return "<li><object type=\"text/sitemap\"><param name=\"Name\" value=\"" + HtmlEscape(title) +
         "\"><param name=\"Local\" value=\"" + file + "\"></object>\n";
}

void Write(const fs::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  // Checking the flush makes a failed open or write throw instead of leaving a short file.
  if (!file.flush()) throw std::runtime_error("cannot write " + path.string());
}

void Generate(const fs::path& pages, const fs::path& out, const std::vector<std::string>& order) {
  fs::create_directories(out / "functions");
  std::vector<std::string> files;
  // Every regular file of PAGES_DIR is copied and listed in the project, not only the named pages,
  // so stylesheets and images come along; subfolders are skipped.
  for (const auto& entry : fs::directory_iterator(pages)) {
    if (!entry.is_regular_file()) continue;
    fs::copy_file(entry.path(), out / entry.path().filename(), fs::copy_options::overwrite_existing);
    files.push_back(entry.path().filename().string());
  }
  Write(out / "functions.html", FunctionsPage());
  files.push_back("functions.html");
  std::string contents =
      "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\n<html>\n<body>\n<object type=\"text/site properties\">"
      "</object>\n<ul>\n";
  // The hand-written pages come first, in command-line order.
  for (const std::string& page : order) contents += ContentsEntry(TitleOf(pages / page), page);
  // The trailing "<ul>" opens the nested list of function pages, which the first of the two
  // closing "</ul>" below ends.
  contents += ContentsEntry("Worksheet functions", "functions.html") + "<ul>\n";
  for (const FunctionInfo& f : FunctionTable()) {
    const std::string file = "functions/" + std::string(f.name) + ".html";
    Write(out / file, FunctionPage(f));
    files.push_back(file);
    contents += ContentsEntry(std::string(f.name), file);
  }
  contents += "</ul>\n</ul>\n</body>\n</html>\n";
  Write(out / "Tallyx.hhc", contents);
  // order.front() becomes the default topic; main guarantees at least one PAGE.
  std::string project =
      "[OPTIONS]\nCompatibility=1.1 or later\nCompiled file=Tallyx.chm\nContents file=Tallyx.hhc\n"
      "Default topic=" +
      order.front() +
      "\nDisplay compile progress=No\nLanguage=0x409 English (United States)\n"
      "Title=Tallyx Help\n\n[FILES]\n";
  // [FILES] lists the copied files, functions.html and every function page, as paths relative to
  // OUT_DIR.
  for (const std::string& file : files) project += file + "\n";
  Write(out / "Tallyx.hhp", project);
}

}  // namespace

int main(int argc, char** argv) {
  // Needs both folders and at least one page; the exit code is 2 for a usage error, 1 for any
  // exception and 0 on success.
  if (argc < 4) {
    std::fputs("usage: tallyx_helpgen PAGES_DIR OUT_DIR PAGE...\n", stderr);
    return 2;
  }
  try {
    Generate(argv[1], argv[2], std::vector<std::string>(argv + 3, argv + argc));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tallyx_helpgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
