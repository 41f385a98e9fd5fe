/*
 * Runs the file, folder and path helpers against real files and checks what they did, partly
 * through the helpers and partly through direct system calls. The fixture gives each test a fresh
 * folder under /tmp and removes it afterwards, so tests share no files. Most trees are built
 * through the library, which takes GBK paths. Links, and names that GBK text cannot carry, are
 * made with symlink, mkdir and open, which take raw bytes.
 */
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "compat/file_handle.h"
#include "foundation/dir_helper.h"
#include "foundation/file_helper.h"
#include "foundation/gpath.h"
#include "gtest/gtest.h"

namespace zud_base {
namespace {

// "中文" in GBK and in UTF-8: the library speaks GBK, the disk holds UTF-8 names.
const std::string kGbkName = "\xD6\xD0\xCE\xC4";
// The same two characters take four bytes in GBK and six here, so a name that crossed unconverted
// cannot pass for a converted one.
const std::string kUtf8Name = "\xE4\xB8\xAD\xE6\x96\x87";

class FileHelpersTest : public ::testing::Test {
 protected:
  // mkdtemp writes the chosen name over the X's, so the template has to be a writable array, not a
  // pointer to a literal. root_ is set only once the folder exists.
  void SetUp() override {
    char tmpl[] = "/tmp/zud_files_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
  }
  void TearDown() override {
    // rm can only unlink entries from a folder it may write to, so write permission is restored
    // before the tree is removed.
    chmod_all_writable(root_);
    std::string cmd = "rm -rf '" + root_ + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
  }
  // Best effort: messages and the exit status are dropped here, because the check on rm in
  // TearDown decides whether the cleanup worked.
  static void chmod_all_writable(const std::string& dir) {
    std::string cmd = "chmod -R u+w '" + dir + "' 2>/dev/null";
    (void)!system(cmd.c_str());
  }
  // A plain join with no clean-up of the text, so backslashes, trailing slashes and NUL bytes
  // reach the helper under test exactly as the test wrote them.
  std::string Path(const std::string& relative) const { return root_ + "/" + relative; }
  // Creates the file along with its missing parent folders, then fills it. An empty content stops
  // after the creation, because SaveNote with an empty text deletes the file. A failed ASSERT
  // leaves only this helper, not the test that called it.
  void Write(const std::string& path, const std::string& content) {
    std::string text = content;
    ASSERT_TRUE(FileHelper::CreateDirFile(path.c_str(), true, nullptr));
    if (!text.empty()) ASSERT_TRUE(FileHelper::SaveNote(path.c_str(), text)) << path;
  }
  // ReadTextFile appends to its argument, so the text starts empty. A missing file and an empty
  // one both read as "" here, which is why tests that care about the difference ask IsFileExist.
  std::string Read(const std::string& path) {
    std::string text;
    FileHelper::ReadTextFile(path.c_str(), text);
    return text;
  }
  // Absolute and without a trailing slash; Path adds the separator.
  std::string root_;
};

TEST_F(FileHelpersTest, ChineseFileNameCrossesAsUtf8) {
  // The folder and the file both carry the Chinese name, so the conversion has to work for every
  // part of the path, not just the last.
  std::string gbk_path = Path(kGbkName + "/" + kGbkName + ".txt");
  Write(gbk_path, "hello");
  // On disk the names are UTF-8.
  struct stat info;
  // stat gets the UTF-8 bytes directly. Checking through the library alone would also pass if it
  // wrote the GBK bytes to disk unchanged and read them back the same way.
  EXPECT_EQ(stat((root_ + "/" + kUtf8Name + "/" + kUtf8Name + ".txt").c_str(), &info), 0);
  EXPECT_TRUE(FileHelper::IsFileExist(gbk_path.c_str()));
  EXPECT_EQ(Read(gbk_path), "hello");
  std::vector<std::string> files;
  FileHelper::GetDirFiles(Path(kGbkName).c_str(), "*.txt", false, files);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0], gbk_path) << "listed names come back as GBK";
  std::string name;
  EXPECT_TRUE(FileHelper::GetNameExt(gbk_path.c_str(), false, name));
  EXPECT_EQ(name, kGbkName);
  // The folder "copy" does not exist yet, so the copy also has to make the parent of its target.
  EXPECT_TRUE(FileHelper::CopyAFile(gbk_path.c_str(), Path("copy/" + kGbkName).c_str(), true));
  EXPECT_EQ(FileHelper::CompareFile(gbk_path.c_str(), Path("copy/" + kGbkName).c_str()), 0);
  EXPECT_TRUE(GPath(gbk_path).Exist());
  EXPECT_TRUE(DirHelper::DeleteDir(Path(kGbkName).c_str()));
  EXPECT_FALSE(FileHelper::IsFileExist(gbk_path.c_str()));
}

