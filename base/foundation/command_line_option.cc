/*
 * Fills a string map from key=value pieces of the arguments and answers lookups in it.
 */
#include "foundation/command_line_option.h"

#include <string>
#include <vector>

#include "foundation/text.h"

namespace zud_base {

IMPLEMENT_DYNAMIC(CZudCommandLineOption, CObject)

CZudCommandLineOption::CZudCommandLineOption() : options_(10) { options_.InitHashTable(17); }

CZudCommandLineOption::~CZudCommandLineOption() = default;

int CZudCommandLineOption::ParseCommandLine(int argc, char** argv) {
  if (!argv) return 0;
  int stored = 0;
  for (int i = 0; i < argc; ++i) {
    if (!argv[i]) continue;
    std::vector<std::string> pieces;
    text::ZudStrSplit('&', argv[i], pieces);
    for (const std::string& piece : pieces) {
      size_t equals = piece.find('=');
      // Only the first '=' divides a piece, so a value may contain more of them. "a=1=2&b=&=z&c"
      // stores a as "1=2" and b as empty, skips the last two pieces, and adds 2 to the count.
      if (piece.empty() || equals == std::string::npos || equals == 0) continue;
      options_.SetAt(piece.substr(0, equals).c_str(), CString(piece.substr(equals + 1)));
      ++stored;
    }
  }
  return stored;
}

int CZudCommandLineOption::HasOpiton(const char* key) const {
  CString ignored;
  return key && options_.Lookup(key, ignored) ? 1 : 0;
}

int CZudCommandLineOption::GetOption(const char* key, CString& value) const {
  return key && options_.Lookup(key, value) ? 1 : 0;
}

int CZudCommandLineOption::AddOption(const char* key, const CString& value) {
  // A null key is stored under the empty key, whereas the lookups answer 0 for null.
  options_.SetAt(key ? key : "", value);
  return 1;
}

}  // namespace zud_base
