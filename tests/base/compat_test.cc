/*
 * Pins down the behaviour of the compatibility layer: text conversion between GBK, wide characters
 * and UTF-8, path rules, events and threads, MFC-style classes, module names and version records.
 * The text and path tests share the byte constants defined at the top. The expectations spell out
 * exact bytes, indexes and counts, including what happens to malformed input. The thread test
 * controls its worker through an event, so the order of its steps matters.
 */
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "compat/cobject.h"
#include "compat/code_page.h"
#include "compat/cstring.h"
#include "compat/event.h"
#include "compat/exception.h"
#include "compat/mfc_arrays.h"
#include "compat/mfc_map.h"
#include "compat/module_path.h"
#include "compat/path_policy.h"
#include "compat/thread.h"
#include "compat/version_resource.h"
#include "gtest/gtest.h"

namespace zud_base {
namespace {

// "中文" in GBK and UTF-8. 0x5C ('\\') is a legal GBK trail byte: the pair 0x95 0x5C is one
// character and must never read as a separator.
const char kGbkZhongWen[] = "\xD6\xD0\xCE\xC4";
const char kUtf8ZhongWen[] = "\xE4\xB8\xAD\xE6\x96\x87";
const char kGbkTrail5C[] = "\x95\x5C";

TEST(CodePage, GbkWideUtf8RoundTrips) {
  std::wstring wide = Cp936ToWide(kGbkZhongWen, 4);
  EXPECT_EQ(wide, std::wstring(L"\x4E2D\x6587"));
  EXPECT_EQ(WideToCp936(wide.data(), wide.size()), kGbkZhongWen);
  EXPECT_EQ(WideToUtf8(wide.data(), wide.size()), kUtf8ZhongWen);
  // The lengths passed are bytes for encoded text and characters for wide text: the same two
  // characters take 4 bytes in GBK and 6 in UTF-8.
  std::wstring back = Utf8ToWide(kUtf8ZhongWen, 6);
  EXPECT_EQ(back, wide);
  // Characters outside the Basic Multilingual Plane survive UTF-8 and wide text.
  std::wstring emoji = L"\x1F600";
  // One wide character holds the whole code point here, which needs a wchar_t of 32 bits; in UTF-8
  // it takes 4 bytes. The temporary string lives until the end of the full expression, so the
  // pointer from data() stays valid during the call.
  EXPECT_EQ(Utf8ToWide(WideToUtf8(emoji.data(), 1).data(), 4), emoji);
}

TEST(CodePage, WhatCannotBeMappedBecomesQuestionMark) {
  struct Case {
    std::wstring wide;
    std::string gbk;
    const char* why;
  } cases[] = {
      {L"\xD55C\xAE00", "??", "Hangul is not in GBK"},
      {L"a\x1F600z", "a?z", "an emoji is not in GBK"},
      {L"\x4E2D\xD55C", "\xD6\xD0?", "mapped and unmapped mixed"},
  };
  for (const Case& c : cases) {
    // Each unmapped character gives exactly one question mark, and the text around it is kept.
    EXPECT_EQ(WideToCp936(c.wide.data(), c.wide.size()), c.gbk) << c.why;
  }
  // A lead byte without a trail at the end, and a byte GBK never uses.
  EXPECT_EQ(Cp936ToWide("a\xD6", 2), L"a?");
  // The literal is split because "\xFFb" would be read as one longer hex escape. Only the bad byte
  // is replaced; conversion goes on with the next one.
  EXPECT_EQ(Cp936ToWide("\xFF" "b", 2), L"?b");
}

TEST(CodePage, InvalidUtf8AndLoneSurrogatesBecomeReplacementCharacters) {
  // 0xC0 cannot start a valid sequence and 0xAF cannot stand alone, so each of the two bytes gets
  // its own replacement character.
  EXPECT_EQ(Utf8ToWide("a\xC0\xAF" "b", 4), std::wstring(L"a\xFFFD\xFFFD" L"b"));
  // A cut-off but so far valid sequence yields one replacement for both bytes, not one for each.
  EXPECT_EQ(Utf8ToWide("\xE4\xB8", 2), std::wstring(L"\xFFFD"));
  std::wstring surrogate(1, static_cast<wchar_t>(0xD800));
  // EF BF BD is U+FFFD in UTF-8. Half of a surrogate pair is not a character and has no UTF-8 form
  // of its own.
  EXPECT_EQ(WideToUtf8(surrogate.data(), 1), "\xEF\xBF\xBD");
}

TEST(PathPolicy, TrailByte5CIsNeverASeparator) {
  std::string path = std::string("C:\\dir\\") + kGbkTrail5C + "\\x";
  // The three real separators become '/', while the 0x5C after 0x95 stays. Replacing it would
  // destroy the character.
  EXPECT_EQ(ToForwardSlashes(path), std::string("C:/dir/") + kGbkTrail5C + "/x");
  // The bytes are 'a', '\\', 0x95, 0x5C. A plain search from the end would stop at index 3, inside
  // the character, instead of 1.
  EXPECT_EQ(FindLastSeparator(std::string("a\\") + kGbkTrail5C), 1u);
  EXPECT_EQ(FindFirstSeparator(std::string(kGbkTrail5C) + "/", 0), 2u);
}

TEST(PathPolicy, AbsolutePathsAndNativeForm) {
  EXPECT_TRUE(IsAbsolutePath("/a"));
  EXPECT_TRUE(IsAbsolutePath("\\a"));
  EXPECT_TRUE(IsAbsolutePath("C:\\a"));
  // A drive letter with a colon is enough, even without a slash; a colon without a letter before
  // it is not.
  EXPECT_TRUE(IsAbsolutePath("c:"));
  EXPECT_FALSE(IsAbsolutePath("a/b"));
  EXPECT_FALSE(IsAbsolutePath(":a"));
  EXPECT_FALSE(IsAbsolutePath(nullptr));
  // The native form drops the drive, turns the separators and converts GBK to UTF-8. A drive alone
  // becomes the root folder.
  EXPECT_EQ(ToNativePath("C:\\tmp\\x"), "/tmp/x");
  EXPECT_EQ(ToNativePath("C:"), "/");
  EXPECT_EQ(ToNativePath(std::string("/tmp/") + kGbkZhongWen), std::string("/tmp/") + kUtf8ZhongWen);
  EXPECT_EQ(FromNativePath(std::string("/tmp/") + kUtf8ZhongWen), std::string("/tmp/") + kGbkZhongWen);
}

TEST(EventAndThread, TimedWaitsAndJoins) {
  // The first argument selects manual reset, the second the initial state.
  Event manual(true, false);
  EXPECT_FALSE(manual.Wait(10));
  manual.Set();
  EXPECT_TRUE(manual.Wait(0));
  EXPECT_TRUE(manual.Wait(0)) << "a manual event stays set";
  Event automatic(false, true);
  EXPECT_TRUE(automatic.Wait(0));
  EXPECT_FALSE(automatic.Wait(0)) << "an automatic event resets on release";

  // The worker captures `release` by reference, so the event must outlive it; being declared
  // first, it is destroyed after `thread`.
  Event release(true, false);
  Thread thread;
  ASSERT_TRUE(thread.Start([&] {
    release.Wait(kWaitInfinite);
    return 7u;
  }));
  EXPECT_FALSE(thread.Start([] { return 0u; })) << "one thread at a time";
  // The worker is blocked on `release` until Set is called, so this timeout does not depend on how
  // fast the machine is. Set has to come before the endless Join, which would otherwise never
  // return.
  EXPECT_FALSE(thread.Join(20)) << "still running: the timed join gives up";
  EXPECT_TRUE(thread.Running());
  release.Set();
  EXPECT_TRUE(thread.Join(kWaitInfinite));
  // The 7 comes from the first function; the refused second Start would have given 0.
  EXPECT_EQ(thread.exit_code(), 7u);
  EXPECT_FALSE(thread.Running());
}

class Derived : public CException {
  DECLARE_DYNAMIC(Derived)
};
IMPLEMENT_DYNAMIC(Derived, CException)

TEST(MfcTypes, RuntimeClassesStringsArraysMaps) {
  Derived d;
  EXPECT_STREQ(d.GetRuntimeClass()->m_lpszClassName, "Derived");
  // Schema 0xFFFF and no creation function mark a class that has run-time type information only
  // and cannot be created dynamically.
  EXPECT_EQ(d.GetRuntimeClass()->m_wSchema, 0xFFFFu);
  EXPECT_EQ(d.GetRuntimeClass()->m_pfnCreateObject, nullptr);
  EXPECT_TRUE(d.IsKindOf(&CException::classCException));
  EXPECT_TRUE(d.IsKindOf(&CObject::classCObject));
  CException base;
  // IsKindOf climbs from the object's class to its bases, so a base object is not of the derived
  // kind.
  EXPECT_FALSE(base.IsKindOf(&Derived::classDerived));

  CString s("ab\0cd", 5);
  EXPECT_EQ(s.GetLength(), 5) << "CString keeps bytes, zeros included";
  CString f;
  f.Format("%d-%s", 12, kGbkZhongWen);
  EXPECT_STREQ(f, (std::string("12-") + kGbkZhongWen).c_str());

  CDWordArray a;
  // Add returns the index of the new element. The array then goes from {5} to {4, 5} and, after
  // index 1 is removed, to {4}.
  EXPECT_EQ(a.Add(5), 0);
  a.InsertAt(0, 4);
  a.RemoveAt(1);
  ASSERT_EQ(a.GetSize(), 1);
  EXPECT_EQ(a[0], 4u);

  CMapStringToString map;
  map.InitHashTable(17);
  map.SetAt("k", "v1");
  // A second SetAt with the same key replaces the value, so the count stays 1. Keys differ by
  // letter case, and a failed Lookup leaves the output string alone.
  map.SetAt("k", "v2");
  CString value("untouched");
  EXPECT_FALSE(map.Lookup("K", value));
  EXPECT_STREQ(value, "untouched");
  EXPECT_TRUE(map.Lookup("k", value));
  EXPECT_STREQ(value, "v2");
  EXPECT_EQ(map.GetCount(), 1);
}

TEST(ModulePath, ProgramAndModuleFileNames) {
  std::string program;
  ASSERT_TRUE(GetProgramFileName(program));
  EXPECT_NE(program.find("base_tests"), std::string::npos);
  std::string module;
  // The module is found from an address inside it, here that of a library function.
  ASSERT_TRUE(GetModuleFileNameOf(reinterpret_cast<const void*>(&Cp936ToWide), module));
  EXPECT_EQ(module, program) << "the static library lives in the test program";
  std::string library;
  ASSERT_TRUE(GetLibraryFileName(ZUD_BASE_LIBRARY_PATH, library));
  EXPECT_NE(library.find("libzud_base"), std::string::npos);
  EXPECT_FALSE(GetLibraryFileName("no_such_library_here.so", library));
}

TEST(VersionResource, FindsTheFixedFileInfoAnywhereInTheFile) {
  char path[] = "/tmp/zud_version_XXXXXX";
  // mkstemp writes the final name into `path`, which is why it is an array that can be changed and
  // not a pointer to a literal.
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // 70000 bytes of padding puts the record across the scanner's first chunk border.
  std::string bytes(65535, 'x');
  const unsigned char record[] = {0xBD, 0x04, 0xEF, 0xFE, 0x00, 0x00, 0x01, 0x00,
                                  0x06, 0x00, 0x05, 0x00, 0x08, 0x00, 0x07, 0x00};
  // The record starts at offset 65535, so its first byte is the last one of the first 64 KiB and
  // the others follow in the next.
  bytes.append(reinterpret_cast<const char*>(record), sizeof(record));
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
  uint32_t ms = 0, ls = 0;
  EXPECT_TRUE(ReadFileVersion(path, &ms, &ls));
  // The version words are stored with the low byte first: 06 00 05 00 reads as 0x00050006.
  EXPECT_EQ(ms, 0x00050006u);
  EXPECT_EQ(ls, 0x00070008u);
  unlink(path);
  EXPECT_FALSE(ReadFileVersion(path, &ms, &ls));
}

}  // namespace
}  // namespace zud_base