TEST_F(FileHelpersTest, CreateDirRules) {
  EXPECT_TRUE(DirHelper::CreateDir(Path("a/b/c/").c_str())) << "'/' separators, trailing one";
  EXPECT_TRUE(DirHelper::IsDirValid(Path("a/b/c").c_str()));
  // A backslash is an ordinary name character on Linux. The next check proves it was taken as a
  // separator: the result is folder d inside a/b, not one folder with backslashes in its name.
  EXPECT_TRUE(DirHelper::CreateDir(Path("a\\b\\d").c_str())) << "'\\' separators";
  EXPECT_TRUE(DirHelper::IsDirValid(Path("a/b/d/").c_str()));
  EXPECT_TRUE(DirHelper::CreateDir(Path("a/b").c_str())) << "an existing folder";
  EXPECT_TRUE(DirHelper::CreateDir(""));
  EXPECT_FALSE(DirHelper::CreateDir("relative/dir")) << "no root";
  Write(Path("file"), "x");
  // Cleared first, so that the EEXIST below can only come from this call.
  errno = 0;
  EXPECT_FALSE(DirHelper::CreateDir(Path("file").c_str()));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_FALSE(DirHelper::CreateDir(Path("file/sub").c_str())) << "the parent is a file";
}

TEST_F(FileHelpersTest, RootsAndParents) {
  EXPECT_TRUE(DirHelper::IsRootDir("/"));
  EXPECT_TRUE(DirHelper::IsRootDir("C:\\"));
  EXPECT_TRUE(DirHelper::IsRootDir("C:"));
  EXPECT_FALSE(DirHelper::IsRootDir("/tmp"));
  EXPECT_FALSE(DirHelper::IsRootDir("C:\\tmp"));
  std::string parent;
  // A root is its own parent and comes back with its separator turned into '/'.
  EXPECT_TRUE(DirHelper::GetParent("C:\\", parent));
  EXPECT_EQ(parent, "C:/");
  EXPECT_TRUE(DirHelper::GetParent("C:\\tmp", parent));
  EXPECT_EQ(parent, "C:") << "as on a drive: the text before the last separator";
  EXPECT_TRUE(DirHelper::GetParent("/tmp", parent));
  EXPECT_EQ(parent, "/");
  ASSERT_TRUE(DirHelper::CreateDir(Path("p\\q\\").c_str()));
  EXPECT_TRUE(DirHelper::GetParent(Path("p\\q\\").c_str(), parent));
  EXPECT_EQ(parent, Path("p"));
  // Nothing exists at this path, so the call fails even though the text alone would give root_ as
  // the parent.
  EXPECT_FALSE(DirHelper::GetParent(Path("missing").c_str(), parent));
  std::vector<std::string> drives;
  EXPECT_EQ(DirHelper::GetLogicalDrives(drives), 1);
  EXPECT_EQ(drives[0], "/");
  // Preset so that the check below can show a cancel leaves the caller's string alone.
  std::string chosen = "kept";
  EXPECT_FALSE(DirHelper::ChooseDir(nullptr, chosen, nullptr)) << "no picker: a cancel";
  EXPECT_EQ(chosen, "kept");
}

