// The library's end: the unload of its shared object, or the end of the process through the C
// library's exit. At an unload no thread may still be inside the library (its callers stop the
// socket kernel first), so what it made goes; at the exit, threads of the host and the library's
// own (the socket kernel's, the downloader's, any that logs) may still run and use it, so it is
// kept, and the process's end frees it.
// Thread-safe.
#ifndef ZUD_BASE_FOUNDATION_LIBRARY_END_H_
#define ZUD_BASE_FOUNDATION_LIBRARY_END_H_

#include <new>
#include <utility>

namespace zud_base {

// Returns true iff the library's shared object is being unloaded. The library's end runs before
// its exit list at an unload, and after that list at the C library's exit, also where the
// library is linked into the program.
bool LibraryUnloading();

// An object of static storage that is destroyed at the library's unload and kept at the C
// library's exit: built where it is defined (at load for one at namespace scope, at first use
// for a function static), in the order it would be as a plain object of T.
template <typename T>
class KeptUntilUnload {
 public:
  template <typename... Args>
  explicit KeptUntilUnload(Args&&... args) {
    new (storage_) T(std::forward<Args>(args)...);
  }
  ~KeptUntilUnload() {
    if (LibraryUnloading()) get().~T();
  }
  KeptUntilUnload(const KeptUntilUnload&) = delete;
  KeptUntilUnload& operator=(const KeptUntilUnload&) = delete;

  T& get() { return *std::launder(reinterpret_cast<T*>(storage_)); }

 private:
  alignas(T) unsigned char storage_[sizeof(T)];
};

}  // namespace zud_base

#endif  // ZUD_BASE_FOUNDATION_LIBRARY_END_H_
