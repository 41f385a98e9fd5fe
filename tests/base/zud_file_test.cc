/*
 * Exercises CZudFile and CStdioZudFile against a real store kept in a scratch folder. A global
 * environment creates that folder, points the file system at it and captures the log; the fixture
 * then gives each test a store area and a disk folder named after the test. Tests write through
 * Put, read back through Get, and use Logged where a refusal shows in the log. Store names are
 * written with backslashes and GBK bytes, while disk paths use forward slashes and UTF-8, and the
 * import and export tests cross between the two. Captured log lines are shared state, so they are
 * cleared before each test and again inside loops that expect the same message more than once.
 */
#include "storage/zud_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "compat/path_policy.h"
#include "death_test_child.h"
#include "foundation/dir_helper.h"
#include "gtest/gtest.h"
#include "library_globals.h"
#include "log/call_appender.h"
#include "log/zud_log.h"
#include "log_test_util.h"
#include "storage/zud_file_system.h"

namespace zud_base {
namespace {

using testing_log::Captured;
using testing_log::FileExists;
using testing_log::ReadFile;

// "中文" in GBK and in UTF-8.
const std::string kGbkName = "\xD6\xD0\xCE\xC4";
// The two spellings differ in length as well as bytes, 4 against 6, so a name that was not
// converted on its way between store and disk cannot match by accident.
const std::string kUtf8Name = "\xE4\xB8\xAD\xE6\x96\x87";

// The process's file system lives in a scratch program folder of its own, and its log
// category is a capture, so tests read what the file classes report.
class FileClassesEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // In a death-test child nothing is set up, so program_dir_ stays empty; TearDown relies on
    // that to leave the disk alone.
    if (zud_test::InDeathTestChild()) return;
    // mkdtemp writes the unique suffix into this array, so it must be a writable copy and not a
    // pointer to the literal. The slash added to the result lets tests append relative names
    // directly.
    char pattern[] = "/tmp/zud_vfs_XXXXXX";
    program_dir_ = std::string(mkdtemp(pattern)) + "/";
    SetFileSystemProgramDirForTesting(program_dir_);
    FileClassesLogger()
        .GetCategoryIns("ZudFileSystem")
        ->AttachAppender(CallAppender::CreateAppender("capture", &Captured::Take, &captured_));
  }
  void TearDown() override {
    // Without the check for an empty name, a process that skipped SetUp would still run the delete
    // command.
    if (!program_dir_.empty()) std::system(("rm -rf '" + program_dir_ + "'").c_str());
  }

  // Both members are static because the fixture reads them without holding the environment object,
  // and because the appender keeps the address of captured_, which must stay valid for as long as
  // something may log.
  static std::string program_dir_;
  static Captured captured_;
};
std::string FileClassesEnvironment::program_dir_;
Captured FileClassesEnvironment::captured_;
::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new FileClassesEnvironment);

