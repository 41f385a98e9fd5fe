// GPath: a file-system path held as GBK text, unchanged, and taken apart by the Windows
// conventions: '/' and '\' separate, "C:" or "//server" is the root name. It joins and
// compares paths element by element and does a few file operations on what it names,
// relative paths being taken from the program's folder.
// A value: one object is used by one thread at a time; const methods may be shared.
#ifndef ZUD_BASE_FOUNDATION_GPATH_H_
#define ZUD_BASE_FOUNDATION_GPATH_H_

#include <string>

#include "zud_export.h"

namespace zud_base {

class ZUD_BASE_EXPORT GPath {
 public:
  GPath() = default;
  GPath(const GPath& other) = default;
  GPath(const std::string& path) : path_(path) {}  // NOLINT: a path is its text
  GPath(const char* path) : path_(path ? path : "") {}  // NOLINT
  virtual ~GPath();

  GPath& operator=(const GPath& other) = default;
  GPath& operator=(const std::string& path);
  GPath& operator=(const char* path);

  const char* c_str() const { return path_.c_str(); }
  const std::string& string() const { return path_; }
  const std::string& native() const { return path_; }
  bool Empty() const { return path_.empty(); }
  void clear() { path_.clear(); }
  void swap(GPath& other) { path_.swap(other.path_); }

  GPath Root_Name() const;
  GPath Root_Directory() const;
  GPath Root_Path() const;
  GPath Parent_Path() const;
  GPath FileName() const;
  GPath Stem() const;
  GPath Extension() const;

  bool has_root_name() const { return !Root_Name().Empty(); }
  bool has_root_directory() const { return !Root_Directory().Empty(); }
  bool has_root_path() const { return has_root_directory() || has_root_name(); }
  bool has_parent_path() const { return !Parent_Path().Empty(); }
  bool has_filename() const { return !path_.empty(); }
  bool has_stem() const { return !Stem().Empty(); }
  bool has_extension() const { return !Extension().Empty(); }

  // -1, 0 or 1 by element order.
  int compare(const GPath& other) const;
  int compare(const std::string& other) const;
  int compare(const char* other) const;

  // Joins with '/' unless either side already supplies a separator; an empty right side
  // changes nothing.
  GPath& Append(const GPath& other);
  GPath& Append(const char* other);
  GPath& operator/=(const GPath& other) { return Append(other); }
  GPath& operator/=(const char* other) { return Append(other); }

  // Appends text as it is, without a separator.
  GPath& operator+=(const GPath& other);
  GPath& operator+=(const std::string& other);
  GPath& operator+=(const char* other);
  GPath& operator+=(char c);

  // The text when it has a root path; otherwise the program's folder followed by the text.
  std::string FullPathString() const;
  // Returns true iff something exists at FullPathString().
  bool Exist() const;
  // Deletes the folder tree or file at the full path; false when nothing is there.
  bool Delete() const;
  bool CopyTo(const char* destination, bool overwrite) const;
  bool MoveTo(const char* destination, bool overwrite) const;

  // The folder of the program, ending with its separator; empty when its file name does not
  // fit in 260 bytes.
  static std::string GetModuleFolder();

 private:
  std::string path_;
};

ZUD_BASE_EXPORT void swap(GPath& a, GPath& b);

ZUD_BASE_EXPORT bool operator==(const GPath& a, const GPath& b);
ZUD_BASE_EXPORT bool operator==(const GPath& a, const std::string& b);
ZUD_BASE_EXPORT bool operator==(const std::string& a, const GPath& b);
ZUD_BASE_EXPORT bool operator==(const GPath& a, const char* b);
ZUD_BASE_EXPORT bool operator==(const char* a, const GPath& b);
ZUD_BASE_EXPORT bool operator!=(const GPath& a, const GPath& b);
ZUD_BASE_EXPORT bool operator!=(const GPath& a, const std::string& b);
ZUD_BASE_EXPORT bool operator!=(const std::string& a, const GPath& b);
ZUD_BASE_EXPORT bool operator!=(const GPath& a, const char* b);
ZUD_BASE_EXPORT bool operator!=(const char* a, const GPath& b);
ZUD_BASE_EXPORT bool operator<(const GPath& a, const GPath& b);
ZUD_BASE_EXPORT bool operator<=(const GPath& a, const GPath& b);
ZUD_BASE_EXPORT bool operator>(const GPath& a, const GPath& b);
ZUD_BASE_EXPORT bool operator>=(const GPath& a, const GPath& b);
ZUD_BASE_EXPORT GPath operator/(const GPath& a, const GPath& b);

}  // namespace zud_base

#endif  // ZUD_BASE_FOUNDATION_GPATH_H_
