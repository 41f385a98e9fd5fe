/*
 * These tests drive the file system that keeps files as numbered blocks plus one record per path
 * in a LevelDB store. The fixture opens the store in a scratch folder, and its helpers write, read
 * and resize through the public calls. To check what was really stored, RawPairs closes the file
 * system, reads the store with plain LevelDB and a separately written comparator, then opens the
 * file system again. Handles must therefore be closed before such a raw read. The tests at the end
 * use no fixture and check path normalisation, key order and the record's byte layout directly.
 */
#include "storage/zud_file_system.h"

#include <leveldb/db.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "log_test_util.h"
#include "storage/file_key.h"

namespace zud_base {
namespace {

using testing_log::ScratchFolder;

// The documented key order, written out again here so that the store is read independently of
// the library's comparator: kind (signed), index (unsigned), then the path bytes.
class IndependentKeyOrder : public leveldb::Comparator {
 public:
  // Both keys must hold at least the 8 header bytes, since size minus 8 is unsigned and would wrap
  // on a shorter key. With equal kinds, block 2 of "a" sorts after block 1 of "b", because the
  // index is settled before the path is looked at.
  int Compare(const leveldb::Slice& a, const leveldb::Slice& b) const override {
    int32_t kind_a, kind_b;
    uint32_t index_a, index_b;
    std::memcpy(&kind_a, a.data(), 4);
    std::memcpy(&kind_b, b.data(), 4);
    std::memcpy(&index_a, a.data() + 4, 4);
    std::memcpy(&index_b, b.data() + 4, 4);
    if (kind_a != kind_b) return kind_a < kind_b ? -1 : 1;
    if (index_a != index_b) return index_a < index_b ? -1 : 1;
    return leveldb::Slice(a.data() + 8, a.size() - 8)
        .compare(leveldb::Slice(b.data() + 8, b.size() - 8));
  }
  // LevelDB stores the comparator's name with the data and refuses to open under another one, so
  // this text must equal the library comparator's name.
  const char* Name() const override { return "FileKeyComparator"; }
  // Leaving the key unchanged is allowed by LevelDB for both calls; it only costs somewhat longer
  // index keys.
  void FindShortestSeparator(std::string*, const leveldb::Slice&) const override {}
  void FindShortSuccessor(std::string*) const override {}
};

// The path follows the 8 header bytes without a terminator, so Key(0, 2, "b") is 9 bytes long:
// four zeros, 2, three zeros and 'b'.
std::string Key(uint32_t kind, uint32_t index, const std::string& path) {
  std::string key(8, '\0');
  std::memcpy(&key[0], &kind, 4);  // the test machine is little-endian, as the format
  std::memcpy(&key[4], &index, 4);
  return key + path;
}

// The size sits at offset 12, behind three 4-byte times. The record must be present and whole, as
// the length is not checked here.
uint64_t RecordSize(const std::string& record) {
  uint64_t size;
  std::memcpy(&size, record.data() + 12, 8);
  return size;
}

uint32_t RecordBlocks(const std::string& record) {
  uint32_t count;
  std::memcpy(&count, record.data() + 20, 4);
  return count;
}

// The period of 23 does not divide the block size of 65536, so blocks start on different letters:
// block 1 with 'a', block 2 with 'j' (65536 % 23 is 9). A block read from the wrong place
// therefore shows up in a comparison.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 23);
  return bytes;
}

// Bytes that do not compress, so that the stored size follows the amount written.
std::string Noise(size_t size, uint32_t seed) {
  std::string bytes(size, '\0');
  for (char& c : bytes) {
    seed = seed * 1103515245u + 12345u;
    // The top byte is taken because the low bits of such a generator repeat after very few steps.
    c = static_cast<char>(seed >> 24);
  }
  return bytes;
}

class FileSystemTest : public ::testing::Test {
 protected:
  // The slash is needed because "ZudFile/" is appended to this path directly.
  FileSystemTest() : program_dir_(scratch_.path() + "/") { Reopen(); }

  void Reopen() {
    // The old instance must be gone before the new one is built. The second reset alone would
    // construct first and destroy afterwards, and the constructor throws while the store is still
    // held.
    fs_.reset();
    fs_.reset(new CZudFileSystem(program_dir_));
  }

  // Every stored pair in the store's own order, read with LevelDB alone.
  std::vector<std::pair<std::string, std::string>> RawPairs() {
    // LevelDB admits one opener at a time, so the file system has to let go of the store first.
    // This ends every open handle and invalidates a reference taken from fs_->store().
    fs_.reset();
    // LevelDB keeps only a pointer to the comparator, so it must live until the database is
    // deleted below.
    IndependentKeyOrder order;
    leveldb::Options options;
    options.comparator = &order;
    leveldb::DB* db = nullptr;
    // create_if_missing keeps its default of false, so a missing store is reported as a failure
    // and not read as an empty one.
    leveldb::Status status = leveldb::DB::Open(options, program_dir_ + "ZudFile/", &db);
    EXPECT_TRUE(status.ok()) << status.ToString();
    std::vector<std::pair<std::string, std::string>> pairs;
    if (db) {
      // The iterator is confined to this block because it has to be destroyed before the database
      // it came from.
      std::unique_ptr<leveldb::Iterator> it(db->NewIterator(leveldb::ReadOptions()));
      for (it->SeekToFirst(); it->Valid(); it->Next()) {
        pairs.emplace_back(it->key().ToString(), it->value().ToString());
      }
    }
    // This must come before Reopen, which needs the store free. After a failed open the pointer is
    // null and the delete does nothing.
    delete db;
    Reopen();
    return pairs;
  }

