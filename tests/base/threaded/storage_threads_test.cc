/*
 * Runs the file system and the key-value store from several threads at once and checks the bytes
 * and counts after every thread has joined. The environment makes one temporary folder before the
 * tests, points the file system at it and removes it at the end; the database test puts its store
 * in the same folder. Threads only count or write, and the checks run on the main thread after the
 * joins.
 */
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "../death_test_child.h"
#include "gtest/gtest.h"
#include "storage/leveldb_imp.h"
#include "storage/zud_file.h"
#include "storage/zud_file_system.h"

namespace zud_base {
namespace {

// A program folder of this process's own for the file system.
class StorageThreadsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (zud_test::InDeathTestChild()) return;
    // mkdtemp writes the chosen name over the X's, so the pattern must be a writable array and not
    // a literal pointer.
    char pattern[] = "/tmp/zud_vfs_threads_XXXXXX";
    dir_ = std::string(mkdtemp(pattern)) + "/";
    SetFileSystemProgramDirForTesting(dir_);
  }
  void TearDown() override {
    // In a death test child SetUp returns early and dir_ stays empty, so the child does not remove
    // a folder.
    if (!dir_.empty()) std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  static std::string dir_;
};
std::string StorageThreadsEnvironment::dir_;
::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new StorageThreadsEnvironment);

std::string Content(int writer) {
  std::string bytes(150000, '\0');
  // The pattern repeats every 251 bytes, which does not divide the 10000-byte write step, so a
  // block landing at another block's place shows up. The writer shifts the values: writer 1 starts
  // at 31, writer 2 at 62.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(writer * 31 + i % 251);
  return bytes;
}

// Writers of different files and readers of one shared file run at once; every file ends
// whole, and the readers always see the shared file whole.
TEST(StorageThreads, WritersAndReadersOfTheFileSystem) {
  {
    // The inner block ends this object's life before a reader thread opens the same file.
    CZudFile shared;
    ASSERT_TRUE(shared.Open("threads\\shared.bin", CZudFile::modeWrite | CZudFile::modeCreate));
    std::string bytes = Content(99);
    shared.Write(bytes.data(), bytes.size());
  }
  constexpr int kWriters = 4, kReaders = 4;
  std::atomic<int> bad_reads{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < kWriters; ++w) {
    threads.emplace_back([w] {
      CZudFile file;
      std::string name = "threads\\w" + std::to_string(w) + ".bin";
      // A failed open just ends the thread; the main thread then fails when it opens or compares
      // this writer's file.
      if (!file.Open(name.c_str(), CZudFile::modeWrite | CZudFile::modeCreate)) return;
      std::string bytes = Content(w);
      for (size_t at = 0; at < bytes.size(); at += 10000) {
        file.Write(bytes.data() + at, std::min<size_t>(10000, bytes.size() - at));
      }
    });
  }
  for (int r = 0; r < kReaders; ++r) {
    threads.emplace_back([&bad_reads] {
      for (int round = 0; round < 5; ++round) {
        CZudFile file;
        if (!file.Open("threads\\shared.bin", CZudFile::modeRead)) {
          ++bad_reads;
          continue;
        }
        std::string bytes(file.GetLength(), '\0');
        if (file.Read(&bytes[0], bytes.size()) != bytes.size() || bytes != Content(99)) {
          ++bad_reads;
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(bad_reads.load(), 0);
  for (int w = 0; w < kWriters; ++w) {
    CZudFile file;
    ASSERT_TRUE(file.Open(("threads\\w" + std::to_string(w) + ".bin").c_str(), 0));
    std::string bytes(file.GetLength(), '\0');
    ASSERT_EQ(file.Read(&bytes[0], bytes.size()), bytes.size());
    EXPECT_EQ(bytes, Content(w)) << w;
  }
}

// Batched puts from several threads are all written: none is lost between adding and
// committing.
TEST(StorageThreads, BatchedPutsFromManyThreads) {
  CLevelDbImp db;
  db.setBatchNum(64);
  ASSERT_TRUE(db.open(StorageThreadsEnvironment::dir_ + "kv"));
  constexpr int kThreads = 4, kPuts = 1000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&db, t] {
      for (int i = 0; i < kPuts; ++i) {
        // The thread number in the key keeps keys distinct, for example 2:17 and 3:17. A shared
        // key would overwrite an entry and make the count fall short.
        db.put(std::to_string(t) + ":" + std::to_string(i), "v", true);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  // 4000 puts is not a multiple of 64 (62 x 64 = 3968), so the final commit comes before counting.
  ASSERT_TRUE(db.commit());
  int found = 0;
  std::shared_ptr<leveldb::Iterator> it = db.getIterator(false);
  for (it->SeekToFirst(); it->Valid(); it->Next()) ++found;
  EXPECT_EQ(found, kThreads * kPuts);
}

}  // namespace
}  // namespace zud_base
