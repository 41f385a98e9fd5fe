// Every name of the library's exported interface is in the dynamic symbol table of the shared
// library, and the library with all of it loads at once.
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace {

// The demangled names of the library's defined dynamic symbols, read from nm.
std::vector<std::string> DynamicSymbols(const char* library) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  pid_t child = ::fork();
  if (child == 0) {
    ::dup2(fds[1], 1);
    ::close(fds[0]);
    ::execlp("nm", "nm", "-D", "-C", "--defined-only", library, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  std::string output;
  char buffer[65536];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof(buffer))) > 0;) output.append(buffer, n);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  std::vector<std::string> symbols;
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    std::string line = output.substr(start, end - start);
    start = end + 1;
    // "<address> <type> <name>"
    size_t first = line.find(' ');
    size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
    if (second != std::string::npos) symbols.push_back(line.substr(second + 1));
  }
  return symbols;
}

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// True when `name` stands in `symbol` as a whole name: a function, a member, a class.
bool NamesIn(const std::string& symbol, const std::string& name) {
  for (size_t pos = symbol.find(name); pos != std::string::npos; pos = symbol.find(name, pos + 1)) {
    bool starts = pos == 0 || !IsNameChar(symbol[pos - 1]);
    size_t after = pos + name.size();
    bool ends = after == symbol.size() || symbol[after] == '(' || symbol[after] == ':' ||
                symbol[after] == '<' || symbol[after] == ' ';
    if (starts && ends) return true;
  }
  return false;
}

TEST(ExportedNames, EveryNameOfTheInterfaceIsExported) {
  std::vector<std::string> symbols = DynamicSymbols(ZUD_BASE_LIBRARY_PATH);
  ASSERT_GT(symbols.size(), 1000u);
  std::ifstream list(std::string(ZUD_TEST_DATA_DIR) + "/exported_names.txt");
  ASSERT_TRUE(list.good());
  int checked = 0;
  for (std::string name; std::getline(list, name);) {
    if (name.empty() || name[0] == '#') continue;
    ++checked;
    bool found = false;
    for (const std::string& symbol : symbols) {
      if (NamesIn(symbol, name)) {
        found = true;
        break;
      }
    }
    EXPECT_TRUE(found) << name << " is not exported";
  }
  EXPECT_GT(checked, 0);
}

// Every symbol resolves when the library loads, not only those a caller happens to use.
TEST(ExportedNames, WholeInterfaceLoadsWithDlopen) {
  void* handle = ::dlopen(ZUD_BASE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << ::dlerror();
  for (const char* name : {"GetConfig", "Simple_GetConfig", "GetConfigFromFile",
                           "xmlConfig_GetStrXML", "CfgNode_AttributeName", "Base64Encode"})
    EXPECT_NE(::dlsym(handle, name), nullptr) << name;
  EXPECT_NE(::dlsym(handle, "_ZN14CConfigManager11GetInstanceEv"), nullptr);
  EXPECT_EQ(::dlclose(handle), 0) << ::dlerror();
}

}  // namespace