// Fixture for both file classes. Its helpers take names relative to the test's own area, so two
// tests can both use "s.bin" without meeting in the store.
class ZudFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test works in a store folder and a disk folder of its own.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Only the test name goes in, not the suite name, so a second suite using this scheme would
    // need different test names. For ReadStopsAtTheEnd the area is "t_ReadStopsAtTheEnd\", and
    // Stored merely appends to it.
    area_ = std::string("t_") + info->name() + "\\";
    disk_ = FileClassesEnvironment::program_dir_ + "disk_" + info->name() + "/";
    // The capture outlives each test. Without this, a message left by an earlier test could
    // satisfy Logged.
    FileClassesEnvironment::captured_.narrow.clear();
  }
  std::string Stored(const std::string& name) const { return area_ + name; }
  std::string Program() const { return FileClassesEnvironment::program_dir_; }
  // Matches any part of a line, so a test can pass just the fixed words of a message and leave out
  // the rest.
  bool Logged(const std::string& part) const {
    for (const std::string& line : FileClassesEnvironment::captured_.narrow) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }
  // A failed ASSERT_TRUE leaves only this helper, not the calling test, which then runs on without
  // the file. The file is given up when the local object goes out of scope; callers depend on
  // that, since they open the same name again straight away.
  void Put(const std::string& name, const std::string& bytes) {
    CZudFile file;
    ASSERT_TRUE(file.Open(Stored(name).c_str(), CZudFile::modeWrite | CZudFile::modeCreate));
    file.Write(bytes.data(), bytes.size());
    EXPECT_EQ(file.GetLength(), bytes.size());
  }
  // An open that fails for whatever reason yields "<missing>" without failing the test, which lets
  // tests check that a file is absent. A file still held by a writer would look the same, so close
  // it before calling this.
  std::string Get(const std::string& name) {
    CZudFile file;
    if (!file.Open(Stored(name).c_str(), CZudFile::modeRead)) return "<missing>";
    std::string bytes(file.GetLength(), '\0');
    EXPECT_EQ(file.Read(&bytes[0], bytes.size()), bytes.size());
    return bytes;
  }
  // Writes to the disk directly, not through the store. The path must contain a slash: without
  // one, rfind returns npos, the whole path counts as the folder, and a directory takes the place
  // of the file.
  void PutDisk(const std::string& path, const std::string& bytes) {
    std::string folder = path.substr(0, path.rfind('/'));
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
    testing_log::WriteFile(path, bytes);
  }

  std::string area_;
  std::string disk_;
};

// 文件打开失败, 原因：非法文件名;
const char kBadName[] =
    "\xCE\xC4\xBC\xFE\xB4\xF2\xBF\xAA\xCA\xA7\xB0\xDC, \xD4\xAD\xD2\xF2\xA3\xBA\xB7\xC7\xB7\xA8"
    "\xCE\xC4\xBC\xFE\xC3\xFB;";

TEST_F(ZudFileTest, OpenFlagsDecideCreationAndTruncation) {
  Put("f.txt", "content");
  // The rows share one file and run in order. The row with 0x1001 must stay last, because it
  // empties the file and the rows above it expect the 7 bytes of "content".
  struct Case {
    unsigned int flags;
    bool opens;
    uint64_t length;
    const char* why;
  } cases[] = {
      {0x3001, true, 7, "create with keep opens an existing file unchanged"},
      {0x0000, true, 7, "read an existing file"},
      {0x0002, true, 7, "read-write an existing file"},
      {0x0003, false, 0, "access 3 is refused"},
      {0x4000, false, 0, "text mode is for CStdioZudFile only"},
      {0x1001, true, 0, "create alone empties an existing file"},
  };
  for (const Case& c : cases) {
    CZudFile file;
    EXPECT_EQ(file.Open(Stored("f.txt").c_str(), c.flags), c.opens) << c.why;
    if (c.opens) EXPECT_EQ(file.GetLength(), c.length) << c.why;
  }
  // One object serves the failed and the successful open, which shows that a failed Open leaves it
  // usable.
  CZudFile file;
  EXPECT_FALSE(file.Open(Stored("missing.txt").c_str(), 0)) << "without create it must exist";
  // 文件"…"打开失败, 原因：无法打开文件;
  EXPECT_TRUE(Logged("\"" + Stored("missing.txt") + "\"\xB4\xF2\xBF\xAA\xCA\xA7\xB0\xDC"));
  EXPECT_TRUE(file.Open(Stored("new.txt").c_str(), 0x3000)) << "a missing file is created";
  EXPECT_EQ(file.GetLength(), 0u);
}

TEST_F(ZudFileTest, NamesThatLeaveTheTreeAreRefused) {
  // Each name ends up outside the program folder in its own way: from the root, by a parent step,
  // by going one folder down and two up ("cfg/../../x"), and by a drive letter. The log is cleared
  // per name so that each has to produce its own message.
  for (const char* name : {"/etc/passwd", "../outside.txt", "cfg/../../x", "C:\\x.ini"}) {
    FileClassesEnvironment::captured_.narrow.clear();
    CZudFile file;
    EXPECT_FALSE(file.Open(name, CZudFile::modeWrite | CZudFile::modeCreate)) << name;
    EXPECT_TRUE(Logged(kBadName)) << name;
  }
  CZudFile file;
  EXPECT_FALSE(file.Open(nullptr, 0));
  // This name is absolute and mixes both kinds of slash, yet it is accepted: what counts is where
  // the name leads, not how it is written.
  EXPECT_TRUE(file.Open((Program() + Stored("inside.txt")).c_str(), 0x1001))
      << "a name below the program folder is fine";
}