TEST_F(FileHelpersTest, ProgramAndLibraryFolders) {
  std::string dir;
  ASSERT_TRUE(DirHelper::GetExeDir(dir));
  // The folder ends in '/', so callers append a file name directly, as dir + name does below.
  EXPECT_EQ(dir.back(), '/');
  std::string name;
  ASSERT_TRUE(FileHelper::GetExeName(name));
  // This is the name of the test program itself, so renaming the program means changing this line.
  EXPECT_EQ(name, "base_tests");
  EXPECT_TRUE(FileHelper::IsFileExist((dir + name).c_str()));
  std::string lib_dir;
  ASSERT_TRUE(DirHelper::GetDLLDir(ZUD_BASE_LIBRARY_PATH, lib_dir));
  // The returned folder plus the file name must give back the very path the build passed in, so
  // that macro has to be spelled the way the helper reports it.
  EXPECT_EQ(lib_dir + "libzud_base.so", ZUD_BASE_LIBRARY_PATH);
  EXPECT_FALSE(DirHelper::GetDLLDir("no_such_module.so", lib_dir));
  // A null module stands for the running program, so the answer equals that of GetExeDir.
  EXPECT_TRUE(DirHelper::GetDLLDir(nullptr, lib_dir));
  EXPECT_EQ(lib_dir, dir);
}

TEST_F(FileHelpersTest, CopyMoveAndDeleteTrees) {
  Write(Path("src/a.txt"), "A");
  Write(Path("src/sub/b.txt"), "B");
  Write(Path("src/empty.txt"), "");
  // Succeeds even though failIfExists is true and every target exists, so the same-folder case is
  // settled before that rule applies.
  EXPECT_TRUE(DirHelper::CopyDir(Path("src").c_str(), Path("src").c_str(), true, false))
      << "onto itself: nothing to do";
  // Gives the empty source file a target with content, to show that skipEmpty does more than leave
  // the file out of the copy.
  Write(Path("dst/empty.txt"), "stale");
  EXPECT_TRUE(DirHelper::CopyDir(Path("src").c_str(), Path("dst/").c_str(), false, true));
  EXPECT_EQ(Read(Path("dst/a.txt")), "A");
  EXPECT_EQ(Read(Path("dst/sub/b.txt")), "B");
  EXPECT_FALSE(FileHelper::IsFileExist(Path("dst/empty.txt").c_str()))
      << "skipEmpty removes the same-named target";
  EXPECT_FALSE(DirHelper::CopyDir(Path("src").c_str(), Path("dst").c_str(), true, false))
      << "failIfExists stops at the first existing file";

  // A read-only file in the tree must not stop the move, nor the removal of the source folder.
  chmod(Path("src/sub/b.txt").c_str(), 0444);
  EXPECT_TRUE(DirHelper::MoveDir(Path("src").c_str(), Path("moved").c_str(), false));
  EXPECT_FALSE(DirHelper::IsDirValid(Path("src").c_str()));
  EXPECT_EQ(Read(Path("moved/sub/b.txt")), "B");

  chmod(Path("moved/sub/b.txt").c_str(), 0444);
  chmod(Path("dst/a.txt").c_str(), 0444);
  EXPECT_TRUE(DirHelper::DeleteDir(Path("moved").c_str())) << "read-only files go too";
  EXPECT_TRUE(DirHelper::DeleteDir(Path("dst").c_str()));
  EXPECT_FALSE(DirHelper::IsDirValid(Path("moved").c_str()));
  EXPECT_FALSE(DirHelper::DeleteDir(Path("moved").c_str()));
}

TEST_F(FileHelpersTest, DeleteDirRemovesALinkNotWhatItPointsTo) {
  Write(Path("outside/keep.txt"), "keep");
  ASSERT_TRUE(DirHelper::CreateDir(Path("tree").c_str()));
  // The link points outside the tree being deleted. A walk that followed it would remove keep.txt,
  // which the last check would notice.
  ASSERT_EQ(symlink(Path("outside").c_str(), Path("tree/link").c_str()), 0);
  EXPECT_TRUE(DirHelper::DeleteDir(Path("tree").c_str()));
  EXPECT_EQ(Read(Path("outside/keep.txt")), "keep");
}

