// Path text: the splitting and joining of GBK path strings that the file, folder, zip and
// log helpers share. Separators are those of compat/path_policy.h ('/' and '\', never the
// trail byte of a double-byte character); nothing here touches the disk.
// All functions are pure and may run on any thread.
#ifndef ZUD_BASE_FOUNDATION_PATH_TEXT_H_
#define ZUD_BASE_FOUNDATION_PATH_TEXT_H_

#include <cstddef>
#include <string>
#include <vector>

namespace zud_base {

// Returns true iff the last byte of `path` is a separator.
bool EndsWithSeparator(const std::string& path);
// `path` without one trailing separator; a lone root separator stays.
std::string StripTrailingSeparator(const std::string& path);
// `folder` + '/' + `name`, without doubling a separator that ends `folder`.
std::string JoinPath(const std::string& folder, const std::string& name);
// The folder of `path` up to and including its last separator; "" when it has none.
std::string FolderOf(const std::string& path);
// The last element of `path`: all that follows its last separator.
std::string NameOf(const std::string& path);
// Position of the '.' that starts the extension of the last element, or `path.size()` when
// that element has no '.'.
size_t ExtensionStart(const std::string& path);
// The extension of the last element with its '.', or "".
std::string ExtensionOf(const std::string& path);
// The elements between separators in order, empty ones included ("a//b/" gives a, "", b, "").
std::vector<std::string> SplitPath(const std::string& path);

}  // namespace zud_base

#endif  // ZUD_BASE_FOUNDATION_PATH_TEXT_H_
