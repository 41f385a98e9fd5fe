/*
 * Cuts and joins path strings at the positions FindLastSeparator reports, or, for SplitPath, at
 * those found in a masked copy. FolderOf and NameOf cut at the same place, so their results joined
 * give the path back.
 */
#include "foundation/path_text.h"

#include "compat/path_policy.h"

namespace zud_base {

bool EndsWithSeparator(const std::string& path) {
  return !path.empty() && FindLastSeparator(path) == path.size() - 1;
}

std::string StripTrailingSeparator(const std::string& path) {
  if (path.size() > 1 && EndsWithSeparator(path)) return path.substr(0, path.size() - 1);
  return path;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  // An empty folder does not end with a separator, so it yields "/name", not "name".
  return EndsWithSeparator(folder) ? folder + name : folder + "/" + name;
}

std::string FolderOf(const std::string& path) {
  size_t sep = FindLastSeparator(path);
  return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

std::string NameOf(const std::string& path) {
  size_t sep = FindLastSeparator(path);
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

size_t ExtensionStart(const std::string& path) {
  // '.' is never a GBK trail byte, so a plain search finds only real dots.
  size_t dot = path.rfind('.');
  size_t sep = FindLastSeparator(path);
  // A dot before the last separator belongs to a folder: "a.b/c" returns 5, the size, and
  // ExtensionOf then gives "".
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return path.size();
  return dot;
}

std::string ExtensionOf(const std::string& path) { return path.substr(ExtensionStart(path)); }

std::vector<std::string> SplitPath(const std::string& path) {
  // Offsets found in the masked copy cut the original, so both must have the same length.
  const std::string masked = MaskDbcsTrailBytes(path);
  std::vector<std::string> elements;
  size_t start = 0;
  for (size_t i = 0; i < masked.size(); ++i) {
    if (!IsPathSeparator(masked[i])) continue;
    elements.push_back(path.substr(start, i - start));
    start = i + 1;
  }
  elements.push_back(path.substr(start));
  return elements;
}

}  // namespace zud_base
