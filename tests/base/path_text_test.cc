/*
 * Checks the helpers that cut paths into folder, name, extension and elements, and that join them
 * again. Both '/' and '\' separate, but text is read as GBK characters, so a 0x5C byte that ends a
 * two-byte character must not count. The helpers work on strings alone, and kTrail5C brings the
 * two-byte case into each test.
 */
#include "foundation/path_text.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace zud_base {
namespace {

// A GBK character whose trail byte is 0x5C, the byte of '\': never a separator.
const std::string kTrail5C = "\x81\x5C";

TEST(PathText, FoldersNamesAndExtensions) {
  struct Case {
    std::string path;
    std::string folder;
    std::string name;
    std::string extension;
    const char* why;
  } cases[] = {
      {"/a/b.txt", "/a/", "b.txt", ".txt", "plain"},
      {"C:\\a\\b.tar.gz", "C:\\a\\", "b.tar.gz", ".gz", "'\\' separators, last dot"},
      {"/a.d/b", "/a.d/", "b", "", "a dot in the folder is no extension"},
      {"b", "", "b", "", "no folder"},
      {"/", "/", "", "", "the root"},
      {"/a/", "/a/", "", "", "a trailing separator"},
      {"/x" + kTrail5C + ".y", "/", "x" + kTrail5C + ".y", ".y", "a 0x5C trail byte"},
      {"/.profile", "/", ".profile", ".profile", "a leading dot"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FolderOf(c.path), c.folder) << c.why;
    EXPECT_EQ(NameOf(c.path), c.name) << c.why;
    EXPECT_EQ(ExtensionOf(c.path), c.extension) << c.why;
    // With no extension, ExtensionStart must not fall before the end of the path, or the rebuilt
    // text would lose characters: for "/a.d/b" the prefix has to hold all 6.
    EXPECT_EQ(c.path.substr(0, ExtensionStart(c.path)) + c.extension, c.path) << c.why;
  }
}

TEST(PathText, TrailingSeparatorsAndJoins) {
  EXPECT_EQ(StripTrailingSeparator("/a/"), "/a");
  EXPECT_EQ(StripTrailingSeparator("/a\\"), "/a");
  EXPECT_EQ(StripTrailingSeparator("/a//"), "/a/") << "one separator only";
  EXPECT_EQ(StripTrailingSeparator("/"), "/") << "the root keeps its own";
  // Removing the last byte here would leave half a character.
  EXPECT_EQ(StripTrailingSeparator("/" + kTrail5C), "/" + kTrail5C) << "a trail byte stays";
  EXPECT_FALSE(EndsWithSeparator(""));
  EXPECT_FALSE(EndsWithSeparator(kTrail5C));
  EXPECT_TRUE(EndsWithSeparator("a\\"));
  EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
  EXPECT_EQ(JoinPath("/a/", "b"), "/a/b");
  EXPECT_EQ(JoinPath("C:\\", "b"), "C:\\b");
  // The final 0x5C is no separator, so a '/' has to be inserted, unlike after "C:\" above.
  EXPECT_EQ(JoinPath("/" + kTrail5C, "b"), "/" + kTrail5C + "/b");
}

TEST(PathText, SplitKeepsEmptyElementsAndWholeCharacters) {
  // Each separator ends an element, so three separators give four elements. The parentheses keep
  // the commas of the braced list from splitting the macro's arguments.
  EXPECT_EQ(SplitPath("a//b\\"), (std::vector<std::string>{"a", "", "b", ""}));
  EXPECT_EQ(SplitPath("/a"), (std::vector<std::string>{"", "a"}));
  EXPECT_EQ(SplitPath(""), (std::vector<std::string>{""}));
  EXPECT_EQ(SplitPath(kTrail5C + "\\x"), (std::vector<std::string>{kTrail5C, "x"}));
  // A lead byte at the very end has no trail byte: the '\' before it still separates.
  EXPECT_EQ(SplitPath("a\\\x81"), (std::vector<std::string>{"a", "\x81"}));
}

}  // namespace
}  // namespace zud_base