  // An empty block and a missing key both return an empty string, so callers that care must look
  // at found. Each call reopens the store and scans its pairs, and so has the same effect on
  // handles as RawPairs.
  std::string RawValue(const std::string& key, bool* found) {
    *found = false;
    for (const auto& pair : RawPairs()) {
      if (pair.first == key) {
        *found = true;
        return pair.second;
      }
    }
    return std::string();
  }

  // kCreateNew also replaces a file that already exists, provided it is not open. The record takes
  // its final size at Close, so the file counts as written only after that.
  void WriteFile(const std::string& path, const std::string& bytes) {
    int handle = fs_->Open(path, CZudFileSystem::kWrite, CZudFileSystem::kCreateNew);
    ASSERT_GE(handle, 0);
    uint64_t count = 0;
    ASSERT_TRUE(fs_->Write(handle, bytes.data(), bytes.size(), &count));
    ASSERT_EQ(count, bytes.size());
    ASSERT_TRUE(fs_->Close(handle));
  }

  // The ASSERT_ macros need a function returning void, so this one uses EXPECT_ and carries on
  // after a failure.
  std::string ReadFile(const std::string& path) {
    int handle = fs_->Open(path, CZudFileSystem::kRead, CZudFileSystem::kOpenExisting);
    // The marker keeps a file that cannot be opened apart from an empty one, which returns "".
    if (handle < 0) return "<missing>";
    uint64_t size = 0, count = 0;
    EXPECT_TRUE(fs_->GetSize(handle, &size));
    std::string bytes(size, '\0');
    EXPECT_TRUE(fs_->Read(handle, &bytes[0], size, &count));
    EXPECT_EQ(count, size);
    EXPECT_TRUE(fs_->Close(handle));
    return bytes;
  }

  // Works in both directions. The path must exist and have no other handle open, as a writer needs
  // it alone.
  void Resize(const std::string& path, uint64_t length) {
    int handle = fs_->Open(path, CZudFileSystem::kReadWrite, CZudFileSystem::kOpenExisting);
    ASSERT_GE(handle, 0);
    ASSERT_TRUE(fs_->SetLength(handle, length));
    ASSERT_TRUE(fs_->Close(handle));
  }

  // The order of these members matters: program_dir_ is built from scratch_, and fs_, being last,
  // is destroyed first, so the store is closed before scratch_ is destroyed.
  ScratchFolder scratch_;
  std::string program_dir_;
  std::unique_ptr<CZudFileSystem> fs_;
};

TEST_F(FileSystemTest, WriteAcrossABlockBoundaryStoresTheDocumentedLayout) {
  const std::string path = "data\\f.bin";
  // Exactly one full block, so a rounding slip would show as an empty block 2.
  WriteFile(path, Pattern(65536));
  auto pairs = RawPairs();
  ASSERT_EQ(pairs.size(), 2u);
  // The length is given because the literal holds zero bytes: 8 for the header and 10 for the
  // path. The bytes are spelled out so that this check does not lean on Key.
  EXPECT_EQ(pairs[0].first, std::string("\0\0\0\0\1\0\0\0data\\f.bin", 18)) << "block 1 first";
  EXPECT_EQ(pairs[0].second, Pattern(65536));
  EXPECT_EQ(pairs[1].first, std::string("\1\0\0\0\0\0\0\0data\\f.bin", 18)) << "record last";
  ASSERT_EQ(pairs[1].second.size(), 24u);
  EXPECT_EQ(RecordSize(pairs[1].second), 65536u);
  EXPECT_EQ(RecordBlocks(pairs[1].second), 1u);
  // The times are signed 32-bit fields at offsets 0, 4 and 8. Only a lower bound and their order
  // are checked, as exact values would tie the test to the clock.
  int32_t created, modified, accessed;
  std::memcpy(&created, pairs[1].second.data(), 4);
  std::memcpy(&modified, pairs[1].second.data() + 4, 4);
  std::memcpy(&accessed, pairs[1].second.data() + 8, 4);
  EXPECT_GT(created, 1600000000);
  EXPECT_GE(modified, created);
  EXPECT_GE(accessed, created);

  // One more byte at the end starts block 2.
  int handle = fs_->Open(path, CZudFileSystem::kWrite, CZudFileSystem::kOpenExisting);
  ASSERT_GE(handle, 0);
  // Offset 65536 is the current end and the first byte of block 2, since block n starts at (n - 1)
  // * 65536.
  ASSERT_TRUE(fs_->SetPosition(handle, 65536));
  uint64_t count = 0;
  ASSERT_TRUE(fs_->Write(handle, "Z", 1, &count));
  ASSERT_TRUE(fs_->Close(handle));
  pairs = RawPairs();
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[0].first, Key(0, 1, path));
  EXPECT_EQ(pairs[0].second.size(), 65536u);
  EXPECT_EQ(pairs[1].first, Key(0, 2, path));
  EXPECT_EQ(pairs[1].second, "Z");
  EXPECT_EQ(pairs[2].first, Key(1, 0, path));
  EXPECT_EQ(RecordSize(pairs[2].second), 65537u);
  EXPECT_EQ(RecordBlocks(pairs[2].second), 2u);
}