TEST_F(ZudFileTest, ReadStopsAtTheEnd) {
  Put("f.bin", std::string(100, 'x'));
  CZudFile file;
  ASSERT_TRUE(file.Open(Stored("f.bin").c_str(), CZudFile::modeRead));
  char buffer[100];
  // From position 90 of 100 only 10 bytes remain, so a request for 100 returns 10, and the next
  // one returns 0. The end of the file is therefore reported by a short count.
  EXPECT_EQ(file.Seek(90, 0), 90u);
  EXPECT_EQ(file.Read(buffer, 100), 10u);
  EXPECT_EQ(file.Read(buffer, 100), 0u);
  EXPECT_EQ(file.Read(buffer, 0), 0u);
  // The refusal is looked up in the log. The message gives the full path with forward slashes,
  // although the file was opened by its short store name with a backslash.
  file.Write("y", 1);
  // 数据写入文件"…"失败;
  EXPECT_TRUE(Logged("\xCA\xFD\xBE\xDD\xD0\xB4\xC8\xEB\xCE\xC4\xBC\xFE\"" + Program() +
                     "t_ReadStopsAtTheEnd/f.bin\"\xCA\xA7\xB0\xDC;"))
      << "a read-only file refuses writes, named in full";
}

TEST_F(ZudFileTest, SeekPastTheEndGrowsTheFile) {
  Put("s.bin", "0123456789");
  CZudFile file;
  ASSERT_TRUE(file.Open(Stored("s.bin").c_str(), CZudFile::modeReadWrite));
  // Origins are 0 for the start, 1 for the current position and 2 for the end. Seeking to 100 in a
  // 10-byte file makes it 100 bytes long, and the 90 new bytes must read as zero.
  EXPECT_EQ(file.Seek(100, 0), 100u);
  EXPECT_EQ(file.GetLength(), 100u);
  EXPECT_EQ(file.Seek(-100, 1), 0u);
  std::string bytes(100, '?');
  ASSERT_EQ(file.Read(&bytes[0], 100), 100u);
  EXPECT_EQ(bytes, "0123456789" + std::string(90, '\0'));
  // The end is at 100, so 5 past it gives 105; the next call starts from that position and adds
  // 10, giving 115. In both cases the length follows the position.
  EXPECT_EQ(file.Seek(5, 2), 105u) << "a positive offset from the end grows";
  EXPECT_EQ(file.GetLength(), 105u);
  EXPECT_EQ(file.Seek(10, 1), 115u) << "so does one from the position";
  EXPECT_EQ(file.SeekToEnd(), 115u);
  file.SeekToBegin();
  EXPECT_EQ(file.GetPosition(), 0u);
  file.SetLength(4);
  EXPECT_EQ(file.GetLength(), 4u);
}

