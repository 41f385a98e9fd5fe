/*
 * Takes GBK path text apart, joins and compares it, and runs file operations on what it names. The
 * parsing helpers work on positions in a copy from MaskDbcsTrailBytes, because a GBK trail byte
 * can equal '\'; results are then cut from the original text at the same positions, so the masked
 * copy must keep its length. Comparison splits both paths into elements and orders those. Exist,
 * Delete, CopyTo and MoveTo first build the full path, and the last three then choose the folder
 * or file helper by the kind found there.
 */
#include "foundation/gpath.h"

#include <sys/stat.h>

#include <cctype>
#include <vector>

#include "compat/file_system.h"
#include "compat/module_path.h"
#include "compat/path_policy.h"
#include "foundation/dir_helper.h"
#include "foundation/file_helper.h"
#include "foundation/path_text.h"

namespace zud_base {
namespace {

constexpr size_t npos = std::string::npos;

// All position rules run on a copy whose GBK trail bytes are masked (path_policy.h).
bool Sep(const std::string& m, size_t i) { return i < m.size() && IsPathSeparator(m[i]); }

size_t FindSeparatorFrom(const std::string& m, size_t from) {
  for (size_t i = from; i < m.size(); ++i) {
    if (IsPathSeparator(m[i])) return i;
  }
  return npos;
}

// Start of the root directory among the first `size` characters, or npos.
size_t RootDirectoryStart(const std::string& m, size_t size) {
  // "C:/a" gives 2, while "C:a" has a root name but no root directory and ends at npos.
  if (size > 2 && m[1] == ':' && Sep(m, 2)) return 2;
  if (size == 2 && Sep(m, 0) && Sep(m, 1)) return npos;
  // The search starts behind the "//?/" prefix, whose own separators are not the root directory:
  // "//?/C:/x" gives 6.
  if (size > 4 && Sep(m, 0) && Sep(m, 1) && m[2] == '?' && Sep(m, 3)) {
    size_t pos = FindSeparatorFrom(m.substr(0, size), 4);
    return pos;
  }
  if (size > 3 && Sep(m, 0) && Sep(m, 1) && !Sep(m, 2)) {
    // Cutting to `size` keeps separators further right out of the search, which Parent_Path needs
    // when it passes a shortened end. "//server/share" gives 8.
    return FindSeparatorFrom(m.substr(0, size), 2);
  }
  if (size > 0 && Sep(m, 0)) return 0;
  return npos;
}

// Start of the file name among the first `end` characters.
size_t FileNameStart(const std::string& m, size_t end) {
  if (end == 2 && Sep(m, 0) && Sep(m, 1)) return 0;
  // A trailing separator is reported as the name's own position; FileName then decides between "."
  // and the root separator.
  if (end && Sep(m, end - 1)) return end - 1;
  size_t pos = npos;
  for (size_t i = end; i-- > 0;) {
    if (IsPathSeparator(m[i])) {
      pos = i;
      break;
    }
  }
  if (pos == npos && end > 1) {
    // Without a separator, a name may follow a drive colon: "C:a" gives 2. The scan skips the last
    // character, so "C:" stays whole and gives 0.
    for (size_t i = end - 1; i-- > 0;) {
      if (m[i] == ':') {
        pos = i;
        break;
      }
    }
  }
  // A last separator at 1 after a leading one means "//server", which counts as one name starting
  // at 0.
  return (pos == npos || (pos == 1 && Sep(m, 0))) ? 0 : pos + 1;
}

// Expects pos to be on a separator. It steps back to the first of a run, then accepts the start of
// the text, the place after a drive such as "C:", or the first separator after a "//server" name.
bool IsRootSeparator(const std::string& m, size_t pos) {
  while (pos > 0 && Sep(m, pos - 1)) --pos;
  if (pos == 0) return true;
  if (pos == 2 && std::isalpha(static_cast<unsigned char>(m[0])) && m[1] == ':') return true;
  if (pos < 3 || !Sep(m, 0) || !Sep(m, 1)) return false;
  return FindSeparatorFrom(m, 2) == pos;
}

// The first element: its position and length.
void FirstElement(const std::string& m, size_t* pos, size_t* len) {
  *pos = 0;
  *len = 0;
  size_t size = m.size();
  if (size == 0) return;
  size_t cur = 0;
  if (size >= 2 && Sep(m, 0) && Sep(m, 1) && (size == 2 || !Sep(m, 2))) {
    cur += 2;
    *len += 2;
  } else if (Sep(m, 0)) {
    ++*len;
    // A run of leading separators counts as one, and the position moves to its last: "///a" gives
    // position 2 and length 1, so Elements resumes at 'a'.
    while (cur + 1 < size && Sep(m, cur + 1)) {
      ++cur;
      ++*pos;
    }
    return;
  }
  while (cur < size && !Sep(m, cur) && m[cur] != ':') {
    ++cur;
    ++*len;
  }
  // The colon belongs to the root name, so "C:/a" gives length 2.
  if (cur < size && m[cur] == ':') ++*len;
}

// Splits a path for comparison: "C:/a//b/" gives "C:", "/", "a", "b" and ".". An empty path gives
// no elements.
std::vector<std::string> Elements(const std::string& path) {
  std::vector<std::string> out;
  const std::string m = MaskDbcsTrailBytes(path);
  size_t pos, len;
  FirstElement(m, &pos, &len);
  if (path.empty()) return out;
  std::string element = path.substr(pos, len);
  out.push_back(element);
  for (;;) {
    pos += element.size();
    if (pos >= m.size()) break;
    bool was_net = element.size() > 2 && Sep(element, 0) && Sep(element, 1) && !Sep(element, 2);
    if (Sep(m, pos)) {
      if (was_net || element.back() == ':') {
        // The root directory: one separator, in its generic form.
        element = "/";
        // The one-character element moves pos past one separator; further ones are skipped in the
        // next round. "C:\a" and "C:/a" therefore split alike.
        out.push_back(element);
        continue;
      }
      while (pos < m.size() && Sep(m, pos)) ++pos;
      // A trailing separator outside the root adds a "." element, so "a/" differs from "a".
      if (pos == m.size() && !IsRootSeparator(m, pos - 1)) {
        out.push_back(".");
        break;
      }
    }
    size_t end = FindSeparatorFrom(m, pos);
    if (end == npos) end = m.size();
    element = path.substr(pos, end - pos);
    out.push_back(element);
  }
  return out;
}

// Elements compare bytewise and case-sensitively, and a path that is a prefix of the other sorts
// first. "a/b" precedes "a.b" because "a" is less than "a.b", although plain text order is the
// reverse.
int CompareElements(const std::string& a, const std::string& b) {
  std::vector<std::string> ea = Elements(a);
  std::vector<std::string> eb = Elements(b);
  size_t i = 0;
  for (; i < ea.size() && i < eb.size(); ++i) {
    if (ea[i] < eb[i]) return -1;
    if (eb[i] < ea[i]) return 1;
  }
  if (i == ea.size() && i == eb.size()) return 0;
  return i == ea.size() ? -1 : 1;
}

}  // namespace

GPath::~GPath() = default;

GPath& GPath::operator=(const std::string& path) {
  path_ = path;
  return *this;
}

GPath& GPath::operator=(const char* path) {
  path_ = path ? path : "";
  return *this;
}

GPath GPath::Root_Name() const {
  const std::string m = MaskDbcsTrailBytes(path_);
  size_t pos, len;
  FirstElement(m, &pos, &len);
  // Leaving here for an empty path keeps element.back() below from being called on an empty
  // string.
  if (len == 0) return GPath();
  std::string element = m.substr(pos, len);
  bool network = element.size() > 1 && Sep(element, 0) && Sep(element, 1);
  if (network || element.back() == ':') return GPath(path_.substr(pos, len));
  return GPath();
}

GPath GPath::Root_Directory() const {
  size_t pos = RootDirectoryStart(MaskDbcsTrailBytes(path_), path_.size());
  return pos == npos ? GPath() : GPath(path_.substr(pos, 1));
}

GPath GPath::Root_Path() const {
  return GPath(Root_Name().string() + Root_Directory().string());
}

// Drops the file name and the separators before it, but stops at the root directory: "C:/a/b"
// gives "C:/a", and "C:/a" gives "C:/".
GPath GPath::Parent_Path() const {
  const std::string m = MaskDbcsTrailBytes(path_);
  size_t end = FileNameStart(m, m.size());
  bool filename_was_separator = !m.empty() && Sep(m, end);
  size_t root_dir = RootDirectoryStart(m, end);
  while (end > 0 && end - 1 != root_dir && Sep(m, end - 1)) --end;
  // Text made of separators alone, such as "////", stops at 1 here and has an empty parent,
  // whereas "/a" keeps "/".
  if (end == 1 && root_dir == 0 && filename_was_separator) return GPath();
  return GPath(path_.substr(0, end));
}

GPath GPath::FileName() const {
  const std::string m = MaskDbcsTrailBytes(path_);
  size_t pos = FileNameStart(m, m.size());
  // "a/b/" has the file name ".", but "C:/" has "/" because its separator is the root directory.
  if (!m.empty() && pos && Sep(m, pos) && !IsRootSeparator(m, pos)) return GPath(".");
  return GPath(path_.substr(pos));
}

GPath GPath::Stem() const {
  GPath name = FileName();
  // The dots of "." and ".." must not be taken for the start of an extension.
  if (name.path_ == "." || name.path_ == "..") return name;
  return GPath(name.path_.substr(0, ExtensionStart(name.path_)));
}

GPath GPath::Extension() const {
  GPath name = FileName();
  if (name.path_ == "." || name.path_ == "..") return GPath();
  return GPath(ExtensionOf(name.path_));
}

int GPath::compare(const GPath& other) const { return CompareElements(path_, other.path_); }
int GPath::compare(const std::string& other) const { return CompareElements(path_, other); }
int GPath::compare(const char* other) const { return CompareElements(path_, other ? other : ""); }

GPath& GPath::Append(const GPath& other) {
  if (other.path_.empty()) return *this;
  // Copy first: `other` may be this very path.
  std::string right = other.path_;
  const std::string m = MaskDbcsTrailBytes(path_);
  // The left end is tested on the masked copy, since a final GBK character may end in a byte equal
  // to '\' and would otherwise lose its separator.
  if (!IsPathSeparator(right[0]) && !m.empty() && !IsPathSeparator(m.back())) path_ += '/';
  path_ += right;
  return *this;
}

GPath& GPath::Append(const char* other) { return Append(GPath(other)); }

GPath& GPath::operator+=(const GPath& other) {
  path_ += std::string(other.path_);
  return *this;
}

GPath& GPath::operator+=(const std::string& other) {
  path_ += std::string(other);
  return *this;
}

GPath& GPath::operator+=(const char* other) {
  if (other) path_ += std::string(other);
  return *this;
}

GPath& GPath::operator+=(char c) {
  path_ += c;
  return *this;
}

std::string GPath::FullPathString() const {
  // A root name or a root directory alone is enough, so "/x" and "C:x" stay as they are. An empty
  // path yields the program's folder itself.
  if (has_root_path()) return path_;
  return GetModuleFolder() + path_;
}

bool GPath::Exist() const {
  struct stat info;
  return StatPath(FullPathString(), &info);
}

bool GPath::Delete() const {
  std::string full = FullPathString();
  switch (GetPathKind(full)) {
    case PathKind::kFolder: return DirHelper::DeleteDir(full.c_str());
    case PathKind::kFile: return RemoveFile(full);
    default: return false;
  }
}

// Resolves the source against the program's folder, but hands the destination on as given.
bool GPath::CopyTo(const char* destination, bool overwrite) const {
  std::string full = FullPathString();
  switch (GetPathKind(full)) {
    case PathKind::kFolder: return DirHelper::CopyDir(full.c_str(), destination, overwrite, false);
    case PathKind::kFile: return FileHelper::CopyAFile(full.c_str(), destination, overwrite);
    default: return false;
  }
}

// The object keeps its old text, so after a move it still names the former place.
bool GPath::MoveTo(const char* destination, bool overwrite) const {
  std::string full = FullPathString();
  switch (GetPathKind(full)) {
    case PathKind::kFolder: return DirHelper::MoveDir(full.c_str(), destination, overwrite);
    case PathKind::kFile: return FileHelper::MoveAFile(full.c_str(), destination, overwrite);
    default: return false;
  }
}

std::string GPath::GetModuleFolder() {
  std::string program;
  // Also empty when the program's name cannot be read; FullPathString then returns a relative text
  // unchanged.
  if (!GetProgramFileName(program) || program.size() >= kMaxPath) return std::string();
  return FolderOf(program);
}

void swap(GPath& a, GPath& b) { a.swap(b); }

// Equality follows elements, not text: "a//b" equals "a/b". A null char pointer compares as an
// empty path.
bool operator==(const GPath& a, const GPath& b) { return a.compare(b) == 0; }
bool operator==(const GPath& a, const std::string& b) { return a.compare(b) == 0; }
bool operator==(const std::string& a, const GPath& b) { return b.compare(a) == 0; }
bool operator==(const GPath& a, const char* b) { return a.compare(b) == 0; }
bool operator==(const char* a, const GPath& b) { return b.compare(a) == 0; }
bool operator!=(const GPath& a, const GPath& b) { return a.compare(b) != 0; }
bool operator!=(const GPath& a, const std::string& b) { return a.compare(b) != 0; }
bool operator!=(const std::string& a, const GPath& b) { return b.compare(a) != 0; }
bool operator!=(const GPath& a, const char* b) { return a.compare(b) != 0; }
bool operator!=(const char* a, const GPath& b) { return b.compare(a) != 0; }
bool operator<(const GPath& a, const GPath& b) { return a.compare(b) < 0; }
bool operator<=(const GPath& a, const GPath& b) { return a.compare(b) <= 0; }
bool operator>(const GPath& a, const GPath& b) { return a.compare(b) > 0; }
bool operator>=(const GPath& a, const GPath& b) { return a.compare(b) >= 0; }

GPath operator/(const GPath& a, const GPath& b) {
  GPath joined(a);
  joined /= b;
  return joined;
}

}  // namespace zud_base