TEST_F(FileSystemTest, ExtendingStoresEmptyBlocksThatReadAsZeros) {
  const std::string path = "grow.bin";
  WriteFile(path, "0123456789");
  // Three blocks hold 196608 bytes, so 200000 needs a fourth for the remaining 3392.
  Resize(path, 200000);
  bool found;
  // Block 1 keeps its 10 bytes although the file now covers it fully; the rest is not stored but
  // supplied as zeros on reading.
  EXPECT_EQ(RawValue(Key(0, 1, path), &found), "0123456789");
  for (uint32_t block : {2u, 3u, 4u}) {
    EXPECT_EQ(RawValue(Key(0, block, path), &found), "") << block;
    // Without this check a block that was never stored would pass too, since RawValue returns ""
    // for it.
    EXPECT_TRUE(found) << block;
  }
  RawValue(Key(0, 5, path), &found);
  EXPECT_FALSE(found);
  std::string record = RawValue(Key(1, 0, path), &found);
  EXPECT_EQ(RecordSize(record), 200000u);
  EXPECT_EQ(RecordBlocks(record), 4u);
  std::string bytes = ReadFile(path);
  ASSERT_EQ(bytes.size(), 200000u);
  EXPECT_EQ(bytes.substr(0, 10), "0123456789");
  EXPECT_EQ(bytes.find_first_not_of('\0', 10), std::string::npos);
}

TEST_F(FileSystemTest, CuttingDeletesBlocksAndShortensTheLastOne) {
  const std::string path = "cut.bin";
  const std::string content = Pattern(200000);
  WriteFile(path, content);
  // 70000 is 65536 + 4464, so blocks 3 and 4 must go and block 2 must be cut to 4464 bytes.
  Resize(path, 70000);
  bool found;
  RawValue(Key(0, 3, path), &found);
  EXPECT_FALSE(found);
  RawValue(Key(0, 4, path), &found);
  EXPECT_FALSE(found);
  EXPECT_EQ(RawValue(Key(0, 2, path), &found), content.substr(65536, 4464));
  EXPECT_EQ(RawValue(Key(0, 1, path), &found), content.substr(0, 65536));
  std::string record = RawValue(Key(1, 0, path), &found);
  EXPECT_EQ(RecordSize(record), 70000u);
  EXPECT_EQ(RecordBlocks(record), 2u);

  // Growing again must not bring the cut bytes back.
  Resize(path, 100);
  // The cut to 100 drops block 2 and leaves 100 bytes in block 1. If a cut changed only the size
  // in the record, the old letters would reappear here from offset 100 on.
  Resize(path, 70000);
  std::string bytes = ReadFile(path);
  EXPECT_EQ(bytes.substr(0, 100), content.substr(0, 100));
  EXPECT_EQ(bytes.find_first_not_of('\0', 100), std::string::npos);

  Resize(path, 0);
  auto pairs = RawPairs();
  ASSERT_EQ(pairs.size(), 1u) << "only the record of the empty file";
  EXPECT_EQ(RecordBlocks(pairs[0].second), 0u);
}

TEST_F(FileSystemTest, RemovingLeavesNoKeyOfThePath) {
  // 140000 bytes take three blocks, so the removal has to delete four keys, while the second file
  // shows that other paths are untouched.
  WriteFile("gone.bin", Pattern(140000));
  WriteFile("kept.bin", "k");
  EXPECT_TRUE(fs_->Remove("gone.bin"));
  auto pairs = RawPairs();
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0].first, Key(0, 1, "kept.bin"));
  EXPECT_EQ(pairs[1].first, Key(1, 0, "kept.bin"));
  EXPECT_FALSE(fs_->Remove("gone.bin")) << "nothing left to remove";
}

