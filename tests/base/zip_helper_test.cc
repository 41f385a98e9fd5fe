/*
 * Checks ZipHelper by packing files and archives, unpacking them and comparing what lands on disk.
 * Every fixture test works below its own temporary folder. Archives come from ZipHelper itself or,
 * where a case needs odd entry names, from MakeArchive, MakeRawArchive or HandMadeArchive, in
 * rising order of control over the header bytes. Those three store an entry's raw name as its
 * content, so a file found on disk tells which entry it came from, whatever it is called there.
 * Tests of refused entries look both at the returned false and at the places where a stray file
 * would have appeared.
 */
#include "foundation/zip_helper.h"

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/dir_helper.h"
#include "foundation/file_helper.h"
#include "gtest/gtest.h"
#include "zip.h"

namespace zud_base {
namespace {

// Four bytes that make two GBK characters, written as escapes so that the encoding of the source
// file has no influence.
const std::string kGbkName = "\xD6\xD0\xCE\xC4";

// Low byte first, as zip headers store numbers: 0x7075 becomes 75 70. Higher bits are dropped. The
// braces build a string of exactly two chars, so a zero byte is kept: 20 becomes 14 00.
std::string Le16(unsigned value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// The low half comes first, so 48 becomes 30 00 00 00. Bits above the 32nd are masked off where
// uLong is wider.
std::string Le32(uLong value) { return Le16(value & 0xFFFF) + Le16((value >> 16) & 0xFFFF); }

// GoogleTest builds a new fixture object for each test, so root_ is not shared between tests. The
// helpers that use ASSERT_ must return void, and a failure in one ends that helper only: the test
// goes on with the failure recorded.
class ZipHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, not a pointer to a literal, because mkdtemp replaces the X's in place with
    // the name it chose.
    char tmpl[] = "/tmp/zud_zip_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
  }
  void TearDown() override {
    // chmod comes first because rm cannot empty a folder that lacks write permission. The ';' lets
    // rm run even if chmod fails, and the status tested below is that of rm.
    std::string cmd = "chmod -R u+w '" + root_ + "'; rm -rf '" + root_ + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
  }
  std::string Path(const std::string& relative) const { return root_ + "/" + relative; }
  void Write(const std::string& path, const std::string& content) {
    std::string text = content;
    ASSERT_TRUE(FileHelper::CreateDirFile(path.c_str(), true, nullptr));
    ASSERT_TRUE(FileHelper::SaveNote(path.c_str(), text));
  }
  // The result of ReadTextFile is not looked at, so a failed read shows up only as a text that
  // differs from the expected one.
  std::string Read(const std::string& path) {
    std::string text;
    FileHelper::ReadTextFile(path.c_str(), text);
    return text;
  }
  // An archive written with the zip library directly, with the entry names given.
  void MakeArchive(const std::string& zip, const std::vector<std::string>& names) {
    // APPEND_STATUS_CREATE starts a new archive in place of one already at this path, which lets
    // loops reuse one file name for case after case.
    zipFile zf = zipOpen64(zip.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    for (const std::string& name : names) {
      ASSERT_EQ(zipOpenNewFileInZip64(zf, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr,
                                      Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0),
                ZIP_OK);
      // The content is the name itself: an extracted new.txt has to read "new.txt", while a file
      // written by the test beforehand reads differently.
      ASSERT_EQ(zipWriteInFileInZip(zf, name.data(), static_cast<unsigned>(name.size())), ZIP_OK);
      ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
    }
    // Closing writes the central directory at the end of the file. Until then the archive cannot
    // be opened for reading.
    ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
  }
  // One entry of an archive written with its general purpose flags and extra field as given.
  struct RawEntry {
    std::string name;
    // Goes into the header's general purpose field unchanged, so 1 << 11 (0x0800) marks the name
    // as UTF-8.
    uLong flags;
    std::string extra;  // in the local header and in the central directory
  };
  void MakeRawArchive(const std::string& zip, const std::vector<RawEntry>& entries) {
    zipFile zf = zipOpen64(zip.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    for (const RawEntry& e : entries) {
      const uInt extra_size = static_cast<uInt>(e.extra.size());
      // The same extra bytes are passed twice, for the local header and for the central directory.
      // The negative window size asks for raw deflate data without a zlib header, which is how zip
      // entries are stored. The nullptr after the strategy means no password.
      ASSERT_EQ(zipOpenNewFileInZip4_64(zf, e.name.c_str(), nullptr, e.extra.data(), extra_size,
                                        e.extra.data(), extra_size, nullptr, Z_DEFLATED,
                                        Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                        Z_DEFAULT_STRATEGY, nullptr, 0, 0, e.flags, 0),
                ZIP_OK);
      ASSERT_EQ(zipWriteInFileInZip(zf, e.name.data(), static_cast<unsigned>(e.name.size())),
                ZIP_OK);
      ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
  }
  // The bytes of a stored archive written by hand, so that a name may hold any byte, NUL
  // included, which the zip library's writer cuts off. Each entry holds its raw name.
  static std::string HandMadeArchive(const std::vector<RawEntry>& entries) {
    std::string archive;
    // Gathered apart from the entries because the directory has to follow the last of them, yet
    // each record needs the offset of its entry.
    std::string directory;
    for (const RawEntry& e : entries) {
      const uLong crc =
          crc32(0, reinterpret_cast<const Bytef*>(e.name.data()), static_cast<uInt>(e.name.size()));
      // Taken before the entry is appended, since the directory record must point at the start of
      // the local header. For a first entry "first.txt" without extra, the header takes 30 bytes,
      // the name 9 and the data 9, so the second entry starts at offset 48.
      const uLong offset = archive.size();
      // Version 2.0, the flags, stored, 1980-01-01 00:00, the CRC, both sizes, name and extra.
      const std::string common = Le16(20) + Le16(e.flags) + Le16(0) + Le16(0) + Le16(0x21) +
                                 Le32(crc) + Le32(e.name.size()) + Le32(e.name.size()) +
                                 Le16(e.name.size()) + Le16(e.extra.size());
      // The last e.name is the file data. It is stored uncompressed, which is why the two size
      // fields in common are equal.
      archive += "PK\x03\x04" + common + e.name + e.extra + e.name;
      // A directory record repeats the local fields from the version needed to the extra length,
      // so common serves both. Around it stand the version that made the entry, then comment
      // length, disk number, internal and external attributes, all zero, and the offset of the
      // local header.
      directory += "PK\x01\x02" + Le16(20) + common + Le16(0) + Le16(0) + Le16(0) + Le32(0) +
                   Le32(offset) + e.name + e.extra;
    }
    // The end record: two disk numbers, the entry count for this disk and in total, the size of
    // the directory, its offset and an empty comment. The directory starts right behind the last
    // entry, so its offset is archive.size().
    return archive + directory + "PK\x05\x06" + Le16(0) + Le16(0) + Le16(entries.size()) +
           Le16(entries.size()) + Le32(directory.size()) + Le32(archive.size()) + Le16(0);
  }
  // Absolute and without a trailing slash. Path adds the separator, and appending root_ to another
  // folder gives the place where an entry that keeps its full path lands.
  std::string root_;
};

// Bytes of a file named by its path as the operating system has it (UTF-8); "<none>" when
// there is no such file.
std::string ReadNative(const std::string& path) {
  // Opened directly and not through FileHelper, so the bytes of the name reach the system as they
  // are.
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<none>";
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The Info-ZIP Unicode path field: id 0x7075, size, version, the CRC-32 of the raw name in
// the header, the name in UTF-8.
std::string UnicodePathField(const std::string& raw_name, const std::string& utf8,
                             unsigned version = 1) {
  // The checksum ties the field to one raw name. A test makes a stale field by passing a raw_name
  // other than the one in the header.
  const uLong crc =
      crc32(0, reinterpret_cast<const Bytef*>(raw_name.data()), static_cast<uInt>(raw_name.size()));
  std::string data(1, static_cast<char>(version));
  data += Le16(crc & 0xFFFF) + Le16(crc >> 16) + utf8;
  // The size counts the data only, not the four bytes of id and size. For a UTF-8 name of 10 bytes
  // the data is 1 + 4 + 10 = 15 bytes and the whole field 19.
  return Le16(0x7075) + Le16(static_cast<unsigned>(data.size())) + data;
}

TEST_F(ZipHelperTest, RoundTripThroughAFile) {
  Write(Path("in/" + kGbkName + ".txt"), "chinese name");
  Write(Path("in/sub/b.bin"), std::string(100000, 'b'));
  std::vector<std::string> files = {Path("in/" + kGbkName + ".txt"), Path("in/sub/b.bin")};
  ASSERT_TRUE(ZipHelper::ZipFiles(Path("a.zip").c_str(), files, true));
  ASSERT_TRUE(ZipHelper::UnZipFile(Path("a.zip").c_str(), Path("out").c_str(),
                                   Path("out").c_str(), true));
  // Entries keep their paths without the leading separator.
  std::string base = Path("out") + root_;
  // root_ starts with '/', so base is the output folder followed by the whole temporary path
  // again.
  EXPECT_EQ(Read(base + "/in/" + kGbkName + ".txt"), "chinese name");
  EXPECT_EQ(Read(base + "/in/sub/b.bin"), std::string(100000, 'b'));

  ASSERT_TRUE(ZipHelper::ZipFile(Path("one.zip").c_str(), Path("in/sub/b.bin").c_str()));
  ASSERT_TRUE(ZipHelper::UnZipFile(Path("one.zip").c_str(), nullptr, Path("one").c_str(), true));
  EXPECT_EQ(Read(Path("one/b.bin")).size(), 100000u) << "stored under its file name only";
}

TEST_F(ZipHelperTest, RoundTripFromMemory) {
  Write(Path("m.txt"), "from memory");
  ASSERT_TRUE(ZipHelper::ZipFile(Path("m.zip").c_str(), Path("m.txt").c_str()));
  std::vector<unsigned char> bytes(4096);
  uint32_t n = FileHelper::ReadFileToBytes(Path("m.zip").c_str(), bytes.data(),
                                           static_cast<uint32_t>(bytes.size()));
  ASSERT_GT(n, 0u);
  ASSERT_TRUE(ZipHelper::UnZipFile(bytes.data(), static_cast<int>(n), nullptr, Path("mem").c_str(),
                                   true));
  EXPECT_EQ(Read(Path("mem/m.txt")), "from memory");
  // Damaged or truncated archives are refused, never read out of bounds.
  EXPECT_FALSE(ZipHelper::UnZipFile(bytes.data(), static_cast<int>(n / 2), nullptr,
                                    Path("half").c_str(), true));
  // 0x50 is 'P', the first byte of the zip signatures, but no 'K' ever follows it.
  std::vector<unsigned char> junk(64, 0x50);
  EXPECT_FALSE(ZipHelper::UnZipFile(junk.data(), 64, nullptr, Path("junk").c_str(), true));
  EXPECT_FALSE(ZipHelper::UnZipFile(nullptr, 10, nullptr, Path("junk").c_str(), true));
}

TEST_F(ZipHelperTest, AddsToAnExistingArchiveAndCreatesAMissingOne) {
  Write(Path("x.txt"), "x");
  Write(Path("y.txt"), "y");
  std::vector<std::string> first = {Path("x.txt")};
  std::vector<std::string> second = {Path("y.txt")};
  ASSERT_TRUE(ZipHelper::ZipFiles(Path("grow.zip").c_str(), first, false)) << "missing: created";
  // With false as the last argument the entry is added, so x.txt from the call before must
  // survive; the checks below look for both files.
  ASSERT_TRUE(ZipHelper::ZipFiles(Path("grow.zip").c_str(), second, false));
  ASSERT_TRUE(ZipHelper::UnZipFile(Path("grow.zip").c_str(), nullptr, Path("g").c_str(), true));
  EXPECT_EQ(Read(Path("g") + root_ + "/x.txt"), "x");
  EXPECT_EQ(Read(Path("g") + root_ + "/y.txt"), "y");
  std::vector<std::string> missing = {Path("missing.txt")};
  EXPECT_FALSE(ZipHelper::ZipFiles(Path("bad.zip").c_str(), missing, true));
  // The system would read the path only up to the NUL, and the entry would be named so too.
  std::vector<std::string> cut = {Path("x.txt") + std::string(1, '\0') + ".bak"};
  // x.txt exists, so a call that looked at the path only up to the NUL would find a file to pack.
  // The false shows that the whole string counts.
  EXPECT_FALSE(ZipHelper::ZipFiles(Path("cut.zip").c_str(), cut, true));
}

TEST_F(ZipHelperTest, WithoutOverwriteSkipsWritableFilesInTheCheckFolder) {
  MakeArchive(Path("o.zip"), {"keep.txt", "readonly.txt", "new.txt", "dir/"});
  Write(Path("dest/keep.txt"), "mine");
  Write(Path("dest/readonly.txt"), "old");
  // Write permission is the only difference in kind between this file and keep.txt, and it decides
  // which of the two is replaced.
  chmod(Path("dest/readonly.txt").c_str(), 0444);
  // The second argument is the folder searched for existing files and the third the one written
  // to. Here they are the same; tests that overwrite mostly pass nullptr for the second.
  ASSERT_TRUE(ZipHelper::UnZipFile(Path("o.zip").c_str(), Path("dest").c_str(),
                                   Path("dest").c_str(), false));
  EXPECT_EQ(Read(Path("dest/keep.txt")), "mine");
  EXPECT_EQ(Read(Path("dest/readonly.txt")), "readonly.txt") << "read-only files are replaced";
  EXPECT_EQ(Read(Path("dest/new.txt")), "new.txt");
  EXPECT_FALSE(DirHelper::IsDirValid(Path("dest/dir").c_str())) << "folder entries are skipped";
}

TEST_F(ZipHelperTest, EntriesThatWouldEscapeTheFolderAreRefused) {
  struct Case {
    std::string entry;
    const char* why;
  } cases[] = {
      {"../evil.txt", "a parent step"},
      {"a/../../evil.txt", "a parent step inside"},
      {"a\\..\\..\\evil.txt", "backslash separators"},
      {"/tmp/evil.txt", "an absolute path"},
      {"C:\\evil.txt", "a drive"},
  };
  for (const Case& c : cases) {
    std::string zip = Path("evil.zip");
    // ok.txt comes first to show that the archive opens and extracts, so the failure is due to the
    // second entry alone.
    MakeArchive(zip, {"ok.txt", c.entry});
    // Two levels below root_, so that one or two steps up still end inside the temporary folder.
    // From d/e, "a/../../evil.txt" would arrive at d/evil.txt.
    std::string dest = Path("d/e");
    EXPECT_FALSE(ZipHelper::UnZipFile(zip.c_str(), nullptr, dest.c_str(), true)) << c.why;
    EXPECT_FALSE(FileHelper::IsFileExist(Path("d/evil.txt").c_str())) << c.why;
    EXPECT_FALSE(FileHelper::IsFileExist(Path("evil.txt").c_str())) << c.why;
    EXPECT_FALSE(FileHelper::IsFileExist("/tmp/evil.txt")) << c.why;
    EXPECT_TRUE(FileHelper::IsFileExist((dest + "/ok.txt").c_str())) << "earlier entries stay";
  }
  // A name merely containing dots is fine.
  MakeArchive(Path("dots.zip"), {"a..b/..c"});
  // Only a whole path part equal to ".." is a parent step; "a..b" and "..c" are ordinary names.
  EXPECT_TRUE(ZipHelper::UnZipFile(Path("dots.zip").c_str(), nullptr, Path("dots").c_str(), true));
  EXPECT_TRUE(FileHelper::IsFileExist(Path("dots/a..b/..c").c_str()));
}

// Links already in the destination are never written through: the entry fails and nothing
// outside the destination changes.
TEST_F(ZipHelperTest, LinksInTheDestinationAreNeverFollowed) {
  struct Case {
    const char* link;    // below the destination
    const char* target;  // below the test folder
    const char* entry;
    const char* why;
  } cases[] = {
      {"sub", "outside", "sub/evil.txt", "a link to a folder on the entry's way"},
      {"a/b", "outside", "a/b/c/evil.txt", "a link deeper on the way"},
      {"evil.txt", "outside/evil.txt", "evil.txt", "a link in the file's place"},
      {"dangling.txt", "outside/new.txt", "dangling.txt", "a link to a file not there yet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::string dest = Path("dest");
    // The "a/b" case needs the folder a to exist before its link can be made. The other cases do
    // not use it.
    ASSERT_TRUE(DirHelper::CreateDir((dest + "/a").c_str()));
    Write(Path("outside/evil.txt"), "untouched");
    // symlink does not need its target to exist, which is what makes the dangling case possible.
    ASSERT_EQ(symlink(Path(c.target).c_str(), (dest + "/" + c.link).c_str()), 0);
    MakeArchive(Path("l.zip"), {c.entry});
    EXPECT_FALSE(ZipHelper::UnZipFile(Path("l.zip").c_str(), nullptr, dest.c_str(), true));
    EXPECT_EQ(Read(Path("outside/evil.txt")), "untouched");
    // Opening a dangling link for writing would create its target, so new.txt would be the trace
    // of a link that was followed. In the same way a followed "a/b" would leave the folder
    // outside/c, checked next.
    EXPECT_FALSE(FileHelper::IsFileExist(Path("outside/new.txt").c_str()));
    EXPECT_FALSE(DirHelper::IsDirValid(Path("outside/c").c_str()));
    struct stat info;
    // lstat describes the link itself. stat would follow it and report on the target, or fail for
    // the dangling one.
    EXPECT_EQ(lstat((dest + "/" + c.link).c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link stays a link";
    ASSERT_TRUE(DirHelper::DeleteDir(dest.c_str()));
    // Both folders go after each case because the checks above run for every case: an
    // outside/new.txt or outside/c left by one would fail those that follow.
    ASSERT_TRUE(DirHelper::DeleteDir(Path("outside").c_str()));
  }
}

// Names flagged UTF-8 (general purpose bit 11) read as UTF-8; an Info-ZIP Unicode path field
// whose CRC matches the raw name gives the name in UTF-8; any other name reads as GBK. The
// escape checks hold for every way of naming.
TEST_F(ZipHelperTest, NamesReadAsUtf8WhenFlaggedOrGivenInTheUnicodePathField) {
  const std::string utf8 =
      "\xE4\xB8\xAD\xE6\x96\x87/\xE5\x90\x8D\xE5\xAD\x97.txt";  // 中文/名字.txt
  // The same path as utf8 in the other encoding, so a name read correctly as GBK ends up at the
  // same place on disk.
  const std::string gbk = "\xD6\xD0\xCE\xC4/\xC3\xFB\xD7\xD6.txt";
  const std::string hangul = "\xED\x95\x9C\xEA\xB5\xAD.txt";  // not in GBK
  const uLong kUtf8Flag = 1 << 11;
  std::string cut = UnicodePathField("?.txt", hangul);
  // Removes "txt" from the end while the size in the field stays as it was: it announces 15 bytes
  // of data and 12 are left.
  cut.resize(cut.size() - 3);
  struct Case {
    RawEntry entry;
    std::string extracted;  // the path on disk below the destination; empty: refused
    const char* why;
  } cases[] = {
      {{utf8, kUtf8Flag, ""}, utf8, "bit 11: the name is UTF-8"},
      {{"\xE4\xB8\xAD\\x.txt", kUtf8Flag, ""}, "\xE4\xB8\xAD/x.txt", "'\\' separates in UTF-8"},
      {{"\xFF.txt", kUtf8Flag, ""}, "\xEF\xBF\xBD.txt", "invalid UTF-8 reads as U+FFFD"},
      {{gbk, 0, ""}, utf8, "no flag, no field: GBK as before"},
      {{"?.txt", 0, UnicodePathField("?.txt", hangul)},
       hangul,
       "the Unicode path field names what GBK cannot hold"},
      {{gbk, 0, UnicodePathField("renamed.txt", hangul)},
       utf8,
       "a field made for another name is stale: GBK"},
      {{gbk, 0, UnicodePathField(gbk, hangul, 2)}, utf8, "an unknown version: GBK"},
      {{"?.txt", 0, cut}, "?.txt", "a field cut short is ignored"},
      {{"../evil.txt", kUtf8Flag, ""}, "", "a parent step in a UTF-8 name"},
      {{"/tmp/evil.txt", kUtf8Flag, ""}, "", "an absolute UTF-8 name"},
      {{"ok.txt", 0, UnicodePathField("ok.txt", "../evil.txt")},
       "",
       "a parent step in the field's name"},
      {{"ok.txt", 0, UnicodePathField("ok.txt", "a\\..\\..\\evil.txt")},
       "",
       "a parent step behind '\\' in the field's name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string zip = Path("n.zip");
    MakeRawArchive(zip, {{"first.txt", 0, ""}, c.entry});
    std::ifstream in(zip, std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as the
    // declaration of a function.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    // Both overloads of UnZipFile get the same bytes and have to agree on the name and on the
    // refusal.
    for (const bool from_memory : {false, true}) {
      SCOPED_TRACE(from_memory ? "from memory" : "from a file");
      const std::string dest = Path("d/e");
      const bool ok = from_memory
                          ? ZipHelper::UnZipFile(bytes.data(), static_cast<int>(bytes.size()),
                                                 nullptr, dest.c_str(), true)
                          : ZipHelper::UnZipFile(zip.c_str(), nullptr, dest.c_str(), true);
      EXPECT_EQ(ReadNative(dest + "/first.txt"), "first.txt");
      if (!c.extracted.empty()) {
        EXPECT_TRUE(ok);
        // The content is the raw name from the header, even where the file is called something
        // else, so this ties the file on disk to its entry.
        EXPECT_EQ(ReadNative(dest + "/" + c.extracted), c.entry.name);
      } else {
        EXPECT_FALSE(ok);
        EXPECT_EQ(ReadNative(Path("d/evil.txt")), "<none>");
        EXPECT_EQ(ReadNative(Path("evil.txt")), "<none>");
        EXPECT_EQ(ReadNative("/tmp/evil.txt"), "<none>");
      }
      // Without this the second pass could find the files of the first and pass without having
      // extracted anything.
      ASSERT_TRUE(DirHelper::DeleteDir(Path("d").c_str()));
    }
  }
}

// The operating system reads a name up to its first NUL: "..\0" would pass the ".." check as
// three characters and then climb as "..". A name that holds a NUL anywhere, raw or as read, is
// refused like a parent step, whichever way the entry names itself.
TEST_F(ZipHelperTest, NamesHoldingANulAreRefused) {
  // Built by count because a string made from a literal would end at the NUL. Adding it to other
  // strings keeps the byte.
  const std::string nul(1, '\0');
  const uLong kUtf8Flag = 1 << 11;
  // With each part cut at its NUL this reads "../../evil.txt" and leads from d/e/f to d/evil.txt.
  const std::string climb_two = ".." + nul + "/.." + nul + "/evil.txt";
  // Cut the same way, this goes down one folder and up two, so it would arrive at d/e/evil.txt.
  const std::string gbk_climb = "\xD6\xD0\xCE\xC4" + nul + "/.." + nul + "/.." + nul + "/evil.txt";
  struct Case {
    RawEntry entry;
    const char* why;
  } cases[] = {
      {{climb_two, 0, ""}, "a GBK name climbing two folders behind NULs"},
      {{gbk_climb, 0, ""}, "Chinese GBK text, then NULs"},
      {{climb_two, kUtf8Flag, ""}, "a name flagged UTF-8"},
      {{"ok.txt", 0, UnicodePathField("ok.txt", climb_two)}, "the Unicode path field's name"},
      {{climb_two, 0, UnicodePathField(climb_two, "fine.txt")},
       "a raw name with NULs behind a harmless field"},
      {{".." + nul + "x/evil.txt", 0, ""}, "NUL followed by text"},
      {{".." + nul + "x/evil.txt", kUtf8Flag, ""}, "NUL followed by text, UTF-8"},
      {{"evil.txt" + nul + "junk", 0, ""}, "NUL after a name that stays inside"},
      {{"\xD6" + nul + "evil.txt", 0, ""}, "a GBK lead byte before the NUL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string bytes = HandMadeArchive({{"first.txt", 0, ""}, c.entry});
    const std::string zip = Path("nul.zip");
    {
      // The enclosing block closes the stream, so the bytes are in the file before UnZipFile opens
      // it.
      std::ofstream out(zip, std::ios::binary | std::ios::trunc);
      out << bytes;
    }
    std::vector<unsigned char> memory(bytes.begin(), bytes.end());
    for (const bool from_memory : {false, true}) {
      SCOPED_TRACE(from_memory ? "from memory" : "from a file");
      // Three levels deep, so that even a climb of three folders stays within root_, where the
      // loop below looks for it.
      const std::string dest = Path("d/e/f");
      ASSERT_TRUE(DirHelper::CreateDir(dest.c_str()));
      const bool ok = from_memory
                          ? ZipHelper::UnZipFile(memory.data(), static_cast<int>(memory.size()),
                                                 nullptr, dest.c_str(), true)
                          : ZipHelper::UnZipFile(zip.c_str(), nullptr, dest.c_str(), true);
      EXPECT_FALSE(ok);
      EXPECT_EQ(ReadNative(dest + "/first.txt"), "first.txt") << "the archive itself reads";
      // Covers the destination too, because a name cut at the NUL may stay inside: "evil.txt",
      // NUL, "junk" would become dest/evil.txt. fine.txt would appear if the field's name were
      // used in spite of the NULs in the raw one.
      for (const std::string& folder : {dest, Path("d/e"), Path("d"), root_}) {
        EXPECT_EQ(ReadNative(folder + "/evil.txt"), "<none>") << folder;
        EXPECT_EQ(ReadNative(folder + "/fine.txt"), "<none>") << folder;
      }
      // This file would lie above d, which DeleteDir removes, so it goes separately; otherwise one
      // failing case would fail the next ones too. The result is ignored because normally there is
      // nothing to remove.
      unlink((root_ + "/evil.txt").c_str());
      ASSERT_TRUE(DirHelper::DeleteDir(Path("d").c_str()));
    }
  }
}

// A GBK lead byte before a '\' that is no valid character with it: the byte reads as '?' and
// the '\' still separates, so no name on disk holds a '\' and the folder can be deleted.
TEST_F(ZipHelperTest, InvalidGbkBeforeABackslashStillSeparates) {
  // Split at the '\', the first name gives the folder "a?" and the file b.txt. The second gives
  // "?", "..", "..", "evil.txt": one down and two up, which ends beside g.
  MakeArchive(Path("g.zip"), {"a\xA1\\b.txt", "\xA1\\..\\..\\evil.txt"});
  EXPECT_FALSE(ZipHelper::UnZipFile(Path("g.zip").c_str(), nullptr, Path("g").c_str(), true))
      << "the second entry, split, climbs out";
  EXPECT_EQ(Read(Path("g/a?/b.txt")), "a\xA1\\b.txt");
  EXPECT_FALSE(FileHelper::IsFileExist(Path("evil.txt").c_str()));
  std::vector<std::string> names;
  // The folder is listed through the system to see the names as they are on disk. A name that had
  // not been split would stand directly in g.
  DIR* d = opendir(Path("g").c_str());
  ASSERT_NE(d, nullptr);
  while (struct dirent* e = readdir(d)) names.push_back(e->d_name);
  closedir(d);
  for (const std::string& name : names) EXPECT_EQ(name.find('\\'), std::string::npos) << name;
  EXPECT_TRUE(DirHelper::DeleteDir(Path("g").c_str()));
  // A valid character whose trail byte is 0x5C is one name, as before.
  MakeArchive(Path("v.zip"), {"\x81\x5C.txt"});
  ASSERT_TRUE(ZipHelper::UnZipFile(Path("v.zip").c_str(), nullptr, Path("v").c_str(), true));
  // If the 0x5C byte were taken for a separator, this would have become a folder holding ".txt".
  EXPECT_TRUE(FileHelper::IsFileExist(Path("v/\x81\x5C.txt").c_str()));
}

TEST_F(ZipHelperTest, ZlibBuffersAndFiles) {
  std::string source(10000, 'q');
  // compressBound gives the largest size the packed data can take, so the buffer suffices whatever
  // the content.
  std::vector<unsigned char> packed(compressBound(10000));
  // The length goes both ways: the room in the buffer on entry, the bytes written on return. The
  // call to ZlibUncompress below relies on the updated value.
  uint32_t packed_len = static_cast<uint32_t>(packed.size());
  ASSERT_EQ(ZipHelper::ZlibCompress(packed.data(), &packed_len,
                                    reinterpret_cast<const unsigned char*>(source.data()), 10000),
            Z_OK);
  std::vector<unsigned char> back(10000);
  uint32_t back_len = 10000;
  ASSERT_EQ(ZipHelper::ZlibUncompress(back.data(), &back_len, packed.data(), packed_len), Z_OK);
  EXPECT_EQ(std::string(back.begin(), back.end()), source);
  // Room for 10 bytes where 10000 are due: the call has to stop with an error and not write past
  // the stated room, although back itself is larger.
  uint32_t small = 10;
  EXPECT_EQ(ZipHelper::ZlibUncompress(back.data(), &small, packed.data(), packed_len), Z_BUF_ERROR);

  Write(Path("c.txt"), source);
  int compressed = 0, original = 0;
  // This overload reads a file, returns a new[] buffer that the caller must release with delete[],
  // and reports both lengths through its reference arguments.
  unsigned char* out = ZipHelper::ZlibCompress(Path("c.txt").c_str(), compressed, original);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(original, 10000);
  uLongf check_len = 10000;
  // Unpacked by zlib's own function, which shows that the buffer is a plain zlib stream with
  // nothing added by ZipHelper.
  EXPECT_EQ(uncompress(back.data(), &check_len, out, static_cast<uLong>(compressed)), Z_OK);
  delete[] out;
  EXPECT_EQ(ZipHelper::ZlibCompress(Path("none").c_str(), compressed, original), nullptr);
  Write(Path("empty"), "");
  // An empty file gives nullptr just as a missing one does, so the return value alone does not
  // tell a caller which it was.
  EXPECT_EQ(ZipHelper::ZlibCompress(Path("empty").c_str(), compressed, original), nullptr);
}

}  // namespace
}  // namespace zud_base
