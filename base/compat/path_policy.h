// The one place that says how the library's GBK paths meet this file system:
// - both '/' and '\' separate; results handed to callers use '/';
// - a path is absolute when it starts with a separator or has a drive colon ("C:");
//   the single root of this file system stands for every drive, so "C:\a" names "/a";
// - a '\' that is the trail byte of a double-byte GBK character is never a separator;
// - names cross to the operating system as UTF-8 and come back as GBK.
// All functions are pure and may run on any thread.
#ifndef ZUD_BASE_COMPAT_PATH_POLICY_H_
#define ZUD_BASE_COMPAT_PATH_POLICY_H_

#include <cstddef>
#include <string>

namespace zud_base {

// Longest path the helpers accept, in bytes with the terminating zero (MAX_PATH).
constexpr size_t kMaxPath = 260;

inline bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

// Returns true iff `path` holds a zero byte. The operating system reads a name only up to it,
// so such a text never reaches it: a check of the whole text would judge another name.
inline bool HoldsNul(const std::string& path) { return path.find('\0') != std::string::npos; }

// Returns true iff `path` starts with a drive letter and a colon.
bool HasDriveColon(const char* path);
// Returns true iff `path` starts with a separator or a drive colon.
bool IsAbsolutePath(const char* path);

// Returns `path` with every separator written as '/'; GBK characters are kept whole.
std::string ToForwardSlashes(const std::string& path);
// Position of the last separator of `path`, or npos; GBK trail bytes are not separators.
size_t FindLastSeparator(const std::string& path);
// Position of the first separator at or after `from`, or npos; GBK trail bytes skipped.
size_t FindFirstSeparator(const std::string& path, size_t from = 0);

// `path` with every trail byte of a double-byte GBK character replaced by 'x', so that
// position-based separator tests on the copy are never fooled by a 0x5C trail byte.
std::string MaskDbcsTrailBytes(const std::string& path);

// The operating-system form of a GBK path: UTF-8, '/' separators, a drive colon dropped.
std::string ToNativePath(const std::string& path);
// The GBK form of a name or path that came from the operating system.
std::string FromNativePath(const std::string& native);

}  // namespace zud_base

#endif  // ZUD_BASE_COMPAT_PATH_POLICY_H_