TEST_F(ZudFileTest, SeekBeforeTheStartIsRefused) {
  Put("s.bin", "0123456789");
  CZudFile file;
  ASSERT_TRUE(file.Open(Stored("s.bin").c_str(), CZudFile::modeRead));
  // A position other than 0 is needed so that the cases can tell a refused seek, which leaves it
  // at 4, from one that was cut off at the start.
  ASSERT_EQ(file.Seek(4, 0), 4u);
  // The offsets just miss: -5 from position 4 and -11 from the end at 10 both give -1. INT64_MIN
  // has no positive counterpart in int64_t, so code that simply negates the offset to compare it
  // would overflow.
  struct Case {
    int64_t offset;
    int from;
    const char* message;
  } cases[] = {
      // Seek函数偏移量不合法，lOff必须为正数
      {-1, 0,
       "Seek\xBA\xAF\xCA\xFD\xC6\xAB\xD2\xC6\xC1\xBF\xB2\xBB\xBA\xCF\xB7\xA8\xA3\xAClOff"
       "\xB1\xD8\xD0\xEB\xCE\xAA\xD5\xFD\xCA\xFD"},
      // …文件\t\t\t\t\t开头之间的字节数
      {-5, 1, "\xCE\xC4\xBC\xFE\t\t\t\t\t\xBF\xAA\xCD\xB7\xD6\xAE\xBC\xE4"},
      // Seek函数偏移量不合法，绝对值不大于文件大小;
      {-11, 2, "\xBE\xF8\xB6\xD4\xD6\xB5\xB2\xBB\xB4\xF3\xD3\xDA\xCE\xC4\xBC\xFE\xB4\xF3\xD0\xA1;"},
      {INT64_MIN, 1, "\xCE\xC4\xBC\xFE\t\t\t\t\t"},
  };
  for (const Case& c : cases) {
    FileClassesEnvironment::captured_.narrow.clear();
    file.Seek(c.offset, c.from);
    // The position is what shows that the seek did nothing; the value returned by a refused seek
    // is not pinned here.
    EXPECT_EQ(file.GetPosition(), 4u) << c.offset << " from " << c.from;
    EXPECT_TRUE(Logged(c.message)) << c.offset << " from " << c.from;
  }
  // The result 0 also stands for a successful seek to the start, so a caller has to look at
  // GetPosition to tell the two apart.
  EXPECT_EQ(file.Seek(1, 7), 0u) << "an unknown origin";
  EXPECT_EQ(file.GetPosition(), 4u);
  // From 4, three back is 1. Ten back from the end at 10 is 0, the furthest a negative offset may
  // go.
  EXPECT_EQ(file.Seek(-3, 1), 1u);
  EXPECT_EQ(file.Seek(-10, 2), 0u);
  EXPECT_EQ(file.Seek(50, 0), 0u) << "a file opened for reading cannot grow";
  EXPECT_EQ(file.GetLength(), 10u);
}

TEST_F(ZudFileTest, NamePartsOfAnOpenFile) {
  CZudFile file;
  ASSERT_TRUE(file.Open((area_ + "cfg\\system\\config.xml").c_str(), 0x1001));
  EXPECT_EQ(file.GetFileName(), "config.xml");
  EXPECT_EQ(file.GetFileTitle(), "config");
  // The path is the full one, with forward slashes and a trailing slash, so path and file name can
  // be joined as they are.
  EXPECT_EQ(file.GetFilePath(), Program() + "t_NamePartsOfAnOpenFile/cfg/system/");
  file.Close();
  // The name parts belong to the open file: after Close they are empty, and the same object can
  // then take another name.
  EXPECT_EQ(file.GetFileName(), "");
  EXPECT_EQ(file.GetFilePath(), "");
  ASSERT_TRUE(file.Open((area_ + "README").c_str(), 0x1001));
  EXPECT_EQ(file.GetFileTitle(), "README") << "no dot: the whole name";
}

TEST_F(ZudFileTest, OneWriterOrManyReaders) {
  Put("lock.txt", "abc");
  CZudFile reader1, reader2, writer;
  ASSERT_TRUE(reader1.Open(Stored("lock.txt").c_str(), CZudFile::modeRead));
  ASSERT_TRUE(reader2.Open(Stored("lock.txt").c_str(), CZudFile::modeRead));
  // Any open reader keeps a writer out, and also blocks removal and renaming. Both readers have to
  // be closed before the same calls succeed below.
  EXPECT_FALSE(writer.Open(Stored("lock.txt").c_str(), CZudFile::modeWrite));
  EXPECT_FALSE(CZudFile::Remove(Stored("lock.txt").c_str())) << "removal refused while open";
  EXPECT_FALSE(CZudFile::Rename(Stored("lock.txt").c_str(), Stored("moved.txt").c_str()));
  reader1.Close();
  reader2.Close();
  EXPECT_TRUE(writer.Open(Stored("lock.txt").c_str(), CZudFile::modeWrite));
  writer.Close();
  EXPECT_TRUE(CZudFile::Rename(Stored("lock.txt").c_str(), Stored("moved.txt").c_str()));
  EXPECT_EQ(Get("moved.txt"), "abc");
  EXPECT_TRUE(CZudFile::Remove(Stored("moved.txt").c_str()));
  EXPECT_EQ(Get("moved.txt"), "<missing>");
  EXPECT_FALSE(CZudFile::Remove(Stored("moved.txt").c_str()));
  // The source name is checked too, and the message speaks of the source, so a caller can tell
  // which of the two names was refused.
  EXPECT_FALSE(CZudFile::Rename("../x", Stored("y").c_str()));
  // 重命名失败, 原因：非法原文件名;
  EXPECT_TRUE(
      Logged("\xD6\xD8\xC3\xFC\xC3\xFB\xCA\xA7\xB0\xDC, \xD4\xAD\xD2\xF2\xA3\xBA\xB7\xC7"
             "\xB7\xA8\xD4\xAD\xCE\xC4\xBC\xFE\xC3\xFB;"));
}

