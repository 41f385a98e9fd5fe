/*
 * Stores typed values as tagged text in an INI file. The setters encode a value and SetRaw loads,
 * changes and saves the whole file under one mutex; the queries load a fresh copy under that mutex
 * and decode it afterwards. The tag, "dword:" or a pair of quotes, makes a query for the wrong
 * kind fail.
 */
#include "compat/registry.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "compat/ini_file.h"

namespace zud_base {
namespace {

// Serialises this process's read-modify-write of the file.
std::mutex g_registry_mutex;

// Drops all trailing separators, so "Software\A\" and "Software\A" share a section; a null key
// gives an empty name.
std::string SectionOf(const char* key) {
  std::string s = key ? key : "";
  while (!s.empty() && (s.back() == '\\' || s.back() == '/')) s.pop_back();
  return s;
}

std::string ConfigFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, as the result must not depend on the working directory.
  if (xdg && *xdg == '/') return std::string(xdg) + "/zud";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.config/zud";
}

bool MakeFolders(const std::string& folder) {
  // Creates each prefix in turn: "/home/u" makes "/home", then "/home/u". Starting at 1 skips the
  // root.
  for (size_t pos = 1; pos <= folder.size(); ++pos) {
    if (pos != folder.size() && folder[pos] != '/') continue;
    std::string part = folder.substr(0, pos);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

bool QueryRaw(const char* key, const char* name, std::string* raw) {
  if (!key || !name) return false;
  IniFile ini;
  {
    // The lock covers only the load, since the parsed copy is local.
    std::lock_guard<std::mutex> lock(g_registry_mutex);
    if (!ini.Load(CurrentUserRegistryFile())) return false;
  }
  return ini.Get(SectionOf(key), name, raw);
}

bool SetRaw(const char* key, const char* name, const std::string& raw) {
  if (!key || !name || raw.find_first_of("\r\n") != std::string::npos) return false;
  std::lock_guard<std::mutex> lock(g_registry_mutex);
  if (!MakeFolders(ConfigFolder())) return false;
  IniFile ini;
  ini.Load(CurrentUserRegistryFile());
  ini.Set(SectionOf(key), name, raw);
  return ini.Save(CurrentUserRegistryFile(), 0600);
}

}  // namespace

std::string CurrentUserRegistryFile() { return ConfigFolder() + "/registry.ini"; }

bool RegistryKeyExists(const char* key) {
  if (!key) return false;
  IniFile ini;
  {
    std::lock_guard<std::mutex> lock(g_registry_mutex);
    if (!ini.Load(CurrentUserRegistryFile())) return false;
  }
  return ini.HasSection(SectionOf(key));
}

bool RegistryQueryDword(const char* key, const char* name, uint32_t* value) {
  std::string raw;
  // The size test refuses a bare "dword:", which strtoul could otherwise turn into 0.
  if (!QueryRaw(key, name, &raw) || raw.compare(0, 6, "dword:") != 0 || raw.size() == 6) {
    return false;
  }
  char* end = nullptr;
  errno = 0;
  unsigned long v = std::strtoul(raw.c_str() + 6, &end, 16);
  // Where unsigned long has 64 bits, strtoul accepts more than 32 bits without an error, hence the
  // range test.
  if (errno != 0 || *end != '\0' || v > 0xFFFFFFFFul) return false;
  if (value) *value = static_cast<uint32_t>(v);
  return true;
}

bool RegistryQueryString(const char* key, const char* name, char* buffer, size_t size) {
  std::string raw;
  if (!buffer || size == 0 || !QueryRaw(key, name, &raw)) return false;
  // A lone quote would pass as both front and back, so two bytes are the minimum.
  if (raw.size() < 2 || raw.front() != '"' || raw.back() != '"') return false;
  std::string text = raw.substr(1, raw.size() - 2);
  // A longer text is cut and still counts as success: "hello" with size 4 gives "hel".
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return true;
}

bool RegistrySetDword(const char* key, const char* name, uint32_t value) {
  char raw[16];
  std::snprintf(raw, sizeof raw, "dword:%08x", value);
  return SetRaw(key, name, raw);
}

bool RegistrySetString(const char* key, const char* name, const char* value) {
  if (!value) return false;
  return SetRaw(key, name, std::string("\"") + value + "\"");
}

}  // namespace zud_base