// The store's folder without CURRENT but with its tables and log: the store is repaired, not
// taken for a new one that would delete the tables.
TEST_F(FileSystemTest, AStoreThatLostCurrentKeepsEveryFile) {
  std::vector<std::pair<std::string, std::string>> files;
  // Enough bytes that LevelDB writes tables (its write buffer is 4 MiB), the last ones left in
  // the log.
  for (int i = 0; i < 6; ++i) files.emplace_back("big/" + std::to_string(i), Noise(1500000, i));
  for (int i = 0; i < 20; ++i) files.emplace_back("small/" + std::to_string(i), Pattern(100 + i));
  for (const auto& file : files) WriteFile(file.first, file.second);
  // The store must be closed before a file is taken out of its folder.
  fs_.reset();
  const std::string store = program_dir_ + "ZudFile/";
  bool tables = false;
  for (const auto& entry : std::filesystem::directory_iterator(store))
    tables = tables || entry.path().extension() == ".ldb";
  // Without tables on disk the loss of CURRENT would not put them at risk and the test would prove
  // nothing, so it stops here.
  ASSERT_TRUE(tables) << "the store holds tables";
  // CURRENT names the active manifest, and LevelDB takes a folder without it for one that holds no
  // database.
  ASSERT_TRUE(std::filesystem::remove(store + "CURRENT"));
  Reopen();
  // The comparison is made outside the macro so that a mismatch prints the path and not 1.5
  // million bytes.
  for (const auto& file : files) EXPECT_TRUE(ReadFile(file.first) == file.second) << file.first;
}

TEST_F(FileSystemTest, AllBlocksComeBeforeAllRecords) {
  WriteFile("b", Pattern(70000));
  WriteFile("a", Pattern(10));
  auto pairs = RawPairs();
  std::vector<std::string> keys;
  for (const auto& pair : pairs) keys.push_back(pair.first);
  // "a" comes first although it was written last, and block 2 of "b" follows block 1 of both files
  // because the number outranks the path.
  EXPECT_EQ(keys, (std::vector<std::string>{Key(0, 1, "a"), Key(0, 1, "b"), Key(0, 2, "b"),
                                            Key(1, 0, "a"), Key(1, 0, "b")}));
}

TEST_F(FileSystemTest, ReadersShareAPathAndKeepWritersOut) {
  WriteFile("shared.txt", "abc");
  int r1 = fs_->Open("shared.txt", CZudFileSystem::kRead, CZudFileSystem::kOpenExisting);
  int r2 = fs_->Open("shared.txt", CZudFileSystem::kRead, CZudFileSystem::kOpenExisting);
  ASSERT_GE(r1, 0);
  ASSERT_GE(r2, 0);
  EXPECT_NE(r1, r2);
  EXPECT_EQ(fs_->Open("shared.txt", CZudFileSystem::kWrite, CZudFileSystem::kOpenExisting), -1);
  // kOpenOrCreate is no way around the lock: the path exists and is held by readers.
  EXPECT_EQ(fs_->Open("shared.txt", CZudFileSystem::kReadWrite, CZudFileSystem::kOpenOrCreate), -1);
  EXPECT_FALSE(fs_->Remove("shared.txt")) << "removal is refused while open";
  EXPECT_FALSE(fs_->Rename("shared.txt", "moved.txt"));
  EXPECT_TRUE(fs_->Close(r1));
  EXPECT_EQ(fs_->Open("shared.txt", CZudFileSystem::kWrite, CZudFileSystem::kOpenExisting), -1)
      << "one reader is left";
  EXPECT_TRUE(fs_->Close(r2));
  int w = fs_->Open("shared.txt", CZudFileSystem::kWrite, CZudFileSystem::kOpenExisting);
  ASSERT_GE(w, 0);
  EXPECT_EQ(fs_->Open("shared.txt", CZudFileSystem::kRead, CZudFileSystem::kOpenExisting), -1)
      << "no reader beside a writer";
  EXPECT_FALSE(fs_->Remove("shared.txt"));
  // The refused close must leave w open, which the next line relies on.
  EXPECT_FALSE(fs_->Close(w + 100)) << "an unknown handle";
  EXPECT_TRUE(fs_->Close(w));
  EXPECT_TRUE(fs_->Remove("shared.txt"));
}

TEST_F(FileSystemTest, HandlesAreTheSmallestFreeNumbers) {
  int a = fs_->Open("a", CZudFileSystem::kWrite, CZudFileSystem::kOpenOrCreate);
  int b = fs_->Open("b", CZudFileSystem::kWrite, CZudFileSystem::kOpenOrCreate);
  int c = fs_->Open("c", CZudFileSystem::kWrite, CZudFileSystem::kOpenOrCreate);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(c, 2);
  EXPECT_TRUE(fs_->Close(b));
  // Handles 0 and 2 are still in use, so the number freed by b is given out again; a plain counter
  // would return 3.
  EXPECT_EQ(fs_->Open("d", CZudFileSystem::kWrite, CZudFileSystem::kOpenOrCreate), 1);
}