TEST_F(ZudFileTest, StatusComesFromTheRecord) {
  // 70000 does not fit in 16 bits; a size cut to that width would come back as 4464.
  Put("st.bin", std::string(70000, 's'));
  CZudFileStatus status;
  ASSERT_TRUE(CZudFile::GetStatus(Stored("st.bin").c_str(), status));
  // Packed members are copied out before comparing: they may sit unaligned.
  uint64_t size = status.size;
  int32_t created = status.createTime, modified = status.modifyTime;
  EXPECT_EQ(size, 70000u);
  EXPECT_GT(created, 1600000000);
  EXPECT_GE(modified, created);
  // A leftover value is planted so that the zero below proves GetStatus clears the structure even
  // when the file does not exist.
  status.size = 5;
  EXPECT_FALSE(CZudFile::GetStatus(Stored("none.bin").c_str(), status));
  size = status.size;
  EXPECT_EQ(size, 0u) << "zeroed first";
  // 20 is not a multiple of 8, so a structure with an 8-byte aligned size member would be padded
  // to 24 and no longer match the record.
  static_assert(sizeof(CZudFileStatus) == 20, "packed as the record's first 20 bytes");
}

TEST_F(ZudFileTest, TextLinesUseCrLf) {
  {
    // The inner scope closes the writer before the same file is opened for reading, which would
    // otherwise be refused.
    CStdioZudFile file;
    ASSERT_TRUE(file.Open(Stored("t.txt").c_str(), 0x1001));
    // Three characters go in and four bytes are stored, since LF becomes CR LF. The plain CZudFile
    // below sees the stored bytes without any translation.
    file.WriteString("a\nb");
  }
  CZudFile raw;
  ASSERT_TRUE(raw.Open(Stored("t.txt").c_str(), 0));
  char bytes[8];
  ASSERT_EQ(raw.Read(bytes, sizeof(bytes)), 4u);
  EXPECT_EQ(std::string(bytes, 4), "a\r\nb");
  raw.Close();

  CStdioZudFile file;
  ASSERT_TRUE(file.Open(Stored("t.txt").c_str(), 0));
  std::string line = "stale";
  EXPECT_TRUE(file.ReadString(line));
  EXPECT_EQ(line, "a");
  // "a", CR and LF take up bytes 0 to 2, so the position stays at 3, before the "b". A loop on
  // ReadString thus misses a last line without LF. The output is cleared even though the call
  // fails.
  EXPECT_FALSE(file.ReadString(line)) << "the rest holds no LF";
  EXPECT_EQ(line, "");
  EXPECT_EQ(file.GetPosition(), 3u) << "the unterminated rest is left unread";
}

