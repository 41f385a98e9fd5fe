// Archives held in memory are outside bytes: any input must give true or false, never a
// crash, an out-of-bounds read or a file outside the destination folder. Besides the raw
// input, each run also damages a valid archive at the places the input names, so the reader
// sees headers that are nearly right.
#include <stdlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/dir_helper.h"
#include "foundation/file_helper.h"
#include "foundation/zip_helper.h"

namespace {

struct Fixture {
  ~Fixture() {
    if (dir != "/tmp") zud_base::DirHelper::DeleteDir(dir.c_str());
  }
  std::string dir;
  std::vector<unsigned char> archive;
};

const Fixture& GetFixture() {
  static const Fixture fixture = [] {
    Fixture f;
    f.dir = "/tmp";
    char tmpl[] = "/tmp/zud_unzip_fuzz_XXXXXX";
    const char* made = mkdtemp(tmpl);
    if (made) f.dir = made;
    std::string source = f.dir + "/entry.txt";
    std::string text = "an entry of a valid archive, damaged by the fuzzer";
    zud_base::FileHelper::SaveNote(source.c_str(), text);
    std::string zip = f.dir + "/seed.zip";
    if (zud_base::ZipHelper::ZipFile(zip.c_str(), source.c_str())) {
      f.archive.resize(4096);
      f.archive.resize(zud_base::FileHelper::ReadFileToBytes(
          zip.c_str(), f.archive.data(), static_cast<uint32_t>(f.archive.size())));
    }
    return f;
  }();
  return fixture;
}

void Extract(std::vector<unsigned char>& bytes) {
  std::string dest = GetFixture().dir + "/out";
  zud_base::ZipHelper::UnZipFile(bytes.empty() ? nullptr : bytes.data(),
                                 static_cast<int>(bytes.size()), nullptr, dest.c_str(), true);
  zud_base::DirHelper::DeleteDir(dest.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  std::vector<unsigned char> raw(data, data + size);
  Extract(raw);
  std::vector<unsigned char> damaged = GetFixture().archive;
  if (damaged.empty()) return 0;
  // Input pairs: (position, new byte).
  for (size_t i = 0; i + 1 < size; i += 2) damaged[data[i] * 7u % damaged.size()] = data[i + 1];
  Extract(damaged);
  return 0;
}