TEST_F(FileSystemTest, AccessDecidesWhatAHandleMayDo) {
  WriteFile("f", "abc");
  char buffer[4];
  uint64_t count = 0;
  int reader = fs_->Open("f", CZudFileSystem::kRead, CZudFileSystem::kOpenExisting);
  EXPECT_FALSE(fs_->Write(reader, "x", 1, &count));
  // Changing the length counts as writing, so a reader is refused.
  EXPECT_FALSE(fs_->SetLength(reader, 0));
  EXPECT_TRUE(fs_->Close(reader));
  int writer = fs_->Open("f", CZudFileSystem::kWrite, CZudFileSystem::kOpenExisting);
  EXPECT_FALSE(fs_->Read(writer, buffer, 3, &count));
  EXPECT_TRUE(fs_->Close(writer));
  // 3 is not an accepted access value, and the open fails although the file exists.
  EXPECT_EQ(fs_->Open("f", 3, CZudFileSystem::kOpenExisting), -1);
  EXPECT_EQ(fs_->Open("missing", CZudFileSystem::kRead, CZudFileSystem::kOpenExisting), -1);
  // An empty path is refused even in the mode that would create a file.
  EXPECT_EQ(fs_->Open("", CZudFileSystem::kRead, CZudFileSystem::kOpenOrCreate), -1);
}

TEST_F(FileSystemTest, ReadStopsAtTheEndAndAdvances) {
  WriteFile("f", Pattern(100));
  int handle = fs_->Open("f", CZudFileSystem::kRead, CZudFileSystem::kOpenExisting);
  ASSERT_TRUE(fs_->SetPosition(handle, 90));
  char buffer[100];
  uint64_t count = 0, position = 0;
  EXPECT_TRUE(fs_->Read(handle, buffer, 100, &count));
  EXPECT_EQ(count, 10u);
  EXPECT_EQ(std::string(buffer, 10), Pattern(100).substr(90));
  EXPECT_TRUE(fs_->GetPosition(handle, &position));
  EXPECT_EQ(position, 100u);
  // Reading at the end succeeds with a count of 0, which sets the end of the file apart from a
  // real failure such as a missing block.
  EXPECT_TRUE(fs_->Read(handle, buffer, 100, &count));
  EXPECT_EQ(count, 0u);
  EXPECT_TRUE(fs_->Close(handle));
}

TEST_F(FileSystemTest, WritesInsideAndPastTheEnd) {
  WriteFile("f", Pattern(70000));
  int handle = fs_->Open("f", CZudFileSystem::kReadWrite, CZudFileSystem::kOpenExisting);
  uint64_t count = 0;
  // Across the boundary of blocks 1 and 2, then beyond the last block.
  ASSERT_TRUE(fs_->SetPosition(handle, 65530));
  // Six bytes end block 1, as 65536 - 65530 is 6, and the other six begin block 2.
  ASSERT_TRUE(fs_->Write(handle, "XXXXXXXXXXXX", 12, &count));
  ASSERT_TRUE(fs_->SetPosition(handle, 69990));
  // The first 10 bytes overwrite the old end and 69990 are appended, which makes the size 139990
  // and reaches into block 3.
  ASSERT_TRUE(fs_->Write(handle, std::string(70000, 'Y').data(), 70000, &count));
  // Past the end: the gap reads as zeros.
  ASSERT_TRUE(fs_->SetPosition(handle, 300000));
  // Offset 300000 lies in block 5, which starts at 262144, so block 4 falls wholly within the gap
  // and still has to be numbered.
  ASSERT_TRUE(fs_->Write(handle, "END", 3, &count));
  uint64_t size = 0;
  EXPECT_TRUE(fs_->GetSize(handle, &size));
  EXPECT_EQ(size, 300003u);
  ASSERT_TRUE(fs_->Close(handle));
  std::string expected = Pattern(70000);
  expected.replace(65530, 12, 12, 'X');
  expected.replace(69990, 10, 10, 'Y');
  expected += std::string(69990, 'Y');
  expected += std::string(300000 - expected.size(), '\0') + "END";
  EXPECT_EQ(ReadFile("f"), expected);
  bool found;
  std::string record = RawValue(Key(1, 0, "f"), &found);
  EXPECT_EQ(RecordBlocks(record), 5u);
}

TEST_F(FileSystemTest, StatusShowsTheLastCloseWhileWriting) {
  WriteFile("f", "abc");
  int handle = fs_->Open("f", CZudFileSystem::kWrite, CZudFileSystem::kOpenExisting);
  uint64_t count = 0;
  ASSERT_TRUE(fs_->SetPosition(handle, 3));
  ASSERT_TRUE(fs_->Write(handle, "defg", 4, &count));
  FileRecord record;
  ASSERT_TRUE(fs_->Status("f", &record));
  // Status reports the stored record, which the open writer has not updated yet; the four added
  // bytes show only after Close.
  EXPECT_EQ(record.size, 3u);
  ASSERT_TRUE(fs_->Close(handle));
  ASSERT_TRUE(fs_->Status("f", &record));
  EXPECT_EQ(record.size, 7u);
  EXPECT_FALSE(fs_->Status("missing", &record));
}