TEST_F(ZudFileTest, LinesLongerThanAChunkAndBufferedReads) {
  std::string long_line(10000, 'L');
  {
    CStdioZudFile file;
    ASSERT_TRUE(file.Open(Stored("lines.txt").c_str(), 0x1001 | CZudFile::typeText));
    file.WriteString((long_line + "\nshort\nlf only\n").c_str());
  }
  // Written with CZudFile so that the bare LF after "x" is stored as it is; WriteString would turn
  // it into CR LF.
  Put("mixed.txt", "x\ny\r\n");
  CStdioZudFile file;
  ASSERT_TRUE(file.Open(Stored("lines.txt").c_str(), 0));
  std::string line;
  ASSERT_TRUE(file.ReadString(line));
  EXPECT_EQ(line, long_line);
  // With room for 8, "short" needs 5 + 2 = 7 and keeps its LF. "lf only" needs 7 + 2 = 9, so 7
  // characters are copied without LF. The next call returns null: the cut line is used up, and its
  // line end does not come back as an empty line.
  char buffer[8];
  EXPECT_EQ(file.ReadString(buffer, sizeof(buffer)), buffer);
  EXPECT_STREQ(buffer, "short\n") << "fits with two more bytes: the line and LF";
  EXPECT_EQ(file.ReadString(buffer, sizeof(buffer)), buffer);
  EXPECT_STREQ(buffer, "lf only") << "too long: size - 1 bytes";
  EXPECT_EQ(file.ReadString(buffer, sizeof(buffer)), nullptr);
  file.Close();
  ASSERT_TRUE(file.Open(Stored("mixed.txt").c_str(), 0));
  ASSERT_TRUE(file.ReadString(line));
  EXPECT_EQ(line, "x") << "a bare LF ends a line too";
  ASSERT_TRUE(file.ReadString(line));
  EXPECT_EQ(line, "y");
}

TEST_F(ZudFileTest, TextAndBinaryTypesKeepToTheirOwnCalls) {
  CStdioZudFile both;
  // Text and binary exclude each other, so asking for both fails at Open.
  EXPECT_FALSE(both.Open(Stored("m.txt").c_str(), 0x1001 | 0x4000 | 0x8000));
  CStdioZudFile text;
  // Without a type flag a CStdioZudFile works as text. The file is empty here, so a Read result of
  // 0 proves nothing by itself; the log line is what shows the refusal.
  ASSERT_TRUE(text.Open(Stored("m.txt").c_str(), 0x1002));
  char buffer[4];
  EXPECT_EQ(text.Read(buffer, 4), 0u);
  // 读取二进制数据失败, 原因：读取模式错误;
  EXPECT_TRUE(Logged("\xB6\xC1\xC8\xA1\xB6\xFE\xBD\xF8\xD6\xC6\xCA\xFD\xBE\xDD\xCA\xA7\xB0\xDC"));
  text.Write("ab", 2);
  // 写入二进制数据失败, 原因：写入模式错误;
  EXPECT_TRUE(Logged("\xD0\xB4\xC8\xEB\xB6\xFE\xBD\xF8\xD6\xC6\xCA\xFD\xBE\xDD\xCA\xA7\xB0\xDC"));
  // The refused Write must not have stored its two bytes.
  EXPECT_EQ(text.GetLength(), 0u);
  text.Close();
  CStdioZudFile binary;
  ASSERT_TRUE(binary.Open(Stored("m.txt").c_str(), 0x1002 | 0x8000));
  binary.Write("a\nb", 3);
  EXPECT_EQ(binary.GetLength(), 3u) << "binary writes keep LF as it is";
  binary.WriteString("x");
  // 写入文本数据失败, 原因：写入模式错误;
  EXPECT_TRUE(Logged("\xD0\xB4\xC8\xEB\xCE\xC4\xB1\xBE\xCA\xFD\xBE\xDD\xCA\xA7\xB0\xDC"));
  std::string line;
  // Both forms of ReadString refuse a binary file, one with false and the other with null.
  EXPECT_FALSE(binary.ReadString(line));
  EXPECT_EQ(binary.ReadString(buffer, sizeof(buffer)), nullptr);
}