// Native names that the GBK path of the folder cannot name: each is deleted as read from the
// folder, and links go without what they lead to.
TEST_F(FileHelpersTest, DeleteDirRemovesEveryNativeName) {
  Write(Path("outside/keep.txt"), "keep");
  struct Case {
    std::string name;
    const char* why;
  } cases[] = {
      {"back\\slash", "a literal '\\' would be turned into a separator"},
      {"what?", "'?' is what GBK writes for a character it cannot hold"},
      {"smile\xF0\x9F\x98\x80", "an emoji GBK cannot hold"},
      {"bad\xFF\xFE", "invalid UTF-8"},
      {"\xE4\xB8\xAD\\?", "Chinese, '\\' and '?' together"},
  };
  const std::string tree = Path("tree");
  ASSERT_TRUE(DirHelper::CreateDir(tree.c_str()));
  // Every name is tried three ways: as a folder, as a read-only file inside that folder, and,
  // after "file ", as a file directly in the tree. Deletion thus meets it both while descending
  // and while removing.
  for (const Case& c : cases) {
    const std::string native = tree + "/" + c.name;
    ASSERT_EQ(mkdir(native.c_str(), 0755), 0) << c.why;
    // A failed open returns -1, and close(-1) fails as well, so this one check covers both calls.
    ASSERT_EQ(close(open((native + "/" + c.name).c_str(), O_CREAT | O_WRONLY, 0444)), 0) << c.why;
    ASSERT_EQ(close(open((tree + "/file " + c.name).c_str(), O_CREAT | O_WRONLY, 0644)), 0)
        << c.why;
  }
  ASSERT_EQ(symlink(Path("outside").c_str(), (tree + "/link to outside").c_str()), 0);
  ASSERT_EQ(symlink(Path("outside/keep.txt").c_str(), (tree + "/link\\to file").c_str()), 0);
  // The target does not exist, so a check that follows the link finds nothing although the link is
  // there. It still has to go, or the folder would not be empty and could not be removed.
  ASSERT_EQ(symlink(Path("nowhere").c_str(), (tree + "/dangling").c_str()), 0);

  EXPECT_TRUE(DirHelper::DeleteDir(tree.c_str()));
  struct stat info;
  // lstat looks at the entry itself, so it fails only when nothing of that name is left, not even
  // a link.
  EXPECT_NE(lstat(tree.c_str(), &info), 0) << "the whole tree is gone";
  EXPECT_EQ(Read(Path("outside/keep.txt")), "keep") << "nothing behind a link is touched";
}

// A path text that holds a NUL names nothing on the disk: the system would read it only up to
// the NUL, a shorter name than the one given, so a path object never acts on that prefix.
TEST_F(FileHelpersTest, PathsHoldingANulNameNothing) {
  // Built from a count and a character, because a string made from the literal "\0" would stop at
  // the NUL and be empty.
  const std::string nul(1, '\0');
  Write(Path("tree/keep.txt"), "keep");
  Write(Path("file.txt"), "file");
  struct Case {
    std::string path;
    const char* why;
  } cases[] = {
      {Path("tree") + nul + "junk", "a folder's name, then a NUL"},
      {Path("tree") + nul + "/../x", "a folder's name, a NUL and a parent step"},
      {Path("file.txt") + nul + ".bak", "a file's name, then a NUL"},
      {Path("tree/keep.txt") + nul, "a trailing NUL"},
  };
  // The sources are made once and shared by all cases, so their content is checked again in every
  // round. With "file.txt", a NUL and ".bak", a delete that went through a C string would remove
  // file.txt itself.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const GPath path(c.path);
    EXPECT_FALSE(path.Exist());
    EXPECT_FALSE(path.CopyTo(Path("copy").c_str(), true));
    EXPECT_FALSE(path.MoveTo(Path("moved").c_str(), true));
    EXPECT_FALSE(path.Delete());
    EXPECT_EQ(Read(Path("tree/keep.txt")), "keep");
    EXPECT_EQ(Read(Path("file.txt")), "file");
    EXPECT_FALSE(DirHelper::IsDirValid(Path("copy").c_str()));
    EXPECT_FALSE(FileHelper::IsFileExist(Path("copy").c_str()));
    EXPECT_FALSE(FileHelper::IsFileExist(Path("moved").c_str()));
    EXPECT_FALSE(DirHelper::IsDirValid(Path("moved").c_str()));
  }
}

