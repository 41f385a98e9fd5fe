/*
 * Runs CLevelDbImp against real LevelDB stores in a scratch folder: batched writes, iteration,
 * settings, the size limit, repair, destruction and refused paths. The fixture captures the log,
 * because open can return true after quite different steps and only the log tells whether it
 * repaired or destroyed a store. Many tests fill a store in an inner block and let that object go
 * before opening the path again, since LevelDB lets a store have one opener at a time. Expected
 * log texts are GBK bytes written as escapes.
 */
#include "storage/leveldb_imp.h"

#include <dirent.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "log/call_appender.h"
#include "log/zud_log.h"
#include "log_test_util.h"

namespace zud_base {
namespace {

using testing_log::Captured;
using testing_log::FileExists;
using testing_log::ScratchFolder;

// 修复数据库"
const char kRepairNote[] = "\xD0\xDE\xB8\xB4\xCA\xFD\xBE\xDD\xBF\xE2\"";
// 成功
const char kSuccess[] = "\xB3\xC9\xB9\xA6";
// 当前大小为
const char kCurrentSize[] = "\xB5\xB1\xC7\xB0\xB4\xF3\xD0\xA1\xCE\xAA";

class LevelDbImpTest : public ::testing::Test {
 protected:
  // The path is built from scratch_, and members are initialised in the order they are declared,
  // so scratch_ must stay above db_path_.
  LevelDbImpTest() : db_path_(scratch_.File("db")) {
    log_.GetCategoryIns("main")->AttachAppender(
        CallAppender::CreateAppender("call", &Captured::Take, &captured_));
  }
  // Searches everything captured since the test began. A test that asks about one particular open
  // has to clear captured_.narrow first.
  bool Logged(const std::string &part) {
    for (const std::string &line : captured_.narrow) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }
  // Incompressible bytes, so that stored sizes follow the amount written.
  static std::string Noise(size_t size, uint32_t seed) {
    std::string bytes(size, '\0');
    for (char &c : bytes) {
      // A linear congruential generator whose unsigned arithmetic wraps by design. The top byte is
      // taken because the low bits of such a generator repeat after short periods. The same seed
      // gives the same bytes.
      seed = seed * 1103515245u + 12345u;
      c = static_cast<char>(seed >> 24);
    }
    return bytes;
  }

