// _buffer<T>: the library's owned array and its length, handed out in a shared pointer.
// Not guarded: readers may share it once filled.
#ifndef ZUD_BASE_FOUNDATION_BUFFER_H_
#define ZUD_BASE_FOUNDATION_BUFFER_H_

#include <cstddef>

namespace zud_base {

template <typename T>
struct _buffer {
  // An array of `count` value-initialised elements.
  explicit _buffer(size_t count) : data(count ? new T[count]() : nullptr), size(count) {}
  ~_buffer() { delete[] data; }
  _buffer(const _buffer&) = delete;
  _buffer& operator=(const _buffer&) = delete;

  T* data;
  size_t size;
};

}  // namespace zud_base

#endif  // ZUD_BASE_FOUNDATION_BUFFER_H_