TEST_F(ZudFileTest, DirectoryListingByFilter) {
  // "dd" starts with the same letter as "d", so a listing that compared only the prefix of the key
  // would pick up f.xml by mistake.
  for (const char* name :
       {"d\\a.xml", "d\\b.txt", "d\\c.ini", "d\\noext", "d\\sub\\e.xml", "dd\\f.xml"}) {
    Put(name, "1");
  }
  // Results are appended, so an entry already in the list must survive; callers clear the list
  // themselves between uses.
  std::vector<std::string> files = {"kept"};
  CZudFile::GetDirFiles(files, Stored("d").c_str(), "*.xml/*.txt", false);
  const std::string base = Program() + "t_DirectoryListingByFilter/d/";
  EXPECT_EQ(files, (std::vector<std::string>{"kept", base + "a.xml", base + "b.txt"}));
  files.clear();
  CZudFile::GetDirFiles(files, Stored("d").c_str(), "*.xml", true);
  EXPECT_EQ(files, (std::vector<std::string>{base + "a.xml", base + "sub/e.xml"}));
  files.clear();
  CZudFile::GetDirFiles(files, Stored("d").c_str(), "*.*", false);
  // The four are a.xml, b.txt, c.ini and noext; e.xml sits one folder lower and counts only in a
  // recursive listing.
  EXPECT_EQ(files.size(), 4u) << "every direct file, also one without extension";
  files.clear();
  CZudFile::GetDirFiles(files, Stored("empty").c_str(), "*.*", true);
  EXPECT_TRUE(files.empty());
  // 获取目录"…"下所有文件失败;
  EXPECT_TRUE(Logged("\xBB\xF1\xC8\xA1\xC4\xBF\xC2\xBC\""));
}

TEST_F(ZudFileTest, FolderRoundTripWithAChineseName) {
  // Spans more than one copy piece of 256 KiB.
  std::string big(600000, '\0');
  // Low bytes of i * 7 repeat every 256 bytes, so on their own they would make every 256 KiB piece
  // alike. Adding i / 1000 shifts the second piece by 262, which is 6 in the low byte, so swapped
  // or repeated pieces show up.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 1000);
  PutDisk(disk_ + "data/cfg/a.xml", "<a/>");
  PutDisk(disk_ + "data/cfg/" + kUtf8Name + ".txt", big);
  PutDisk(disk_ + "data/cfg/sub/b.xml", "<b/>");
  PutDisk(disk_ + "data/cfg/skip.ini", "no");
  std::vector<std::string> failed;
  // The last part of the source folder, "cfg", is created below the target, which is why the files
  // are found under store\cfg. skip.ini matches neither pattern and is left out without counting
  // as a failure.
  CZudFile::ImportDirFiles(failed, (disk_ + "data/cfg").c_str(), Stored("store").c_str(),
                           "*.xml/*.txt", true);
  EXPECT_TRUE(failed.empty());
  EXPECT_EQ(Get("store\\cfg\\a.xml"), "<a/>") << "the source folder is recreated inside";
  EXPECT_EQ(Get("store\\cfg\\sub\\b.xml"), "<b/>");
  EXPECT_EQ(Get("store\\cfg\\" + kGbkName + ".txt"), big) << "stored under its GBK name";
  EXPECT_EQ(Get("store\\cfg\\skip.ini"), "<missing>");

  CZudFile::ExportDirFiles(failed, Stored("store\\cfg").c_str(), (disk_ + "out").c_str(), "*.*",
                           true);
  EXPECT_TRUE(failed.empty());
  EXPECT_EQ(ReadFile(disk_ + "out/cfg/a.xml"), "<a/>");
  EXPECT_EQ(ReadFile(disk_ + "out/cfg/sub/b.xml"), "<b/>");
  EXPECT_EQ(ReadFile(disk_ + "out/cfg/" + kUtf8Name + ".txt"), big) << "the disk name is UTF-8";
}

