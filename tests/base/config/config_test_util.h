// Temporary folders and small file helpers for the configuration suites.
#ifndef ZUD_TESTS_BASE_CONFIG_CONFIG_TEST_UTIL_H_
#define ZUD_TESTS_BASE_CONFIG_CONFIG_TEST_UTIL_H_

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace zud_test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchFolder {
 public:
  // An empty TMPDIR counts as unset. mkdtemp replaces the six X characters in place, so pattern
  // has to be a writable string. If it fails, path_ stays empty and the destructor deletes
  // nothing.
  ScratchFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zudcfgXXXXXX";
    path_ = ::mkdtemp(&pattern[0]) ? pattern + "/" : std::string();
  }
  ~ScratchFolder() {
    if (!path_.empty()) std::system(("rm -rf '" + path_ + "'").c_str());
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The folder, ending with '/'.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Creates every folder above the file but not the last part: "/t/x/y.xml" makes "/t" and then
// "/t/x". The search starts at 1 to skip the root slash, and mkdir's failure on existing folders
// is ignored.
inline void MakeFolders(const std::string& file) {
  for (size_t pos = file.find('/', 1); pos != std::string::npos; pos = file.find('/', pos + 1))
    ::mkdir(file.substr(0, pos).c_str(), 0755);
}

inline void WriteFile(const std::string& path, const std::string& text) {
  MakeFolders(path);
  // The unnamed stream closes at the end of this statement, so the text can be read back right
  // after the call.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

inline bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace zud_test

#endif  // ZUD_TESTS_BASE_CONFIG_CONFIG_TEST_UTIL_H_