TEST_F(FileHelpersTest, DeleteDirOnALinkRemovesOnlyTheLink) {
  Write(Path("outside/keep.txt"), "keep");
  ASSERT_EQ(symlink(Path("outside").c_str(), Path("link").c_str()), 0);
  // With the trailing '/', the system would resolve the name to the folder behind the link. The
  // helper still has to remove the link and leave that folder alone.
  EXPECT_TRUE(DirHelper::DeleteDir((Path("link") + "/").c_str()));
  struct stat info;
  EXPECT_NE(lstat(Path("link").c_str(), &info), 0);
  EXPECT_EQ(Read(Path("outside/keep.txt")), "keep");
  ASSERT_EQ(symlink(Path("outside/keep.txt").c_str(), Path("file link").c_str()), 0);
  EXPECT_FALSE(DirHelper::DeleteDir(Path("file link").c_str())) << "not a folder";
  EXPECT_EQ(lstat(Path("file link").c_str(), &info), 0);
}

TEST_F(FileHelpersTest, FileCopyMoveDeleteAndSizes) {
  Write(Path("f.txt"), "12345");
  uint64_t size = 0;
  EXPECT_TRUE(FileHelper::GetAFileSize(Path("f.txt").c_str(), size));
  EXPECT_EQ(size, 5u);
  EXPECT_FALSE(FileHelper::GetAFileSize(root_.c_str(), size)) << "a folder has no file size";
  // The last argument is false, which permits overwriting, so the refusal comes from source and
  // target being the same file.
  EXPECT_FALSE(FileHelper::CopyAFile(Path("f.txt").c_str(), Path("f.txt").c_str(), false))
      << "a file is never copied onto itself (it would be truncated)";
  EXPECT_EQ(Read(Path("f.txt")), "12345");
  EXPECT_TRUE(FileHelper::CopyAFile(Path("f.txt").c_str(), Path("x/g.txt").c_str(), true));
  // The same call as the line before: it now fails because the target exists and the last argument
  // is true.
  EXPECT_FALSE(FileHelper::CopyAFile(Path("f.txt").c_str(), Path("x/g.txt").c_str(), true));
  Write(Path("h.txt"), "other");
  // "12345" and "other" are both five bytes long, so equal sizes are not enough to count as equal.
  // A missing file also gives 1, the same as different content.
  EXPECT_EQ(FileHelper::CompareFile(Path("f.txt").c_str(), Path("h.txt").c_str()), 1);
  EXPECT_EQ(FileHelper::CompareFile(Path("f.txt").c_str(), Path("missing").c_str()), 1);

  EXPECT_FALSE(FileHelper::MoveAFile(Path("h.txt").c_str(), Path("x/g.txt").c_str(), true))
      << "with copyAllowed an existing target stops the move";
  EXPECT_TRUE(FileHelper::MoveAFile(Path("h.txt").c_str(), Path("x/g.txt").c_str(), false));
  EXPECT_EQ(Read(Path("x/g.txt")), "other");
  EXPECT_FALSE(FileHelper::IsFileExist(Path("h.txt").c_str()));

  EXPECT_FALSE(FileHelper::DeleteAFile(Path("x").c_str())) << "not for folders";
  EXPECT_FALSE(FileHelper::DeleteAFile(Path("missing").c_str()));
  EXPECT_TRUE(FileHelper::DeleteAFile(Path("x/g.txt").c_str()));
}

