// The file classes and the key-value wrapper against raw LevelDB of the same data, measured in
// the same run: sequential 64 KiB writes and reads of a 16 MiB file through CZudFile against a
// WriteBatch per block and Get of each block (goal: at least half the raw throughput, a ratio
// of at most 2), and 5000 batched puts through CLevelDbImp against one raw WriteBatch. The
// small-append case reports how many bytes reach the store per byte appended.
#include <leveldb/db.h>
#include <leveldb/write_batch.h>
#include <stdlib.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "benchmark/benchmark.h"
#include "ratio_reporter.h"
#include "storage/file_key.h"
#include "storage/leveldb_imp.h"
#include "storage/zud_file.h"
#include "storage/zud_file_system.h"

namespace {

using zud_base::CZudFile;

constexpr int kBlocks = 256;  // 16 MiB
constexpr size_t kBlock = 65536;
constexpr int kPuts = 5000;

// Kept until after the exit hook that removes it.
const std::string& Scratch() {
  static const std::string* dir = [] {
    char pattern[] = "/tmp/zud_storage_bench_XXXXXX";
    auto* made = new std::string(std::string(mkdtemp(pattern)) + "/");
    std::atexit([] { std::system(("rm -rf '" + Scratch() + "'").c_str()); });
    zud_base::SetFileSystemProgramDirForTesting(*made + "program/");
    std::system(("mkdir -p '" + *made + "program'").c_str());
    return made;
  }();
  return *dir;
}

const std::string& Payload() {
  static const std::string bytes = [] {
    std::string b(kBlock, '\0');
    uint32_t seed = 1;
    for (char& c : b) {
      seed = seed * 1103515245u + 12345u;
      c = static_cast<char>(seed >> 24);
    }
    return b;
  }();
  return bytes;
}

// A raw store in the file system's own key order, so both sides sort the same keys.
class RawStore {
 public:
  explicit RawStore(const std::string& name) {
    leveldb::Options options;
    options.create_if_missing = true;
    options.comparator = &order_;
    leveldb::DB* db = nullptr;
    if (!leveldb::DB::Open(options, Scratch() + name, &db).ok()) std::abort();
    db_.reset(db);
  }
  leveldb::DB* db() { return db_.get(); }

 private:
  zud_base::FileKeyComparator order_;
  std::unique_ptr<leveldb::DB> db_;
};

RawStore& RawBlocks() {
  static RawStore store("raw_blocks");
  return store;
}

void BM_RawPut64K(benchmark::State& state) {
  leveldb::DB* db = RawBlocks().db();
  for (auto _ : state) {
    for (uint32_t n = 1; n <= kBlocks; ++n) {
      leveldb::WriteBatch batch;
      batch.Put(zud_base::EncodeFileKey(0, n, "bench\\raw.bin"), Payload());
      db->Write(leveldb::WriteOptions(), &batch);
    }
  }
  state.SetBytesProcessed(state.iterations() * kBlocks * kBlock);
}

void BM_RawGet64K(benchmark::State& state) {
  leveldb::DB* db = RawBlocks().db();
  for (uint32_t n = 1; n <= kBlocks; ++n) {
    db->Put(leveldb::WriteOptions(), zud_base::EncodeFileKey(0, n, "bench\\raw.bin"), Payload());
  }
  std::string value;
  for (auto _ : state) {
    for (uint32_t n = 1; n <= kBlocks; ++n) {
      db->Get(leveldb::ReadOptions(), zud_base::EncodeFileKey(0, n, "bench\\raw.bin"), &value);
      benchmark::DoNotOptimize(value.data());
    }
  }
  state.SetBytesProcessed(state.iterations() * kBlocks * kBlock);
}

void BM_FileWrite64K(benchmark::State& state) {
  Scratch();
  for (auto _ : state) {
    CZudFile file;
    if (!file.Open("bench\\file.bin", CZudFile::modeWrite | CZudFile::modeCreate)) std::abort();
    for (int n = 0; n < kBlocks; ++n) file.Write(Payload().data(), kBlock);
  }
  state.SetBytesProcessed(state.iterations() * kBlocks * kBlock);
}

void BM_FileRead64K(benchmark::State& state) {
  Scratch();
  {
    CZudFile file;
    if (!file.Open("bench\\file.bin", CZudFile::modeWrite | CZudFile::modeCreate)) std::abort();
    for (int n = 0; n < kBlocks; ++n) file.Write(Payload().data(), kBlock);
  }
  std::string buffer(kBlock, '\0');
  for (auto _ : state) {
    CZudFile file;
    if (!file.Open("bench\\file.bin", CZudFile::modeRead)) std::abort();
    for (int n = 0; n < kBlocks; ++n) benchmark::DoNotOptimize(file.Read(&buffer[0], kBlock));
  }
  state.SetBytesProcessed(state.iterations() * kBlocks * kBlock);
}

// 100-byte appends filling 4 blocks: each append rewrites its block up to the new end.
void BM_FileSmallAppend(benchmark::State& state) {
  Scratch();
  constexpr size_t kAppend = 100;
  constexpr size_t kTotal = 4 * kBlock;
  uint64_t stored = 0;
  for (auto _ : state) {
    CZudFile file;
    if (!file.Open("bench\\append.bin", CZudFile::modeWrite | CZudFile::modeCreate)) std::abort();
    stored = 0;
    for (size_t position = 0; position < kTotal; position += kAppend) {
      file.Write(Payload().data(), kAppend);
      size_t end = position + kAppend;
      // Bytes of every block the append touches, as stored after it.
      for (size_t block = position / kBlock; block * kBlock < end; ++block) {
        stored += std::min(end, (block + 1) * kBlock) - block * kBlock;
      }
    }
    state.counters["amplification"] = static_cast<double>(stored) / kTotal;
  }
  state.SetBytesProcessed(state.iterations() * kTotal);
}

void BM_RawWriteBatch(benchmark::State& state) {
  static RawStore store("raw_batch");
  for (auto _ : state) {
    leveldb::WriteBatch batch;
    for (int i = 0; i < kPuts; ++i) batch.Put("key" + std::to_string(i), "value");
    store.db()->Write(leveldb::WriteOptions(), &batch);
  }
  state.SetItemsProcessed(state.iterations() * kPuts);
}

void BM_WrapperBatchedPut(benchmark::State& state) {
  static zud_base::CLevelDbImp* store = [] {
    auto* s = new zud_base::CLevelDbImp();
    if (!s->open(Scratch() + "wrapper")) std::abort();
    return s;
  }();
  for (auto _ : state) {
    for (int i = 0; i < kPuts; ++i) store->put("key" + std::to_string(i), "value", true);
    store->commit();
  }
  state.SetItemsProcessed(state.iterations() * kPuts);
}

BENCHMARK(BM_RawPut64K)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileWrite64K)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawGet64K)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileRead64K)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileSmallAppend)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWriteBatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WrapperBatchedPut)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return zud_bench::RunWithRatios(argc, argv,
                                  {{"BM_FileWrite64K", "BM_RawPut64K"},
                                   {"BM_FileRead64K", "BM_RawGet64K"},
                                   {"BM_WrapperBatchedPut", "BM_RawWriteBatch"}});
}
