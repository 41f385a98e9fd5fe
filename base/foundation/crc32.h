// CRC32: the process-wide CRC-32 calculator (reflected, polynomial 0x04C11DB7, as zlib uses)
// over memory and disk files.
// Thread-safe: GetInstance may be called from any thread; the table is read-only once the
// instance is handed out, so any number of threads may use it at once.
#ifndef ZUD_BASE_FOUNDATION_CRC32_H_
#define ZUD_BASE_FOUNDATION_CRC32_H_

#include <cstdint>

#include "zud_export.h"

namespace zud_base {

template <typename T>
class Singleton;

class ZUD_BASE_EXPORT CRC32 {
 public:
  // The process-wide calculator, created with its table filled on first use.
  static CRC32* GetInstance();

  // Returns the CRC-32 of `len` bytes at `data` (register from 0xFFFFFFFF, result inverted).
  unsigned long GetCRC(const unsigned char* data, unsigned long len);
  // Returns the CRC-32 of the file's content; 0 when it cannot be opened or read, and for an
  // empty file. Stores the file size in `size` (when not null) once the file is open.
  unsigned long GetFileCRC(const char* path, uint64_t* size);

  CRC32& operator=(const CRC32& other);

 private:
  friend class Singleton<CRC32>;
  friend class Crc32Test;

  CRC32();
  ~CRC32();

  // Runs the bytes through `crc` without the initial value and the final inversion.
  void GetCRC(unsigned long& crc, const unsigned char* data, unsigned long len);
  void Init();
  void InitCRC32Table();
  // The lowest `bits` bits of `value` in reverse order; 0 when `bits` is not positive.
  unsigned long Reflect(unsigned long value, char bits);

  unsigned long table_[256];
};

}  // namespace zud_base

#endif  // ZUD_BASE_FOUNDATION_CRC32_H_