TEST_F(FileSystemTest, CreateAnewEmptiesAndOpenKeeps) {
  WriteFile("f", Pattern(80000));
  int handle = fs_->Open("f", CZudFileSystem::kWrite, CZudFileSystem::kOpenOrCreate);
  uint64_t size = 1;
  EXPECT_TRUE(fs_->GetSize(handle, &size));
  EXPECT_EQ(size, 80000u);
  EXPECT_TRUE(fs_->Close(handle));
  handle = fs_->Open("f", CZudFileSystem::kWrite, CZudFileSystem::kCreateNew);
  EXPECT_TRUE(fs_->GetSize(handle, &size));
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(fs_->Open("f", CZudFileSystem::kWrite, CZudFileSystem::kCreateNew), -1)
      << "cannot remove a file that is open";
  EXPECT_TRUE(fs_->Close(handle));
  // The 80000 bytes had filled two blocks; an empty file has just its record.
  EXPECT_EQ(RawPairs().size(), 1u) << "the old blocks are gone";
}

TEST_F(FileSystemTest, RenameMovesContentAndRecord) {
  WriteFile("old", Pattern(70000));
  WriteFile("other", "x");
  FileRecord before;
  ASSERT_TRUE(fs_->Status("old", &before));
  // Nothing may change on this refusal, as the later rename still needs "old" with its content.
  EXPECT_FALSE(fs_->Rename("old", "other")) << "the target exists";
  EXPECT_FALSE(fs_->Rename("missing", "new"));
  ASSERT_TRUE(fs_->Rename("old", "dir\\new"));
  EXPECT_EQ(ReadFile("dir\\new"), Pattern(70000));
  FileRecord after;
  EXPECT_FALSE(fs_->Status("old", &after));
  ASSERT_TRUE(fs_->Status("dir\\new", &after));
  EXPECT_EQ(after.createTime, before.createTime);
  auto pairs = RawPairs();
  for (const auto& pair : pairs) {
    // The search covers whole raw keys, so a leftover block would be found as well as a leftover
    // record. Neither remaining path contains "old".
    EXPECT_EQ(pair.first.find("old"), std::string::npos) << "no key of the old path is left";
  }
}

TEST_F(FileSystemTest, ListingTakesEveryDepthButNoSibling) {
  for (const char* path : {"a\\x.txt", "a\\b\\y.txt", "ab.txt", "b\\z.txt"}) WriteFile(path, "1");
  // The entry is there to show that List replaces what the vector held and does not append to it.
  std::vector<std::string> paths = {"stale"};
  EXPECT_TRUE(fs_->List("a\\", &paths));
  // The prefix ends in a backslash, which keeps "ab.txt" out. The result follows the byte order of
  // the paths, so 'b' comes before 'x'.
  EXPECT_EQ(paths, (std::vector<std::string>{"a\\b\\y.txt", "a\\x.txt"}));
  EXPECT_TRUE(fs_->List("", &paths));
  EXPECT_EQ(paths.size(), 4u);
  // A folder without files gives false, and the vector is emptied all the same.
  EXPECT_FALSE(fs_->List("c\\", &paths));
  EXPECT_TRUE(paths.empty());
}

TEST_F(FileSystemTest, FilesOutliveTheInstance) {
  WriteFile("keep\\me.txt", Pattern(90000));
  // This handle is left open on purpose, since the size normally reaches the record only at Close.
  int open = fs_->Open("keep\\open.txt", CZudFileSystem::kWrite, CZudFileSystem::kCreateNew);
  uint64_t count = 0;
  ASSERT_TRUE(fs_->Write(open, "abc", 3, &count));
  Reopen();  // the destructor closes the open handle
  EXPECT_EQ(ReadFile("keep\\me.txt"), Pattern(90000));
  EXPECT_EQ(ReadFile("keep\\open.txt"), "abc");
}

TEST_F(FileSystemTest, StartFailsWithItsTextWhenTheStoreIsHeld) {
  // The fixture's own instance must release the store so that the holder can take it. The folder
  // exists already, so the holder needs no option to create it.
  fs_.reset();
  leveldb::DB* holder = nullptr;
  IndependentKeyOrder order;
  leveldb::Options options;
  options.comparator = &order;
  ASSERT_TRUE(leveldb::DB::Open(options, program_dir_ + "ZudFile/", &holder).ok());
  try {
    CZudFileSystem second(program_dir_);
    ADD_FAILURE() << "the start must throw";
  } catch (const char* text) {
    // The constructor throws a plain C string, so a handler for std::exception would not catch it.
    EXPECT_STREQ(text, "ZudFileSystem Init Error: Open ZudFileSystem fail!");
  }
  // The store has to be freed before Reopen, and the comparator must still be alive at this point.
  delete holder;
  Reopen();
}

