// Opening a file the way a log writer on Windows does: for reading and writing, created when
// missing, content kept, while others may only read it. A second writer that opens the same
// file the same way, in this process or another, is refused until the first closes it.
// Thread-safe.
#ifndef ZUD_BASE_COMPAT_SHARED_FILE_H_
#define ZUD_BASE_COMPAT_SHARED_FILE_H_

#include <string>

namespace zud_base {

// Returns the descriptor of the opened file (GBK path), or -1 when it cannot be opened or
// another writer holds it.
int OpenFileDenyWrite(const std::string& path);

}  // namespace zud_base

#endif  // ZUD_BASE_COMPAT_SHARED_FILE_H_
