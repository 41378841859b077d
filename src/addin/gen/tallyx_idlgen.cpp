// Writes the add-in's type library source and the matching C++ method declarations from the function table,
// so that the interface Excel sees (method order, dispatch identifiers, parameter names, help strings) and
// the code that implements it cannot drift from the table. Built and run on the build machine.
//
//   tallyx_idlgen OUT.idl OUT_METHODS.inc
//
// OUT.idl is compiled by widl into the type library and a header declaring ITallyx10. OUT_METHODS.inc holds
// one overriding member per method, included into the class that implements ITallyx10; each forwards its
// arguments to CallFunction(index, args, count, result).
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "addin/type_library_ids.h"
#include "functions/function_table.h"

namespace {

using tallyx::functions::FunctionInfo;
using tallyx::functions::FunctionTable;

constexpr size_t kMaxHelpLength = 255;  // what Excel's function wizard shows

// An IDL string literal. Help texts are plain ASCII; anything else is a mistake in the table.
std::string Quoted(std::string_view text, std::string_view what) {
  if (text.size() > kMaxHelpLength) throw std::runtime_error(std::string(what) + ": help longer than 255 characters");
  std::string out = "\"";
  for (char c : text) {
    if (c < 0x20 || c > 0x7e) throw std::runtime_error(std::string(what) + ": help holds a character IDL cannot carry");
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string Idl() {
  using namespace tallyx::addin;
  std::ostringstream out;
  out << "// Generated from the function table by tallyx_idlgen. Do not edit.\n"
      << "import \"oaidl.idl\";\n\n"
      << "[uuid(" << kLibraryId << "), version(1.0), helpstring(\"Tallyx worksheet functions\")]\n"
      << "library " << kLibraryName << " {\n"
      << "  importlib(\"stdole2.tlb\");\n\n"
      << "  [object, uuid(" << kInterfaceId << "), dual, oleautomation, nonextensible,\n"
      << "   helpstring(\"Tallyx worksheet functions\")]\n"
      << "  interface " << kInterfaceName << " : IDispatch {\n";
  for (const FunctionInfo& f : FunctionTable()) {
    const std::string name(f.name);
    out << "    [id(" << f.dispid << "), helpstring(" << Quoted(f.help, name) << ")]\n"
        << "    HRESULT " << name << "(";
    for (size_t i = 0; i < f.parameters.size(); ++i) {
      const auto& p = f.parameters[i];
      // Company comes first in every function; Excel may leave out the arguments after it, which then
      // arrive as missing and count as empty.
      out << "\n        [in" << (i > 0 ? ", optional" : "") << ", custom(" << kParameterHelpId << ", "
          << Quoted(p.help, name + "." + std::string(p.name)) << ")] VARIANT " << p.name << ",";
    }
    out << "\n        [out, retval] VARIANT* " << kResultParameterName << ");\n";
  }
  out << "  };\n\n"
      << "  [uuid(" << kClassId << "), helpstring(\"Tallyx worksheet functions\")]\n"
      << "  coclass " << kClassName << " {\n"
      << "    [default] interface " << kInterfaceName << ";\n"
      << "  };\n"
      << "};\n";
  return out.str();
}

std::string Methods() {
  std::ostringstream out;
  out << "// Generated from the function table by tallyx_idlgen. Do not edit.\n";
  const auto& table = FunctionTable();
  for (size_t index = 0; index < table.size(); ++index) {
    const FunctionInfo& f = table[index];
    const size_t n = f.parameters.size();
    out << "HRESULT STDMETHODCALLTYPE " << f.name << "(";
    for (size_t i = 0; i < n; ++i) out << "VARIANT a" << i << ", ";
    out << "VARIANT* result) override {\n"
        << "  const VARIANT* args[] = {";
    for (size_t i = 0; i < n; ++i) out << (i ? ", " : "") << "&a" << i;
    out << "};\n"
        << "  return CallFunction(" << index << ", args, " << n << ", result);\n"
        << "}\n";
  }
  return out.str();
}

void Write(const char* path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  if (!file.flush()) throw std::runtime_error(std::string("cannot write ") + path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: tallyx_idlgen OUT.idl OUT_METHODS.inc\n", stderr);
    return 2;
  }
  try {
    Write(argv[1], Idl());
    Write(argv[2], Methods());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tallyx_idlgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