TEST_F(FileHelpersTest, HandlesFromCreateAndOpen) {
  void* handle = nullptr;
  // The handle passed back stays open and belongs to the caller, who ends it with CloseFileHandle.
  ASSERT_TRUE(FileHelper::CreateDirFile(Path("h/file.bin").c_str(), true, &handle));
  std::string text = "abcdef";
  EXPECT_TRUE(FileHelper::WriteFileUtil(handle, text, false));
  std::string head = "XY";
  // Writing at the start replaces bytes without shortening the file: "abcdef" becomes "XYcdef".
  EXPECT_TRUE(FileHelper::WriteFileUtil(handle, head, false)) << "writes at the start";
  // 5000 bytes make two full pieces of 2048 and a last one of 904, so both full and partial pieces
  // are written.
  std::string tail(5000, 'z');
  EXPECT_TRUE(FileHelper::WriteFileUtil(handle, tail, true)) << "more than one 2048-byte piece";
  EXPECT_TRUE(CloseFileHandle(handle));
  EXPECT_EQ(Read(Path("h/file.bin")), "XYcdef" + tail);

  uint64_t size = 0;
  ASSERT_TRUE(FileHelper::OpenFile(Path("h/file.bin").c_str(), &size, &handle));
  // The six bytes of "XYcdef" plus the 5000 appended.
  EXPECT_EQ(size, 5006u);
  EXPECT_TRUE(CloseFileHandle(handle));
  EXPECT_FALSE(FileHelper::OpenFile(Path("h/none").c_str(), &size, nullptr));
  void* invalid = InvalidFileHandle();
  EXPECT_FALSE(FileHelper::WriteFileUtil(invalid, text, true));
}