TEST_F(FileSystemTest, StoresWrittenElsewhereAreCheckedBeforeUse) {
  // The reference belongs to the current fs_, so this test must not call Reopen, RawPairs or
  // RawValue while it uses it.
  CLevelDbImp& store = fs_->store();
  FileRecord record;
  record.size = 100;
  record.blockCount = 1;
  std::string valid = EncodeFileRecord(record);
  struct Case {
    std::string value;
    bool usable;
    const char* why;
  } cases[] = {
      {valid, true, "a consistent record"},
      {valid.substr(0, 23), false, "one byte short"},
      {valid + "x", false, "one byte long"},
      {std::string(24, '\xFF'), false, "a size no block count can number"},
  };
  for (const Case& c : cases) {
    // Each put overwrites the record of the case before, so one path serves them all.
    ASSERT_TRUE(store.put(Key(1, 0, "planted"), c.value, false));
    FileRecord read;
    EXPECT_EQ(fs_->Status("planted", &read), c.usable) << c.why;
    int handle = fs_->Open("planted", CZudFileSystem::kRead, CZudFileSystem::kOpenExisting);
    // Open has to apply the same check as Status, so that no handle is given out for a record that
    // cannot be used.
    EXPECT_EQ(handle >= 0, c.usable) << c.why;
    if (handle >= 0) fs_->Close(handle);
  }
  // A block stored shorter than the record says reads as zeros past its end; a missing block
  // ends the read with failure and no garbage.
  ASSERT_TRUE(store.put(Key(1, 0, "planted"), valid, false));
  ASSERT_TRUE(store.put(Key(0, 1, "planted"), "abc", false));
  // Three stored bytes and 97 zeros make up the 100 that the record promises.
  EXPECT_EQ(ReadFile("planted"), "abc" + std::string(97, '\0'));
  // 65600 is 65536 + 64, so the record is consistent with two blocks, yet only block 1 is stored.
  record.size = 65600;
  record.blockCount = 2;
  ASSERT_TRUE(store.put(Key(1, 0, "planted"), EncodeFileRecord(record), false));
  int handle = fs_->Open("planted", CZudFileSystem::kRead, CZudFileSystem::kOpenExisting);
  ASSERT_GE(handle, 0);
  std::string bytes(65600, '?');
  uint64_t count = 0;
  EXPECT_FALSE(fs_->Read(handle, &bytes[0], bytes.size(), &count));
  // Block 1 counts in full although it holds just "abc", because its zeros are delivered as data.
  EXPECT_EQ(count, 65536u) << "the count read before the missing block";
  EXPECT_TRUE(fs_->Close(handle));
  // Removal works even though one of the blocks named by the record is missing.
  EXPECT_TRUE(fs_->Remove("planted"));
}

TEST(FileKeyPath, Normalisation) {
  const std::string program = "/opt/zud/";
  // The key is compared only where ok is true. The GBK row ends in the byte 0x5C just as the
  // refused "cfg\\" does, so the conversion has to step by characters and not by bytes.
  struct Case {
    const char* name;
    bool ok;
    const char* key;
    const char* why;
  } cases[] = {
      {"cfg/system/config.xml", true, "cfg\\system\\config.xml", "'/' becomes '\\'"},
      {"cfg\\a.xml", true, "cfg\\a.xml", "'\\' stays"},
      {".\\cfg\\a.xml", true, "cfg\\a.xml", "a leading .\\ is dropped"},
      {"./cfg/a.xml", true, "cfg\\a.xml", "a leading ./ is dropped"},
      {"/opt/zud/cfg/a.xml", true, "cfg\\a.xml", "the program folder is cut off"},
      {"\\opt\\zud\\cfg\\a.xml", true, "cfg\\a.xml", "in either separator"},
      {"/opt/zudx/a.xml", false, "", "a sibling of the program folder is outside"},
      {"/etc/passwd", false, "", "absolute paths are refused"},
      {"\\etc\\passwd", false, "", "a leading backslash is absolute too"},
      {"C:\\Windows\\a.ini", false, "", "drives are refused"},
      {"cfg/../../etc/passwd", false, "", "no .. element"},
      {"..\\a", false, "", "no leading .. either"},
      {"cfg\\..", false, "", "nor a trailing one"},
      {"a..b\\..c", true, "a..b\\..c", "dots inside names are fine"},
      {"", false, "", "an empty name"},
      {"cfg\\", false, "", "a folder is no file"},
      {"a/\x95\\", true, "a\\\x95\\", "a GBK trail byte 0x5C is no separator"},
      {"\xD6\xD0\xCE\xC4.txt", true, "\xD6\xD0\xCE\xC4.txt", "GBK names are kept"},
  };
  for (const Case& c : cases) {
    // A filled start value shows up in the comparison if a successful call fails to set the key.
    std::string key = "untouched";
    EXPECT_EQ(MakeKeyPath(c.name, program, &key), c.ok) << c.name << ": " << c.why;
    if (c.ok) EXPECT_EQ(key, c.key) << c.name << ": " << c.why;
  }
  std::string key;
  // A null name must be refused without being read.
  EXPECT_FALSE(MakeKeyPath(nullptr, program, &key));
}