TEST_F(ZudFileTest, SingleFileImportAndExport) {
  PutDisk(disk_ + kUtf8Name + ".xml", "<x/>");
  // The caller passes the GBK spelling although the disk holds the UTF-8 one; the import has to
  // convert the path to find the file.
  std::string gbk_disk = disk_ + kGbkName + ".xml";
  EXPECT_TRUE(CZudFile::ImportFile(gbk_disk.c_str(), Stored("in").c_str()));
  EXPECT_EQ(Get("in\\" + kGbkName + ".xml"), "<x/>");
  // The target folder does not exist yet, so the export has to create both of its levels.
  EXPECT_TRUE(CZudFile::ExportFile(Stored("in\\" + kGbkName + ".xml").c_str(),
                                   (disk_ + "new/folder").c_str()));
  EXPECT_EQ(ReadFile(disk_ + "new/folder/" + kUtf8Name + ".xml"), "<x/>");
  EXPECT_FALSE(CZudFile::ImportFile((disk_ + "missing.xml").c_str(), Stored("in").c_str()));
  // 导入文件"…"失败;
  EXPECT_TRUE(Logged("\xB5\xBC\xC8\xEB\xCE\xC4\xBC\xFE\"" + disk_ + "missing.xml\""));
  // The source is the one that was imported above, so the target folder alone causes this refusal.
  EXPECT_FALSE(CZudFile::ImportFile(gbk_disk.c_str(), "../up"));
  // 目的文件目录非法;
  EXPECT_TRUE(Logged("\xC4\xBF\xB5\xC4\xCE\xC4\xBC\xFE\xC4\xBF\xC2\xBC\xB7\xC7\xB7\xA8;"));
  EXPECT_FALSE(CZudFile::ExportFile(Stored("in\\none.xml").c_str(), disk_.c_str()));
  EXPECT_FALSE(CZudFile::ExportFile(Stored("in\\" + kGbkName + ".xml").c_str(), ""));
}

TEST_F(ZudFileTest, ExportNeverLeavesTheDiskFolder) {
  // A store written elsewhere may hold a key that climbs, or one that holds a NUL, which the
  // disk would read only up to the NUL; each is reported, not followed.
  const std::string nul(1, '\0');
  struct Planted {
    std::string below;  // the key below the exported folder
    const char* why;
  } planted[] = {
      {"..\\..\\escaped.txt", "a parent step"},
      {"fine.txt" + nul + "junk", "another stored file's name, then a NUL"},
      {"sub" + nul + "\\..\\..\\escaped.txt", "a NUL, then parent steps"},
      {"..\\" + nul, "a parent step with a NUL"},
  };
  // The keys are planted through the file system below CZudFile, because CZudFile::Open refuses
  // parent steps and takes a C string, which ends at the first NUL.
  CZudFileSystem* fs = CZudFileSystem::GetInstance();
  for (const Planted& p : planted) {
    int handle =
        fs->Open(area_ + "out\\" + p.below, CZudFileSystem::kWrite, CZudFileSystem::kCreateNew);
    ASSERT_GE(handle, 0) << p.why;
    uint64_t count = 0;
    ASSERT_TRUE(fs->Write(handle, "x", 1, &count));
    ASSERT_TRUE(fs->Close(handle));
  }
  // Holds "ok" while the planted keys hold "x". If "fine.txt" NUL "junk" were cut at the NUL and
  // exported, it could overwrite this file, and the content check below would notice.
  Put("out\\fine.txt", "ok");
  std::vector<std::string> failed;
  CZudFile::ExportDirFiles(failed, Stored("out").c_str(), (disk_ + "a/b").c_str(), "*.*", true);
  std::vector<std::string> expected;
  // Failed entries are full names with forward slashes and keep their NUL bytes. Both lists are
  // sorted because the order of reporting is not part of what is tested.
  for (const Planted& p : planted)
    expected.push_back(Program() + ToForwardSlashes(area_ + "out\\" + p.below));
  std::sort(expected.begin(), expected.end());
  std::sort(failed.begin(), failed.end());
  EXPECT_EQ(failed, expected);
  EXPECT_EQ(ReadFile(disk_ + "a/b/out/fine.txt"), "ok");
  EXPECT_FALSE(FileExists(disk_ + "a/b/out/sub")) << "no folder made for a refused key";
  // From a/b/out two steps up lead to a/escaped.txt, and from a/b to escaped.txt in the disk
  // folder, so both places are checked.
  EXPECT_FALSE(FileExists(disk_ + "a/escaped.txt"));
  EXPECT_FALSE(FileExists(disk_ + "escaped.txt"));
}

}  // namespace
}  // namespace zud_base
