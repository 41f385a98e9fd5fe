/*
 * Holds an INI document as an ordered list of sections with ordered key and value pairs. Parse
 * fills it from text and Load from a file; Get and Set look sections up through Find, and Save
 * writes what Text builds. Comments, blank lines and unusable lines are not stored, so loading and
 * then saving a file drops them.
 */
#include "compat/ini_file.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace zud_base {
namespace {

std::string Trim(const std::string& s) {
  // '\r' is in the set because getline leaves it at the end of CR LF lines.
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

}  // namespace

void IniFile::Parse(const std::string& text) {
  sections_.clear();
  std::istringstream in(text);
  std::string line;
  // Points into sections_, whose elements may move on push_back, so it is set again right after
  // each insertion.
  Section* current = nullptr;
  while (std::getline(in, line)) {
    std::string t = Trim(line);
    if (t.empty() || t[0] == ';') continue;
    if (t[0] == '[') {
      size_t close = t.find(']');
      // A header without ']' is skipped, and the keys after it go to the section that was current
      // before.
      if (close == std::string::npos) continue;
      std::string name = Trim(t.substr(1, close - 1));
      // A repeated header reopens the first section of that name, so the keys of both merge.
      current = Find(name);
      if (!current) {
        sections_.push_back({name, {}});
        current = &sections_.back();
      }
      continue;
    }
    // Splits at the first '=': "a=b=c" gives key "a" and value "b=c".
    size_t eq = t.find('=');
    if (!current || eq == std::string::npos) continue;
    std::string key = Trim(t.substr(0, eq));
    std::string value = Trim(t.substr(eq + 1));
    bool replaced = false;
    for (auto& entry : current->entries) {
      if (SameName(entry.first, key)) {
        // For a duplicate key the last value wins, but the entry keeps its first place and
        // spelling.
        entry.second = value;
        replaced = true;
        break;
      }
    }
    if (!replaced) current->entries.emplace_back(key, value);
  }
}

bool IniFile::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    sections_.clear();
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  Parse(text.str());
  return true;
}

bool IniFile::Save(const std::string& path, unsigned mode) const {
  struct stat st;
  // An existing file keeps its permission bits: one with 0600 stays 0600 even when `mode` is 0644.
  if (::stat(path.c_str(), &st) == 0) mode = st.st_mode & 07777;
  // Placed beside the target, so the rename stays within one folder and the old file remains whole
  // until the new text is written.
  std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return false;
  // The umask may have cut the bits; a new file gets exactly the asked ones.
  ::fchmod(fd, mode);
  std::string text = Text();
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) {
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    done += static_cast<size_t>(n);
  }
  // close can report a late write error, so it must succeed before the rename replaces the old
  // file.
  if (::close(fd) != 0 || std::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

bool IniFile::Get(const std::string& section, const std::string& key, std::string* value) const {
  const Section* s = Find(section);
  if (!s) return false;
  for (const auto& entry : s->entries) {
    if (SameName(entry.first, key)) {
      // A null `value` just asks whether the key exists.
      if (value) *value = entry.second;
      return true;
    }
  }
  return false;
}

void IniFile::Set(const std::string& section, const std::string& key, const std::string& value) {
  Section* s = Find(section);
  if (!s) {
    sections_.push_back({section, {}});
    s = &sections_.back();
  }
  for (auto& entry : s->entries) {
    if (SameName(entry.first, key)) {
      entry.second = value;
      return;
    }
  }
  s->entries.emplace_back(key, value);
}

std::string IniFile::Text() const {
  std::string out;
  for (const Section& s : sections_) {
    out += "[" + s.name + "]\n";
    for (const auto& entry : s.entries) out += entry.first + "=" + entry.second + "\n";
  }
  return out;
}

IniFile::Section* IniFile::Find(const std::string& section) {
  for (Section& s : sections_) {
    if (SameName(s.name, section)) return &s;
  }
  return nullptr;
}

const IniFile::Section* IniFile::Find(const std::string& section) const {
  for (const Section& s : sections_) {
    if (SameName(s.name, section)) return &s;
  }
  return nullptr;
}

}  // namespace zud_base