TEST_F(FileHelpersTest, ReadingAndWritingText) {
  int fd = open(Path("z.bin").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  // The length 5 is given because the literal holds a zero byte and would otherwise end after
  // "ab". The file is 3005 bytes, more than one block of 2048.
  std::string bytes = std::string("ab\0cd", 5) + std::string(3000, 'e');
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
  // Filled beforehand to show that reading appends and that the result is the length of the whole
  // text, not of the part read: 4 + 2 + 957 = 963.
  std::string text = "pre:";
  // The first block stops at its zero byte; the next block is read whole.
  EXPECT_EQ(FileHelper::ReadTextFile(Path("z.bin").c_str(), text), 4 + 2 + (3005 - 2048));
  // A missing file has no error value of its own: the result is still the length of the text.
  EXPECT_EQ(FileHelper::ReadTextFile(Path("none").c_str(), text), static_cast<int>(text.size()));

  unsigned char buffer[8];
  // A known fill, so that a write past the requested four bytes would show in buffer[4].
  memset(buffer, 0x55, sizeof(buffer));
  EXPECT_EQ(FileHelper::ReadFileToBytes(Path("z.bin").c_str(), buffer, 4), 4u);
  EXPECT_EQ(buffer[4], 0x55) << "only `size` bytes are touched";
  EXPECT_EQ(FileHelper::ReadFileToBytes(Path("none").c_str(), buffer, 4), 0u);
  EXPECT_EQ(buffer[0], 0) << "the buffer is zeroed first";

  std::string empty;
  // An empty note means deletion, and there is no file to delete, so the call fails.
  EXPECT_FALSE(FileHelper::SaveNote(Path("none").c_str(), empty));
  Write(Path("note"), "n");
  EXPECT_TRUE(FileHelper::SaveNote(Path("note").c_str(), empty)) << "an empty note deletes";
  EXPECT_FALSE(FileHelper::IsFileExist(Path("note").c_str()));

  std::string tag = "t";
  // The text goes to the given path with ".tag" added, not to the path itself.
  EXPECT_TRUE(FileHelper::WriteToTag(Path("job").c_str(), tag));
  EXPECT_EQ(Read(Path("job.tag")), "t");
  EXPECT_FALSE(FileHelper::WriteToTag(Path("job").c_str(), empty));
  EXPECT_FALSE(FileHelper::WriteToTag(nullptr, tag));
}

TEST_F(FileHelpersTest, WriteTextFileSizeLimit) {
  std::string add = "new";
  Write(Path("big"), std::string(101, 'o'));
  EXPECT_TRUE(FileHelper::WriteTextFile(Path("big").c_str(), add, 100));
  EXPECT_EQ(Read(Path("big")), "new") << "over the limit: started afresh";
  Write(Path("full"), std::string(100, 'o'));
  // The limit is compared with the size before the write, and only a larger file is started
  // afresh. A file of exactly 100 bytes therefore grows to 103, past the limit.
  EXPECT_TRUE(FileHelper::WriteTextFile(Path("full").c_str(), add, 100));
  EXPECT_EQ(Read(Path("full")), std::string(100, 'o') + "new") << "at the limit: appended";
  EXPECT_TRUE(FileHelper::WriteTextFile(Path("fresh").c_str(), add, 0));
  EXPECT_EQ(Read(Path("fresh")), "new");
}

TEST_F(FileHelpersTest, ListingByExtensionAndName) {
  Write(Path("l/a.txt"), "1");
  Write(Path("l/b.TXT"), "1");
  Write(Path("l/c.log"), "1");
  Write(Path("l/noext"), "1");
  Write(Path("l/s/d.txt"), "1");
  Write(Path("l/s/a.txt"), "1");
  auto list = [&](const char* pattern, bool recursive) {
    std::vector<std::string> files;
    FileHelper::GetDirFiles(Path("l").c_str(), pattern, recursive, files);
    // Folder entries come in no fixed order, so the list is sorted before it is compared.
    std::sort(files.begin(), files.end());
    return files;
  };
  // Extensions are matched by case: b.TXT is left out.
  EXPECT_EQ(list("*.txt", false), (std::vector<std::string>{Path("l/a.txt")}));
  EXPECT_EQ(list("*.txt", true),
            (std::vector<std::string>{Path("l/a.txt"), Path("l/s/a.txt"), Path("l/s/d.txt")}));
  // "*.*" takes all four files of the folder, including noext, which has no dot.
  EXPECT_EQ(list("*.*", false).size(), 4u);
  // "*" is no catch-all here: it selects only files without an extension.
  EXPECT_EQ(list("*", false), (std::vector<std::string>{Path("l/noext")}));
  std::vector<std::string> selected;
  // Only the file name of the second path matters. Its folder does not exist below l, yet both
  // files called a.txt are found, one in l and one in l/s.
  FileHelper::GetSelectedFiles(Path("l").c_str(), "/elsewhere/a.txt", true, selected);
  EXPECT_EQ(selected.size(), 2u);
  // Three files end in ".txt": a.txt, s/a.txt and s/d.txt. b.TXT stays, by the same case rule as
  // in listing.
  EXPECT_EQ(FileHelper::DeleteFiles(Path("l").c_str(), "*.txt", true), 3);
  EXPECT_TRUE(FileHelper::IsFileExist(Path("l/b.TXT").c_str()));
}

TEST_F(FileHelpersTest, NamesExtensionsAndTimes) {
  // The expected parts of each path. The extension starts at the last dot of the file name, so
  // "x.tar.gz" gives ".gz", and the dot in the folder "a.b" does not count. A path ending in a
  // separator has an empty name and still succeeds.
  struct Case {
    const char* path;
    const char* with_ext;
    const char* without_ext;
    const char* ext;
  } cases[] = {
      {"C:\\dir\\file.txt", "file.txt", "file", ".txt"},
      {"/a.b/c", "c", "c", ""},
      {"x.tar.gz", "x.tar.gz", "x.tar", ".gz"},
      {"dir/", "", "", ""},
  };
  for (const Case& c : cases) {
    std::string name, ext;
    EXPECT_TRUE(FileHelper::GetNameExt(c.path, true, name));
    EXPECT_EQ(name, c.with_ext) << c.path;
    EXPECT_TRUE(FileHelper::GetNameExt(c.path, false, name));
    EXPECT_EQ(name, c.without_ext) << c.path;
    EXPECT_TRUE(FileHelper::GetExt(c.path, ext));
    EXPECT_EQ(ext, c.ext) << c.path;
  }
  std::string name;
  // 256 characters is one more than Linux file systems commonly allow for a single name, and the
  // helper refuses it.
  EXPECT_FALSE(FileHelper::GetNameExt(("/" + std::string(256, 'n')).c_str(), true, name));

  Write(Path("t"), "x");
  EXPECT_TRUE(FileHelper::SetFileTime(Path("t").c_str(), 1000000000));
  EXPECT_EQ(FileHelper::GetFileTime(Path("t").c_str()), 1000000000);
  // A folder gives 0 instead of its real time, so 0 has to be read as "no file time".
  EXPECT_EQ(FileHelper::GetFileTime(root_.c_str()), 0);
  EXPECT_FALSE(FileHelper::SetFileTime(root_.c_str(), 1));
  EXPECT_FALSE(FileHelper::SetFileTime(Path("none").c_str(), 1));
}

TEST_F(FileHelpersTest, FindLibraryPathAndVersion) {
  Write(Path("zip.dll"), "x");
  char old_cwd[4096];
  ASSERT_NE(getcwd(old_cwd, sizeof(old_cwd)), nullptr);
  // The current folder belongs to the whole process, so it is put back below. The lookups in
  // between use EXPECT, which carries on after a failure, so a failed one still reaches that step.
  ASSERT_EQ(chdir(root_.c_str()), 0);
  std::string found;
  EXPECT_TRUE(FileHelper::FindLibraryPath("zip", found)) << "found in the current folder";
  // The lookup ignores case, and the extension may be given or left out.
  EXPECT_TRUE(FileHelper::FindLibraryPath("ZIP.dll", found));
  ASSERT_EQ(chdir(old_cwd), 0);
  EXPECT_EQ(found, Path("zip.dll")) << "the name of the file as it is on disk";
  EXPECT_TRUE(FileHelper::FindLibraryPath(Path("Zip").c_str(), found)) << "a path";
  EXPECT_FALSE(FileHelper::FindLibraryPath(Path("other").c_str(), found));
  EXPECT_FALSE(FileHelper::FindLibraryPath("no_such_library", found));

  // A fixed-file-info record for version 5.6.7.8.
  const unsigned char record[] = {0xBD, 0x04, 0xEF, 0xFE, 0x00, 0x00, 0x01, 0x00,
                                  0x06, 0x00, 0x05, 0x00, 0x08, 0x00, 0x07, 0x00};
  // The 13 bytes in front place the record at an odd offset, so it must be found by searching, not
  // at a fixed or aligned position. The length 16 is passed because the record holds zero bytes.
  Write(Path("app.exe"), "MZ....padding" + std::string(reinterpret_cast<const char*>(record), 16));
  uint32_t parts[4] = {9, 9, 9, 9};
  // The four parts are packed as two decimal digits each after the first: 5 * 1000000 + 6 * 10000
  // + 7 * 100 + 8 = 5060708.
  EXPECT_EQ(FileHelper::GetEXEVersion(Path("app.exe").c_str(), parts), 5060708u);
  EXPECT_EQ(parts[0], 5u);
  EXPECT_EQ(parts[3], 8u);
  uint32_t untouched[4] = {9, 9, 9, 9};
  // zip.dll holds just "x" and no record: the result is 0 and the caller's array keeps its values.
  EXPECT_EQ(FileHelper::GetEXEVersion(Path("zip.dll").c_str(), untouched), 0u);
  EXPECT_EQ(untouched[0], 9u);
}

}  // namespace
}  // namespace zud_base