  ScratchFolder scratch_;
  std::string db_path_;
  ZudLog log_;
  Captured captured_;
};

TEST_F(LevelDbImpTest, BatchedPutsBecomeVisibleAtTheLimit) {
  CLevelDbImp db(&log_);
  ASSERT_TRUE(db.open(db_path_));
  std::string value;
  // Keys k0 to k4998 make 4999 changes, one short of the default limit, so none of them may be
  // readable yet.
  for (int i = 0; i < 4999; ++i) {
    ASSERT_TRUE(db.put("k" + std::to_string(i), "v" + std::to_string(i), true));
  }
  EXPECT_FALSE(db.get("k0", &value)) << "the batch is not written before the limit";
  EXPECT_FALSE(db.get("k4998", &value));
  EXPECT_TRUE(db.put("k4999", "v4999", true)) << "the 5000th change commits";
  ASSERT_TRUE(db.get("k0", &value));
  EXPECT_EQ(value, "v0");
  ASSERT_TRUE(db.get("k4999", &value));
  EXPECT_EQ(value, "v4999");

  // The commit above emptied the batch, so counting starts from zero: two deletions stay pending
  // and k0 is still readable, then the third writes all three.
  db.setBatchNum(3);
  EXPECT_TRUE(db.del("k0", true));
  EXPECT_TRUE(db.del("k1", true));
  EXPECT_TRUE(db.get("k0", &value));
  EXPECT_TRUE(db.del("k2", true)) << "a limit changed while open is taken at once";
  EXPECT_FALSE(db.get("k0", &value));
  EXPECT_FALSE(db.get("k2", &value));
}

TEST_F(LevelDbImpTest, CommitAndCloseWriteWhatIsBatched) {
  CLevelDbImp db(&log_);
  // A closed database fails a commit even with an empty batch, while an open one reports success
  // for the same call.
  EXPECT_FALSE(db.commit()) << "nothing to commit and closed";
  EXPECT_FALSE(db.put("a", "1", false));
  EXPECT_FALSE(db.put("a", "1", true));
  ASSERT_TRUE(db.open(db_path_));
  EXPECT_TRUE(db.open(db_path_)) << "already open";
  EXPECT_TRUE(db.commit()) << "nothing to commit while open";
  ASSERT_TRUE(db.put("a", "1", true));
  std::string value;
  EXPECT_FALSE(db.get("a", &value));
  EXPECT_TRUE(db.commit());
  EXPECT_TRUE(db.get("a", &value));
  ASSERT_TRUE(db.put("b", "2", true));
  db.close();
  EXPECT_FALSE(db.isOpen());
  EXPECT_FALSE(db.get("a", &value));
  ASSERT_TRUE(db.open(db_path_));
  EXPECT_TRUE(db.get("b", &value)) << "close commits the batch";
  EXPECT_EQ(value, "2");
}

TEST_F(LevelDbImpTest, IteratesInKeyOrder) {
  CLevelDbImp db(&log_);
  EXPECT_EQ(db.getIterator(true), nullptr) << "closed";
  ASSERT_TRUE(db.open(db_path_));
  // Inserted out of order, so the expected "abc" comes from LevelDB's sorting and not from the
  // order of the writes.
  for (const char *key : {"c", "a", "b"}) ASSERT_TRUE(db.put(key, key, false));
  // LevelDB requires iterators to be released before their database is closed. Being declared
  // after db, this one is destroyed first.
  std::shared_ptr<leveldb::Iterator> it = db.getIterator(false);
  ASSERT_NE(it, nullptr);
  std::string keys;
  for (it->SeekToFirst(); it->Valid(); it->Next()) keys += it->key().ToString();
  EXPECT_EQ(keys, "abc");
}

// Orders keys backwards, so the setting is visible in iteration.
class Backwards : public leveldb::Comparator {
 public:
  int Compare(const leveldb::Slice &a, const leveldb::Slice &b) const override {
    // Swapping the operands reverses the bytewise order, so "b" sorts before "a".
    return b.compare(a);
  }
  // LevelDB records this name in a store and refuses to open it later with a comparator of another
  // name.
  const char *Name() const override { return "Backwards"; }
  // Leaving the key unchanged is a valid answer for both methods; they only exist to let LevelDB
  // shorten index keys.
  void FindShortestSeparator(std::string *, const leveldb::Slice &) const override {}
  void FindShortSuccessor(std::string *) const override {}
};

TEST_F(LevelDbImpTest, SettingsAreTakenOnlyWhileClosed) {
  // Declared outside the inner block and before both databases, because LevelDB keeps a pointer to
  // the comparator for as long as a store is open.
  Backwards backwards;
  {
    CLevelDbImp db(&log_);
    ASSERT_TRUE(db.open(db_path_));
    db.setComparator(&backwards);
    for (const char *key : {"a", "b"}) ASSERT_TRUE(db.put(key, key, false));
    std::shared_ptr<leveldb::Iterator> it = db.getIterator(true);
    it->SeekToFirst();
    ASSERT_TRUE(it->Valid());
    EXPECT_EQ(it->key().ToString(), "a") << "setComparator after open changes nothing";
  }
  CLevelDbImp db(&log_);
  db.setComparator(&backwards);
  // Set twice, so that replacing an earlier cache size is covered as well.
  db.setReadCacheSize(1 << 20);
  db.setReadCacheSize(2 << 20);
  db.setWriteCacheSize(1 << 20);
  db.setMaxOpenFiles(100);
  // A separate folder is needed: the store at db_path_ was created with the default comparator,
  // and opening it with Backwards would fail on the name.
  ASSERT_TRUE(db.open(scratch_.File("backwards")));
  for (const char *key : {"a", "b"}) ASSERT_TRUE(db.put(key, key, false));
  std::shared_ptr<leveldb::Iterator> it = db.getIterator(true);
  it->SeekToFirst();
  ASSERT_TRUE(it->Valid());
  EXPECT_EQ(it->key().ToString(), "b");
}

TEST_F(LevelDbImpTest, OversizedStoreIsDestroyedAndOpenedEmpty) {
  {
    CLevelDbImp db(&log_);
    ASSERT_TRUE(db.open(db_path_));
    // Thirteen values of 1 MiB exceed the 10 MiB limit set below even before LevelDB's own
    // overhead. Values that compress well could leave the files under the limit and the store
    // intact.
    for (uint32_t i = 0; i < 13; ++i) {
      ASSERT_TRUE(db.put("big" + std::to_string(i), Noise(1 << 20, i), false));
    }
  }
  EXPECT_FALSE(Logged(kCurrentSize)) << "without a limit no size is computed";
  CLevelDbImp db(&log_);
  db.setDbMaxSize(10ull << 20);
  ASSERT_TRUE(db.open(db_path_));
  std::string value;
  EXPECT_FALSE(db.get("big0", &value)) << "the store starts empty";
  EXPECT_TRUE(Logged(kCurrentSize));
  // 数据库<path>超过设置大小<10>MB后销毁成功!
  EXPECT_TRUE(
      Logged("\xB3\xAC\xB9\xFD\xC9\xE8\xD6\xC3\xB4\xF3\xD0\xA1<10>MB\xBA\xF3\xCF\xFA"
             "\xBB\xD9" +
             std::string(kSuccess) + "!"));
  db.close();

  CLevelDbImp small(&log_);
  small.setDbMaxSize(10ull << 20);
  // The lines of the first open include the destruction message, so they are dropped before
  // checking that this open logs the size but destroys nothing.
  captured_.narrow.clear();
  ASSERT_TRUE(small.open(db_path_));
  EXPECT_TRUE(Logged(kCurrentSize));
  EXPECT_FALSE(Logged("\xBA\xF3\xCF\xFA\xBB\xD9")) << "a store under the limit is kept";
}

TEST_F(LevelDbImpTest, DamagedStoreIsRepairedAndOpened) {
  {
    CLevelDbImp db(&log_);
    ASSERT_TRUE(db.open(db_path_));
    ASSERT_TRUE(db.put("kept", "value", false));
  }
  // Losing the descriptor makes the store unreadable until it is repaired.
  DIR *dir = opendir(db_path_.c_str());
  ASSERT_NE(dir, nullptr);
  while (dirent *entry = readdir(dir)) {
    std::string name = entry->d_name;
    // Searching from position 0 backwards makes rfind a prefix test. CURRENT stays and now names a
    // missing file, so an ordinary open fails, while the files that hold the "kept" entry are
    // untouched and repair can rebuild from them.
    if (name.rfind("MANIFEST-", 0) == 0) unlink((db_path_ + "/" + name).c_str());
  }
  closedir(dir);
  CLevelDbImp db(&log_);
  ASSERT_TRUE(db.open(db_path_));
  // Without this check the test would not show that the store came back through a repair.
  EXPECT_TRUE(Logged(kRepairNote + db_path_ + "\";"));
  std::string value;
  ASSERT_TRUE(db.get("kept", &value));
  EXPECT_EQ(value, "value");
}

// The second open fails on LevelDB's lock, not on damage. A repair would rewrite files the first
// opener is using, so the failure has to be logged and left at that; the last read shows the first
// opener still works.
TEST_F(LevelDbImpTest, StoreHeldByAnotherOpenerIsNotRepaired) {
  CLevelDbImp first(&log_);
  ASSERT_TRUE(first.open(db_path_));
  ASSERT_TRUE(first.put("kept", "value", false));
  CLevelDbImp second(&log_);
  EXPECT_FALSE(second.open(db_path_));
  EXPECT_FALSE(Logged(kRepairNote));
  // 打开失败, 原因：
  EXPECT_TRUE(Logged("\xB4\xF2\xBF\xAA\xCA\xA7\xB0\xDC, \xD4\xAD\xD2\xF2\xA3\xBA"));
  std::string value;
  EXPECT_TRUE(first.get("kept", &value));
}

TEST_F(LevelDbImpTest, EmptyPathIsRefused) {
  CLevelDbImp db(&log_);
  EXPECT_FALSE(db.open(""));
  // 数据库不能为空, 请设置库路径！
  EXPECT_TRUE(Logged("\xCA\xFD\xBE\xDD\xBF\xE2\xB2\xBB\xC4\xDC\xCE\xAA\xBF\xD5"));
  EXPECT_FALSE(db.isOpen());
}

// The store's files are named by the path up to its NUL: a path holding one names no store,
// and neither makes one nor destroys the store its head names.
TEST_F(LevelDbImpTest, PathsHoldingANulNameNoStore) {
  {
    CLevelDbImp db(&log_);
    ASSERT_TRUE(db.open(db_path_));
    ASSERT_TRUE(db.put("kept", "value", false));
  }
  const std::string nul(1, '\0');
  const std::string fresh = scratch_.File("fresh");
  // Covers a NUL with text after it, a NUL at the very end, and a NUL in a path whose head names
  // no store yet.
  for (const std::string& path : {db_path_ + nul + "x", db_path_ + nul, fresh + nul + ".bak"}) {
    // The paths hold NULs, so a failure is labelled with the length instead of the text.
    SCOPED_TRACE(path.size());
    CLevelDbImp db(&log_);
    EXPECT_FALSE(db.open(path));
    EXPECT_FALSE(db.isOpen());
    EXPECT_FALSE(CLevelDbImp::destory(path));
    EXPECT_FALSE(CLevelDbImp::repair(path));
  }
  EXPECT_TRUE(Logged("the path holds a NUL"));
  // Cut at its NUL, the third path would read as "fresh", so nothing by that name may have been
  // created.
  EXPECT_FALSE(FileExists(fresh));
  EXPECT_FALSE(FileExists(fresh + "/CURRENT"));
  // The first two paths cut at their NUL name this very store, so reading "kept" proves that
  // neither destory nor repair reached it.
  CLevelDbImp db(&log_);
  ASSERT_TRUE(db.open(db_path_));
  std::string value;
  EXPECT_TRUE(db.get("kept", &value));
  EXPECT_EQ(value, "value");
}

TEST_F(LevelDbImpTest, StaticRepairAndDestroy) {
  {
    CLevelDbImp db(&log_);
    ASSERT_TRUE(db.open(db_path_));
    ASSERT_TRUE(db.put("k", "v", false));
  }
  // Works on a closed store that is not damaged: repair has to succeed and keep its data.
  EXPECT_TRUE(CLevelDbImp::repair(db_path_));
  {
    CLevelDbImp db(&log_);
    ASSERT_TRUE(db.open(db_path_));
    std::string value;
    EXPECT_TRUE(db.get("k", &value));
  }
  EXPECT_TRUE(CLevelDbImp::destory(db_path_));
  // CURRENT is the file LevelDB looks for to recognise a store, so its absence shows that the
  // store is gone. The open that follows creates a new, empty one.
  EXPECT_FALSE(FileExists(db_path_ + "/CURRENT"));
  CLevelDbImp db(&log_);
  ASSERT_TRUE(db.open(db_path_));
  std::string value;
  EXPECT_FALSE(db.get("k", &value));
}

}  // namespace
}  // namespace zud_base
