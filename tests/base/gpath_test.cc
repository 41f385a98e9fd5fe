/*
 * Pins how GPath treats a path as text: how it splits into root, parent, filename, stem and
 * extension, how joining picks a separator, and how two paths compare. Tables hold the inputs
 * beside the exact results, and loops turn each row into non-fatal expectations, so a failing row
 * does not hide the ones after it. The last test goes to the disk instead and depends on what lies
 * in the program's folder.
 */
#include "foundation/gpath.h"

#include <string>

#include "gtest/gtest.h"
#include "library_globals.h"

namespace zud_base {
namespace {

TEST(GPathDecomposition, TableOfPaths) {
  // A trailing separator leaves "." as the filename, so "dir/" has the parent "dir". A path that
  // is only a root is its own filename, as "/" and "C:" show. The extension starts at the last
  // dot: "a.b.c" gives "a.b" and ".c", while "." and ".." stay whole as stems.
  struct Case {
    const char* path;
    const char* root_name;
    const char* root_dir;
    const char* root_path;
    const char* parent;
    const char* filename;
    const char* stem;
    const char* ext;
  } cases[] = {
      {"C:/dir/file.txt", "C:", "/", "C:/", "C:/dir", "file.txt", "file", ".txt"},
      {"C:\\dir\\file.txt", "C:", "\\", "C:\\", "C:\\dir", "file.txt", "file", ".txt"},
      {"//server/share/x", "//server", "/", "//server/", "//server/share", "x", "x", ""},
      {"dir/", "", "", "", "dir", ".", ".", ""},
      {"/", "", "/", "/", "", "/", "/", ""},
      {"C:", "C:", "", "C:", "", "C:", "C:", ""},
      {"C:/", "C:", "/", "C:/", "C:", "/", "/", ""},
      {"C:file", "C:", "", "C:", "C:", "file", "file", ""},
      {"a.b.c", "", "", "", "", "a.b.c", "a.b", ".c"},
      {"..", "", "", "", "", "..", "..", ""},
      {".", "", "", "", "", ".", ".", ""},
      {"README", "", "", "", "", "README", "README", ""},
      {"/a/b", "", "/", "/", "/a", "b", "b", ""},
      {"a//b", "", "", "", "a", "b", "b", ""},
      {"//", "//", "", "//", "", "//", "//", ""},
      {"", "", "", "", "", "", "", ""},
      {"//?/x/y", "//?", "/", "//?/", "//?/x/", "y", "y", ""},  // root directory after x
  };
  for (const Case& c : cases) {
    GPath p(c.path);
    EXPECT_EQ(p.Root_Name().string(), c.root_name) << c.path;
    EXPECT_EQ(p.Root_Directory().string(), c.root_dir) << c.path;
    EXPECT_EQ(p.Root_Path().string(), c.root_path) << c.path;
    EXPECT_EQ(p.Parent_Path().string(), c.parent) << c.path;
    EXPECT_EQ(p.FileName().string(), c.filename) << c.path;
    EXPECT_EQ(p.Stem().string(), c.stem) << c.path;
    EXPECT_EQ(p.Extension().string(), c.ext) << c.path;
    // The two predicates have no column of their own. A root path must be reported just when
    // root_path is non-empty, and a filename for every row but the empty path.
    EXPECT_EQ(p.has_root_path(), !std::string(c.root_path).empty()) << c.path;
    EXPECT_EQ(p.has_filename(), !std::string(c.path).empty()) << c.path;
  }
}

TEST(GPathDecomposition, GbkTrailByte5CIsNotASeparator) {
  // 0x95 0x5C is one character; a byte-wise reading would see "dir/\x95" and "\\".
  const std::string name = "\x95\x5C";
  GPath p("dir/" + name);
  EXPECT_EQ(p.FileName().string(), name);
  EXPECT_EQ(p.Parent_Path().string(), "dir");
  // The name ends in the byte 0x5C, so a join that looked at the last byte alone would find a
  // separator there and append "x" without the slash.
  GPath joined(name);
  joined /= "x";
  EXPECT_EQ(joined.string(), name + "/x") << "the trail byte does not count as a separator";
}

TEST(GPathJoin, InsertsOneSeparator) {
  struct Case {
    const char* left;
    const char* right;
    const char* joined;
  } cases[] = {
      {"a", "b", "a/b"},   {"a/", "b", "a/b"}, {"a", "/b", "a/b"}, {"C:", "b", "C:/b"},
      {"", "b", "b"},      {"a", "", "a"},     {"a\\", "b", "a\\b"}, {"a", "\\b", "a\\b"},
  };
  // A separator already present on either side is kept in its own style, and an empty side adds
  // none. The operator and Append must agree on every row.
  for (const Case& c : cases) {
    EXPECT_EQ((GPath(c.left) / GPath(c.right)).string(), c.joined) << c.left << " + " << c.right;
    GPath appended(c.left);
    appended.Append(c.right);
    EXPECT_EQ(appended.string(), c.joined);
  }
  // Both operands are one object: a join that added the separator before reading the right side
  // would read "a/" and end with "a/a/".
  GPath self("a");
  self /= self;
  EXPECT_EQ(self.string(), "a/a") << "joining a path with itself";
  GPath plain("a");
  plain += "b";
  plain += '.';
  plain += std::string("c");
  EXPECT_EQ(plain.string(), "ab.c");
}

// Separators between elements carry no weight, so "a//b" equals "a/b". A trailing one counts as a
// further element, which puts "a/b" before "a/b/".
TEST(GPathCompare, ElementByElement) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"a/b/c", "a/b", 1},   {"a/b", "a/b/", -1}, {"a/b", "a\\b", 0},  {"/a", "\\a", -1},
      {"a//b", "a/b", 0},    {"a", "b", -1},      {"C:/a", "C:\\a", 0}, {"", "", 0},
      {"ab", "a/b", 1},
  };
  for (const Case& c : cases) {
    // The results are compared with exactly -1, 0 or 1, so returning some other number of the
    // right sign would fail.
    EXPECT_EQ(GPath(c.a).compare(GPath(c.b)), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(GPath(c.a).compare(c.b), c.expected);
    EXPECT_EQ(GPath(c.a).compare(std::string(c.b)), c.expected);
  }
  EXPECT_TRUE(GPath("a/b") == "a\\b");
  EXPECT_TRUE(std::string("x") != GPath("y"));
  EXPECT_TRUE(GPath("a") < GPath("b"));
  EXPECT_TRUE(GPath("b") >= GPath("a/b"));
}

TEST(GPathValue, LoadTimeConstantsAndSwap) {
  EXPECT_EQ(DotPath().string(), ".");
  EXPECT_EQ(DotDotPath().string(), "..");
  GPath a("a"), b("b");
  swap(a, b);
  EXPECT_EQ(a.string(), "b");
  a.clear();
  EXPECT_TRUE(a.Empty());
}

// Needs an entry named base_tests in the program's folder; renaming the test binary or moving it
// elsewhere can break the Exist check.
TEST(GPathFiles, RelativePathsResolveAgainstTheProgramFolder) {
  std::string folder = GPath::GetModuleFolder();
  ASSERT_FALSE(folder.empty());
  // The final '/' is what lets the next expectation build the full path by plain concatenation.
  EXPECT_EQ(folder.back(), '/');
  EXPECT_EQ(GPath("rel.txt").FullPathString(), folder + "rel.txt");
  EXPECT_EQ(GPath("D:/x.txt").FullPathString(), "D:/x.txt");
  EXPECT_TRUE(GPath("base_tests").Exist());
  EXPECT_FALSE(GPath("no_such_file_here").Exist());
  EXPECT_FALSE(GPath("no_such_file_here").Delete());
}

}  // namespace
}  // namespace zud_base
