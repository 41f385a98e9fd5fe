// Archives held in memory are outside bytes: any input must give true or false, never a
// crash, an out-of-bounds read or a file outside the destination folder. Besides the raw
// input, each run also damages a valid archive at the places the input names, so the reader
// sees headers that are nearly right. What an input extracts is deleted before the next.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/dir_helper.h"
#include "foundation/file_helper.h"
#include "foundation/zip_helper.h"
#include "scratch_folder.h"

namespace {

// A valid archive of one entry, for the input to damage.
const std::vector<unsigned char>& ValidArchive() {
  static const std::vector<unsigned char> archive = [] {
    std::vector<unsigned char> bytes;
    std::string source = ScratchFolder::Path() + "/entry.txt";
    std::string text = "an entry of a valid archive, damaged by the fuzzer";
    zud_base::FileHelper::SaveNote(source.c_str(), text);
    std::string zip = ScratchFolder::Path() + "/seed.zip";
    if (zud_base::ZipHelper::ZipFile(zip.c_str(), source.c_str())) {
      bytes.resize(4096);
      bytes.resize(zud_base::FileHelper::ReadFileToBytes(zip.c_str(), bytes.data(),
                                                         static_cast<uint32_t>(bytes.size())));
    }
    return bytes;
  }();
  return archive;
}

// Extracts and deletes again: whatever names extraction made, the folder must go.
void Extract(std::vector<unsigned char>& bytes) {
  std::string dest = ScratchFolder::Path() + "/out";
  zud_base::ZipHelper::UnZipFile(bytes.empty() ? nullptr : bytes.data(),
                                 static_cast<int>(bytes.size()), nullptr, dest.c_str(), true);
  if (zud_base::DirHelper::IsDirValid(dest.c_str()) &&
      !zud_base::DirHelper::DeleteDir(dest.c_str())) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  std::vector<unsigned char> raw(data, data + size);
  Extract(raw);
  std::vector<unsigned char> damaged = ValidArchive();
  if (damaged.empty()) return 0;
  // Input pairs: (position, new byte).
  for (size_t i = 0; i + 1 < size; i += 2) damaged[data[i] * 7u % damaged.size()] = data[i + 1];
  Extract(damaged);
  return 0;
}