TEST(FileKeyPath, FolderNormalisation) {
  const std::string program = "/opt/zud/";
  // A folder key is either empty, for the program folder itself, or ends in a backslash, the form
  // that List takes as a prefix. Here the program folder is recognised without its last slash too.
  struct Case {
    const char* name;
    bool ok;
    const char* key;
  } cases[] = {
      {"cfg", true, "cfg\\"},           {"cfg/", true, "cfg\\"}, {"/opt/zud", true, ""},
      {"/opt/zud/", true, ""},          {"", true, ""},          {".", true, ""},
      {"/opt/zud/a/b", true, "a\\b\\"}, {"/tmp", false, ""},     {"a/../..", false, ""},
  };
  for (const Case& c : cases) {
    std::string key = "untouched";
    EXPECT_EQ(MakeFolderKeyPath(c.name, program, &key), c.ok) << c.name;
    if (c.ok) EXPECT_EQ(key, c.key) << c.name;
  }
}

TEST(FileKeyOrder, KindThenIndexThenPath) {
  FileKeyComparator order;
  EXPECT_STREQ(order.Name(), "FileKeyComparator");
  // In most rows the later fields point the other way, such as index 9 and "z" against index 0 and
  // "a", so a comparison in the wrong order of fields fails. Keys shorter than the header are
  // included because the order must hold for any bytes LevelDB passes in.
  struct Case {
    std::string smaller, larger;
    const char* why;
  } cases[] = {
      {EncodeFileKey(0, 9, "z"), EncodeFileKey(1, 0, "a"), "every block before every record"},
      {EncodeFileKey(-1, 0, "z"), EncodeFileKey(0, 1, "a"), "kinds compare signed"},
      {EncodeFileKey(0, 2, "z"), EncodeFileKey(0, 0x80000000u, "a"), "indexes unsigned"},
      {EncodeFileKey(0, 1, "b"), EncodeFileKey(0, 2, "a"), "blocks by number, then path"},
      {EncodeFileKey(1, 0, "a"), EncodeFileKey(1, 0, "a\\x"), "a path before its extensions"},
      {EncodeFileKey(1, 0, "a\x7F"), EncodeFileKey(1, 0, "a\x80"), "path bytes unsigned"},
      {std::string("\xFF\xFF"), EncodeFileKey(-5, 0, ""), "short keys first"},
      {std::string("\x01"), std::string("\x02"), "short keys bytewise"},
  };
  for (const Case& c : cases) {
    EXPECT_LT(order.Compare(c.smaller, c.larger), 0) << c.why;
    // Both directions and equality are tested because LevelDB relies on a consistent total order.
    EXPECT_GT(order.Compare(c.larger, c.smaller), 0) << c.why;
    EXPECT_EQ(order.Compare(c.smaller, c.smaller), 0) << c.why;
  }
  EXPECT_NE(EncodeFileKey(1, 0, "p"), EncodeFileKey(0, 0, "p")) << "kinds never collide";
  std::string start = "abc";
  order.FindShortestSeparator(&start, "abz");
  order.FindShortSuccessor(&start);
  // Both calls must leave the key as it was.
  EXPECT_EQ(start, "abc");
}

TEST(FileRecordBytes, RoundTripAndRejection) {
  FileRecord record;
  record.createTime = 1;
  record.modifyTime = -2;
  record.accessTime = 3;
  record.size = 65537;
  record.blockCount = 2;
  std::string bytes = EncodeFileRecord(record);
  // -2 is stored as FE FF FF FF and 65537, which is 0x10001, as 01 00 01 00 and four zeros. The
  // length is given because of the zero bytes.
  ASSERT_EQ(bytes, std::string("\1\0\0\0\xFE\xFF\xFF\xFF\3\0\0\0\1\0\1\0\0\0\0\0\2\0\0\0", 24));
  FileRecord back;
  ASSERT_TRUE(DecodeFileRecord(bytes, &back));
  EXPECT_EQ(back.modifyTime, -2);
  EXPECT_EQ(back.size, 65537u);
  EXPECT_EQ(back.blockCount, 2u);
  EXPECT_FALSE(DecodeFileRecord(bytes.substr(0, 23), &back)) << "short";
  EXPECT_FALSE(DecodeFileRecord(bytes + "x", &back)) << "long";
  // 65537 bytes need exactly 2 blocks, so 7 is refused even though the length of the record is
  // right.
  record.blockCount = 7;
  EXPECT_FALSE(DecodeFileRecord(EncodeFileRecord(record), &back)) << "count does not fit size";
  record.size = ~uint64_t{0};
  // Rounding this size up by adding 65535 would wrap to 65534 and give 0 blocks, so a count of 0
  // would seem to fit unless the overflow is caught.
  record.blockCount = 0;
  EXPECT_FALSE(DecodeFileRecord(EncodeFileRecord(record), &back)) << "size beyond any count";
  FileKey key;
  // Seven bytes cannot hold the 8-byte header of kind and index.
  EXPECT_FALSE(DecodeFileKey(leveldb::Slice("\1\0\0\0\0\0\0", 7), &key));
  ASSERT_TRUE(DecodeFileKey(EncodeFileKey(0, 3, "p\\q"), &key));
  EXPECT_EQ(key.index, 3u);
  EXPECT_EQ(key.path, "p\\q");
}

}  // namespace
}  // namespace zud_base
