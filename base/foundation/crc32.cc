/*
 * Computes reflected CRC-32 checksums of memory blocks and whole files. The register starts at all
 * ones, passes through the GetCRC overload that updates it in place, and is inverted at the end.
 * That overload can be called repeatedly, which lets GetFileCRC work piece by piece.
 */
#include "foundation/crc32.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "compat/path_policy.h"
#include "foundation/singleton.h"
#include "library_globals.h"

namespace zud_base {
namespace {

constexpr size_t kFilePiece = 102400;

}  // namespace

CRC32* CRC32::GetInstance() { return Singleton<CRC32>::Get(Crc32CreationLock()); }

CRC32::CRC32() { Init(); }

CRC32::~CRC32() {}

CRC32& CRC32::operator=(const CRC32& other) {
  std::memcpy(table_, other.table_, sizeof(table_));
  return *this;
}

void CRC32::Init() { InitCRC32Table(); }

void CRC32::InitCRC32Table() {
  const unsigned long polynomial = 0x04C11DB7;
  for (unsigned long i = 0; i < 256; ++i) {
    unsigned long crc = Reflect(i, 8) << 24;
    for (int round = 0; round < 8; ++round) {
      // The mask keeps the register at 32 bits where unsigned long has 64; otherwise shifted-out
      // bits would remain above it.
      crc = ((crc << 1) ^ ((crc & 0x80000000ul) ? polynomial : 0)) & 0xFFFFFFFFul;
    }
    table_[i] = Reflect(crc, 32);
  }
}

unsigned long CRC32::Reflect(unsigned long value, char bits) {
  if (bits <= 0) return 0;
  unsigned long reflected = 0;
  for (int bit = 1; bit <= bits; ++bit) {
    // The lowest remaining bit goes to the mirrored place: Reflect(6, 8) sets 0x40 and then 0x20,
    // giving 0x60.
    if (value & 1) reflected |= 1ul << (bits - bit);
    value >>= 1;
  }
  return reflected;
}

void CRC32::GetCRC(unsigned long& crc, const unsigned char* data, unsigned long len) {
  // zlib's crc32 computes the same reflected register, many bytes per step; it adds the
  // initial value and the final inversion itself, so they are undone around it.
  crc = ::crc32_z(crc ^ 0xFFFFFFFFul, data, len) ^ 0xFFFFFFFFul;
}

unsigned long CRC32::GetCRC(const unsigned char* data, unsigned long len) {
  unsigned long crc = 0xFFFFFFFFul;
  // Null or empty input leaves the register untouched, so the result is 0.
  if (data && len) GetCRC(crc, data, len);
  return crc ^ 0xFFFFFFFFul;
}

unsigned long CRC32::GetFileCRC(const char* path, uint64_t* size) {
  if (!path) return 0;
  int fd = open(ToNativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return 0;
  }
  uint64_t file_size = static_cast<uint64_t>(st.st_size);
  // Stored before any reading, so the caller receives the size even when a later read fails and
  // the result is 0.
  if (size) *size = file_size;
  std::vector<unsigned char> piece(kFilePiece);
  unsigned long crc = 0xFFFFFFFFul;
  uint64_t left = file_size;
  while (left > 0) {
    size_t want = left < kFilePiece ? static_cast<size_t>(left) : kFilePiece;
    ssize_t n = read(fd, piece.data(), want);
    // A short read counts as failure, for instance when the file shrank after fstat.
    if (n < 0 || static_cast<size_t>(n) != want) {
      close(fd);
      return 0;
    }
    GetCRC(crc, piece.data(), want);
    left -= want;
  }
  close(fd);
  // An empty file leaves all ones and gives 0, the same answer as a failure. A register of 0 also
  // gives 0, so 0xFFFFFFFF is never returned.
  if (crc == 0 || crc == 0xFFFFFFFFul) return 0;
  return crc ^ 0xFFFFFFFFul;
}

}  // namespace zud_base
