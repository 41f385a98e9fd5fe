// IniFile: the initialisation-file text format ("[section]" lines and "key=value" lines), as
// the Win32 profile functions read and write it. Section and key names compare without case.
// Not thread-safe: one object belongs to one thread; the file itself is not locked.
#ifndef ZUD_BASE_COMPAT_INI_FILE_H_
#define ZUD_BASE_COMPAT_INI_FILE_H_

#include <string>
#include <utility>
#include <vector>

namespace zud_base {

class IniFile {
 public:
  // Parses `text`; lines outside a section and lines without '=' are ignored.
  void Parse(const std::string& text);
  // Returns true iff the file was read (a missing file gives false and an empty document).
  bool Load(const std::string& path);
  // Writes the document to `path` with the permission bits `mode` for a new file, through a
  // temporary file renamed over the old one; false on any failure.
  bool Save(const std::string& path, unsigned mode) const;

  // Returns true iff the section exists, even with no key in it.
  bool HasSection(const std::string& section) const { return Find(section) != nullptr; }
  // Returns true iff the key exists; stores its value in `value`.
  bool Get(const std::string& section, const std::string& key, std::string* value) const;
  // Stores `value`, adding the section and the key when missing.
  void Set(const std::string& section, const std::string& key, const std::string& value);

  std::string Text() const;

 private:
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;
  };
  Section* Find(const std::string& section);
  const Section* Find(const std::string& section) const;

  std::vector<Section> sections_;
};

}  // namespace zud_base

#endif  // ZUD_BASE_COMPAT_INI_FILE_H_
