// Feeds the virtual file system a store written elsewhere: arbitrary bytes as the record of
// one file, as its blocks (any length, any number) and as stray keys, then opens, reads,
// grows, cuts, lists and removes through the file system. The key and record codecs and the
// key order are checked on the raw input too.
#include <leveldb/iterator.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "storage/file_key.h"
#include "storage/zud_file_system.h"

namespace {

using zud_base::CZudFileSystem;

// Kept until after the exit hook that removes it.
const std::string& ProgramDir() {
  static const std::string* dir = [] {
    char pattern[] = "/tmp/zud_vfs_fuzz_XXXXXX";
    auto* made = new std::string(std::string(mkdtemp(pattern)) + "/");
    std::atexit([] { std::system(("rm -rf '" + ProgramDir() + "'").c_str()); });
    return made;
  }();
  return *dir;
}

void CheckCodecs(const std::string& bytes) {
  zud_base::FileKey key;
  if (zud_base::DecodeFileKey(bytes, &key) &&
      zud_base::EncodeFileKey(key.kind, key.index, key.path) != bytes) {
    std::abort();
  }
  zud_base::FileRecord record;
  if (zud_base::DecodeFileRecord(bytes, &record) && zud_base::EncodeFileRecord(record) != bytes) {
    std::abort();
  }
  zud_base::FileKeyComparator order;
  std::string a = bytes.substr(0, bytes.size() / 2), b = bytes.substr(bytes.size() / 2);
  int ab = order.Compare(a, b), ba = order.Compare(b, a);
  if ((ab < 0) != (ba > 0) || (ab == 0) != (ba == 0) || order.Compare(a, a) != 0) std::abort();
  std::string path;
  if (zud_base::MakeKeyPath(bytes.c_str(), "/prog/", &path) &&
      (path.empty() || path[0] == '\\' || path == ".." || path.compare(0, 3, "..\\") == 0)) {
    std::abort();
  }
}

// Empties the store, then plants the record of "f", its blocks and stray keys, all from the
// input.
void PlantStore(const uint8_t* data, size_t size, zud_base::CLevelDbImp& store) {
  std::vector<std::string> keys;
  std::shared_ptr<leveldb::Iterator> it = store.getIterator(false);
  for (it->SeekToFirst(); it->Valid(); it->Next()) keys.push_back(it->key().ToString());
  it.reset();
  for (const std::string& key : keys) store.del(key, false);
  size_t pos = 0;
  auto take = [&](size_t n) {
    n = std::min(n, size - pos);
    std::string bytes(reinterpret_cast<const char*>(data) + pos, n);
    pos += n;
    return bytes;
  };
  size_t record_length = 20 + (size ? data[0] % 8 : 0);
  pos = size ? 1 : 0;
  store.put(zud_base::EncodeFileKey(1, 0, "f"), take(record_length), false);
  for (uint32_t block = 1; pos < size && block <= 6; ++block) {
    size_t length = static_cast<size_t>(data[pos++]) * 300;
    uint32_t index = block;
    if (pos < size && data[pos] == 0xFF) index = 0xFFFFFFF0u + (pos++ & 0xF);
    store.put(zud_base::EncodeFileKey(0, index, "f"), take(length), false);
  }
  if (pos < size) store.put(take(data[pos] % 12), "stray", false);
}

void Exercise(CZudFileSystem& fs) {
  zud_base::FileRecord record;
  fs.Status("f", &record);
  std::vector<std::string> paths;
  fs.List("", &paths);
  int handle = fs.Open("f", CZudFileSystem::kRead, CZudFileSystem::kOpenExisting);
  uint64_t size = 0, count = 0;
  if (handle >= 0) {
    fs.GetSize(handle, &size);
    std::vector<char> buffer(70000);
    for (int i = 0; i < 8 && fs.Read(handle, buffer.data(), buffer.size(), &count) && count; ++i) {
    }
    fs.Close(handle);
  }
  handle = fs.Open("f", CZudFileSystem::kReadWrite, CZudFileSystem::kOpenExisting);
  if (handle >= 0) {
    fs.SetPosition(handle, size / 2);
    fs.Write(handle, "written", 7, &count);
    fs.SetLength(handle, size / 3);
    fs.SetLength(handle, size / 3 + 70000);
    fs.Close(handle);
  }
  fs.Rename("f", "g");
  fs.Remove("g");
  fs.Remove("f");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  CheckCodecs(std::string(reinterpret_cast<const char*>(data), size));
  static CZudFileSystem* fs = new CZudFileSystem(ProgramDir());
  PlantStore(data, size, fs->store());
  Exercise(*fs);
  return 0;
}
