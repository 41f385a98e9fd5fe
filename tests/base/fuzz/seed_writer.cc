// Writes the seed corpora of the binary fuzz targets with the library's own writers:
// table buffers for the table reader and archives for the unzip target. Run by hand when a
// format changes: base_fuzz_seeds tests/base/fuzz/corpus
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/dir_helper.h"
#include "foundation/file_helper.h"
#include "foundation/zip_helper.h"
#include "storage/table.h"
#include "table_sample.h"

namespace {

bool WriteSeed(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::string text(bytes.begin(), bytes.end());
  if (zud_base::FileHelper::SaveNote(path.c_str(), text)) return true;
  std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return false;
}

// The bytes of `t`, which is destroyed.
std::vector<uint8_t> Written(table_handle t) {
  std::vector<uint8_t> bytes = TableBytes(t);
  table_destory(t);
  return bytes;
}

// A quote-like table: codes, names in GBK, prices, volumes and times.
table_handle QuoteTable() {
  table_handle t =
      table_create("code:s;name:s;price:p;volume:q;amount:d;time:i;flag:c", 3, "quote");
  const char* codes[] = {"600000", "000001", "300750"};
  const char* names[] = {"\xC6\xD6\xB7\xA2", "\xC6\xBD\xB0\xB2", "\xC4\xFE\xB5\xC2"};
  for (uint32_t row = 0; row < 3; ++row) {
    table_set_str(t, row, 0, codes[row], true);
    table_set_str(t, row, 1, names[row], true);
    table_set_pfloat(t, row, 2, PFloat("12.34"));
    table_set_int64(t, row, 3, 1000000 + row);
    table_set_double(t, row, 4, 1.25e8);
    table_set_int(t, row, 5, 93000 + static_cast<int32_t>(row));
  }
  table_col_writenull(t, 2, 6);
  return t;
}

// An archive of the given files, made in `folder`, the current folder, so that the entry
// names are exactly the relative names.
std::vector<uint8_t> Archive(const std::string& folder, std::vector<std::string> files) {
  for (const std::string& name : files) {
    std::string path = folder + "/" + name;
    std::string content = "entry " + name + "\n" + std::string(200, 'z');
    zud_base::FileHelper::CreateDirFile(path.c_str(), false, nullptr);
    zud_base::FileHelper::SaveNote(path.c_str(), content);
  }
  std::string zip = "seed.zip";
  std::vector<uint8_t> bytes;
  if (!zud_base::ZipHelper::ZipFiles(zip.c_str(), files, true)) return bytes;
  uint64_t size = 0;
  zud_base::FileHelper::GetAFileSize(zip.c_str(), size);
  bytes.resize(size);
  zud_base::FileHelper::ReadFileToBytes(zip.c_str(), bytes.data(), static_cast<uint32_t>(size));
  zud_base::FileHelper::DeleteAFile(zip.c_str());
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  char* resolved = realpath(argv[1], nullptr);
  if (!resolved) {
    std::fprintf(stderr, "no folder %s\n", argv[1]);
    return 2;
  }
  const std::string corpus = resolved;
  free(resolved);
  const std::string tables = corpus + "/table_binary_fuzzer/";
  bool ok = WriteSeed(tables + "quote.bin", Written(QuoteTable())) &&
            WriteSeed(tables + "nested.bin", NestedTableBytes()) &&
            WriteSeed(tables + "empty.bin", Written(table_create("a:i;b:s", 0, "")));

  char cwd[4096];
  char pattern[] = "/tmp/zud_fuzz_seeds_XXXXXX";
  if (!getcwd(cwd, sizeof(cwd)) || !mkdtemp(pattern) || chdir(pattern) != 0) return 1;
  const std::string archives = corpus + "/unzip_memory_fuzzer/";
  ok = ok && WriteSeed(archives + "one.zip", Archive(pattern, {"readme.txt"})) &&
       WriteSeed(archives + "folders.zip",
                 Archive(pattern, {"cfg/log/app.xml", "data/\xD6\xD0\xCE\xC4.dat"}));
  ok = chdir(cwd) == 0 && zud_base::DirHelper::DeleteDir(pattern) && ok;
  table_clean_schema_pool();
  return ok ? 0 : 1;
}
