/*
 * Checks the logger from the output call to the delivered bytes: record layout, buffer growth,
 * routing by level and order, categories with their parameters, and set-up from an XML file. A
 * typical test builds its own ZudLog, hangs call or file appenders on a category, logs, and at
 * once compares what arrived, so it relies on delivery being finished when the output call
 * returns. Call appenders get a raw pointer to a local sink, which must outlive the logging. Tests
 * that compare whole stamps hold a FixedStamp, which replaces the log clock until it is destroyed.
 * The configuration tests write an XML file below the program folder and attach it by its relative
 * name.
 */
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "foundation/dir_helper.h"
#include "foundation/file_helper.h"
#include "gtest/gtest.h"
#include "log/call_appender.h"
#include "log/file_appender.h"
#include "log/zud_log.h"
#include "log_test_util.h"

namespace zud_base {
namespace {

using testing_log::Captured;
using testing_log::FileExists;
using testing_log::FixedStamp;
using testing_log::ReadFile;
using testing_log::ScratchFolder;
using testing_log::WriteFile;

// Must match FixedClock, whose tm_mon of 2 prints as 03 because tm counts months from 0. It is 20
// characters long, a width that kHead and the size check on same.log also count on.
const char kStamp[] = "03.05 09:07:02.045 |";

// Records the tag of every record it receives, to show who saw a record first.
struct Tagger {
  // Not owned. Several taggers point to one vector, so the sequence across appenders and
  // categories can be read from a single list.
  std::vector<std::string>* order;
  const char* tag;
  // The user pointer handed to CreateAppender comes back here unchanged, so it must point to a
  // Tagger.
  static void Take(const LogRespond*, void* user) {
    auto* self = static_cast<Tagger*>(user);
    self->order->push_back(self->tag);
  }
};

// Each narrow tag is 8 bytes: a space, two 2-byte GBK characters and " - ". With the text "x" a
// record has 20 + 8 + 1 + 2 = 31 bytes.
TEST(LogRecord, NarrowRecordsCarryStampGbkTagAndCrLf) {
  FixedStamp stamp;
  ZudLog log;
  Captured captured;
  log.GetCategoryIns("main")->AttachAppender(
      CallAppender::CreateAppender("call", &Captured::Take, &captured));
  struct Case {
    int level;
    const char* tag;
  } cases[] = {
      {0, " \xB5\xF7\xCA\xD4 - "},  // 调试
      {1, " \xD0\xC5\xCF\xA2 - "},  // 信息
      {2, " \xBE\xAF\xB8\xE6 - "},  // 警告
      {3, " \xB4\xED\xCE\xF3 - "},  // 错误
  };
  for (const Case& c : cases) log.OutputA(LogFormat{c.level}, "%s", "x");
  // Fatal on purpose: the loop below indexes four records and would read past the vector if fewer
  // had arrived.
  ASSERT_EQ(captured.narrow.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(captured.narrow[i], std::string(kStamp) + cases[i].tag + "x\r\n");
  }
}

TEST(LogRecord, WideRecordsCarryTheWideTags) {
  FixedStamp stamp;
  ZudLog log;
  Captured captured;
  log.GetCategoryIns("main")->AttachAppender(
      CallAppender::CreateAppender("call", &Captured::Take, &captured));
  // Indexed by level. Unlike the narrow tags these differ in length (7, 6, 5 and 3 characters),
  // and level 1 is six spaces without a word.
  const wchar_t* tags[] = {L"    \u8C03\u8BD5-", L"      ", L"  \u8B66\u544A-", L"\u9519\u8BEF-"};
  for (int level = 0; level < 4; ++level) log.OutputW(LogFormat{level}, L"%ls", L"x");
  ASSERT_EQ(captured.wide.size(), 4u);
  for (int level = 0; level < 4; ++level) {
    EXPECT_EQ(captured.wide[level], std::wstring(L"03.05 09:07:02.045 |") + tags[level] + L"x\r\n");
  }
}

TEST(LogRecord, LevelsOutsideZeroToThreeAndLoggersWithoutCategoriesWriteNothing) {
  ZudLog log;
  Captured captured;
  // Logged before a category exists. The checks at the end also show that such a record is not
  // kept for an appender attached later.
  log.OutputA(LogFormat{1}, "nobody listens");
  log.GetCategoryIns("main")->AttachAppender(
      CallAppender::CreateAppender("call", &Captured::Take, &captured));
  // 4 and -1 lie just beyond the two ends of the accepted range 0 to 3.
  log.OutputA(LogFormat{4}, "x");
  log.OutputA(LogFormat{-1}, "x");
  log.OutputW(LogFormat{4}, L"x");
  EXPECT_TRUE(captured.narrow.empty());
  EXPECT_TRUE(captured.wide.empty());
}

// The head of a level-3 record: stamp, bar and the 8-byte GBK tag.
constexpr size_t kHead = 20 + 8;

// A record that keeps its line end is at most the buffer size minus 2. For the first buffer, 28 +
// 2016 + 2 = 2046 just fits 2048, while 2017 characters would need 2047 and force the next size.
// At the last buffer, 8388608, no growth is left, so the line end is given up first and then the
// tail of the text.
TEST(LogRecord, BufferGrowsForLongTextsUpToItsLimit) {
  FixedStamp stamp;
  ZudLog log;
  Captured captured;
  log.GetCategoryIns("main")->AttachAppender(
      CallAppender::CreateAppender("call", &Captured::Take, &captured));
  struct Case {
    // Length of the logged argument, without head or line end.
    size_t text;
    // Expected size of the whole record. Captured copies the text up to its terminator, so the
    // terminator is not counted: 8388607 characters plus one fill the last buffer.
    size_t record;
    bool line_end;
    const char* why;
  } cases[] = {
      {2016, 2016 + kHead + 2, true, "the longest text of the first 2048-byte buffer"},
      {2017, 2017 + kHead + 2, true, "one more: the buffer doubles and the text stays whole"},
      {3000, 3000 + kHead + 2, true, "3000 characters fit once the buffer is 4096"},
      {8388608 - kHead - 4, 8388608 - 2, true, "the longest text of the last buffer"},
      {8388608 - kHead - 3, 8388608 - 3, false, "no room for the line end: sent without it"},
      {8388608, 8388607, false, "too long: truncated to the last buffer, without the line end"},
  };
  for (const Case& c : cases) {
    // Start every case empty, so that the single record checked below belongs to this text and not
    // to the previous one.
    captured.narrow.clear();
    std::string text(c.text, 'a');
    log.OutputA(LogFormat{3}, "%s", text.c_str());
    ASSERT_EQ(captured.narrow.size(), 1u) << c.why;
    const std::string& record = captured.narrow[0];
    EXPECT_EQ(record.size(), c.record) << c.why;
    EXPECT_EQ(record.compare(record.size() - 2, 2, "\r\n") == 0, c.line_end) << c.why;
  }
}

TEST(LogRecord, WideTextGrowsTheBufferToo) {
  ZudLog log;
  Captured captured;
  log.GetCategoryIns("main")->AttachAppender(
      CallAppender::CreateAppender("call", &Captured::Take, &captured));
  // 3000 characters exceed the 2048 of the first narrow buffer. The clock is not fixed here, so
  // the test searches for the text together with its line end instead of comparing the whole
  // record.
  std::wstring text(3000, L'w');
  log.OutputW(LogFormat{0}, L"%ls", text.c_str());
  ASSERT_EQ(captured.wide.size(), 1u);
  EXPECT_NE(captured.wide[0].find(text + L"\r\n"), std::wstring::npos);
}

// vswprintf returns a negative value both when the buffer is too small and when an argument cannot
// be converted. Growing on every negative result would therefore run up to the limit for nothing;
// the expected outcome is one short record without a line end.
TEST(LogRecord, AnArgumentThatCannotBeConvertedStopsTheGrowth) {
  ZudLog log;
  Captured captured;
  log.GetCategoryIns("main")->AttachAppender(
      CallAppender::CreateAppender("call", &Captured::Take, &captured));
  // A GBK byte string is no valid multibyte text in the C locale.
  log.OutputW(LogFormat{2}, L"%s", "\xD6\xD0");
  ASSERT_EQ(captured.wide.size(), 1u);
  // Leaves room for the stamp and the level-2 tag, 20 + 5 = 25 characters, but not for a filled
  // buffer.
  EXPECT_LT(captured.wide[0].size(), 64u);
  EXPECT_EQ(captured.wide[0].find(L"\r\n"), std::wstring::npos);
}

// With the flag set an appender takes its level and higher ones; without it, only the exact level.
// A single level-2 record is offered to all four combinations.
TEST(LogRouting, LevelRuleOfAppenders) {
  ZudLog log;
  Category* category = log.GetCategoryIns("main");
  ScratchFolder folder;
  struct Case {
    int level;
    bool above;
    bool takes;
    const char* why;
  } cases[] = {
      {2, false, true, "exactly its level"},
      {3, true, false, "level 3 and above does not take 2"},
      {1, true, true, "level 1 and above takes 2"},
      {1, false, false, "exactly 1 does not take 2"},
  };
  // Each case writes to its own file, 0.log to 3.log, because the file content is the only
  // evidence of which appender accepted the record.
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    category->AttachAppender(FileAppender::CreateAppender(
        "f", cases[i].level, cases[i].above, folder.File(std::to_string(i) + ".log").c_str(), 0));
  }
  log.OutputA(LogFormat{2}, "w");
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    // ReadFile returns an empty string for a missing file as well, so it does not matter whether a
    // refusing appender created one. The logger is still alive here, so the record must reach the
    // file without waiting for its destruction.
    EXPECT_EQ(!ReadFile(folder.File(std::to_string(i) + ".log")).empty(), cases[i].takes)
        << cases[i].why;
  }
}

// Both levels of the routing run backwards: category B, obtained after A, is served first, and
// within A the later a2 comes before a1.
TEST(LogRouting, LastAttachedCategoryAndAppenderReceiveFirst) {
  ZudLog log;
  std::vector<std::string> order;
  Tagger a1{&order, "A1"}, a2{&order, "A2"}, b1{&order, "B1"};
  Category* a = log.GetCategoryIns("A");
  Category* b = log.GetCategoryIns("B");
  a->AttachAppender(CallAppender::CreateAppender("a1", &Tagger::Take, &a1));
  a->AttachAppender(CallAppender::CreateAppender("a2", &Tagger::Take, &a2));
  b->AttachAppender(CallAppender::CreateAppender("b1", &Tagger::Take, &b1));
  log.OutputA(LogFormat{1}, "x");
  EXPECT_EQ(order, (std::vector<std::string>{"B1", "A2", "A1"}));
}

// An appender that logs a record of its own while handling one; the outer record must still
// reach the appenders after it whole, though both are formatted on the same thread.
struct Relogger {
  // A second logger, whose own category holds no Relogger, so the nested record does not come back
  // here and recurse.
  ZudLog* inner;
  static void Take(const LogRespond* record, void* user) {
    auto* self = static_cast<Relogger*>(user);
    // Kind 1 is narrow text and kind 2 wide text; each is answered in the same width. 3000
    // characters make the inner record outgrow a 2048-byte buffer while the outer one is still
    // being delivered.
    if (record->kind == 1) self->inner->OutputA(LogFormat{1}, "%s", std::string(3000, 'i').c_str());
    if (record->kind == 2)
      self->inner->OutputW(LogFormat{1}, L"%ls", std::wstring(3000, L'i').c_str());
  }
};

TEST(LogRouting, ARecordLoggedFromInsideAnAppenderLeavesTheOuterRecordWhole) {
  ZudLog outer, inner;
  Captured outer_seen, inner_seen;
  Relogger relogger{&inner};
  inner.GetCategoryIns("in")->AttachAppender(
      CallAppender::CreateAppender("in", &Captured::Take, &inner_seen));
  Category* c = outer.GetCategoryIns("out");
  c->AttachAppender(CallAppender::CreateAppender("seen", &Captured::Take, &outer_seen));
  // Must be attached after "seen": the last attached appender runs first, so the nested logging
  // happens before "seen" reads the outer record. In the opposite order the test would prove
  // nothing.
  c->AttachAppender(CallAppender::CreateAppender("relog", &Relogger::Take, &relogger));
  outer.OutputA(LogFormat{1}, "outer %d", 1);
  outer.OutputW(LogFormat{1}, L"outer %d", 2);
  ASSERT_EQ(outer_seen.narrow.size(), 1u);
  ASSERT_EQ(outer_seen.wide.size(), 1u);
  EXPECT_NE(outer_seen.narrow[0].find("outer 1\r\n"), std::string::npos);
  // Neither the outer text nor its stamp and tag contains the letter i, so a single one would have
  // leaked from the inner record.
  EXPECT_EQ(outer_seen.narrow[0].find('i'), std::string::npos);
  EXPECT_NE(outer_seen.wide[0].find(L"outer 2\r\n"), std::wstring::npos);
  EXPECT_EQ(outer_seen.wide[0].find(L'i'), std::wstring::npos);
  ASSERT_EQ(inner_seen.narrow.size(), 1u);
  EXPECT_NE(inner_seen.narrow[0].find(std::string(3000, 'i') + "\r\n"), std::string::npos);
}

// Level 5 is refused for text but passes for binary data, and the appender is set to exactly that
// level. No stamp, tag or line end is added.
TEST(LogRouting, BinaryDataGoesOutUnchanged) {
  ScratchFolder folder;
  ZudLog log;
  log.GetCategoryIns("bin")->AttachAppender(
      FileAppender::CreateAppender("f", 5, false, folder.File("b.log").c_str(), 0));
  const unsigned char bytes[] = {0, 1, 2, 0xFF};
  log.OutputBin(LogFormat{5}, bytes, sizeof(bytes));
  // A null pointer with a length, and a valid pointer with length 0, both write nothing; the file
  // keeps the 4 bytes of the first call.
  log.OutputBin(LogFormat{5}, nullptr, 4);
  log.OutputBin(LogFormat{5}, bytes, 0);
  // The explicit length is needed because the expected data starts with a zero byte, which would
  // otherwise end the string at once.
  EXPECT_EQ(ReadFile(folder.File("b.log")), std::string("\0\1\2\xFF", 4));
}

TEST(LogCategories, NamesAreCaseInsensitiveAndParametersKept) {
  ZudLog log;
  Category* upper = log.GetCategoryIns("NET");
  // GetCategoryIns creates a category on first use and afterwards returns the same object for any
  // spelling of the case.
  EXPECT_EQ(log.GetCategoryIns("Net"), upper);
  EXPECT_TRUE(log.ExsitCategory("net"));
  // Asking does not create: "disk" stays unknown, and its parameter lookup below gives null.
  EXPECT_FALSE(log.ExsitCategory("disk"));
  EXPECT_FALSE(log.ExsitCategory(nullptr));
  EXPECT_EQ(log.GetCategoryIns(nullptr), nullptr);
  upper->SetParameter("k", "1");
  upper->SetParameter("k", "2");
  EXPECT_STREQ(log.GetParameter("net", "k"), "2");
  EXPECT_EQ(log.GetParameter("net", "K"), nullptr) << "keys compare byte by byte";
  EXPECT_EQ(log.GetParameter("disk", "k"), nullptr);
  EXPECT_EQ(log.GetParameter(nullptr, "k"), nullptr);
}

TEST(LogCategories, DefaultLoggerIsOneInstance) {
  EXPECT_NE(ZudLog::GetInstance(), nullptr);
  EXPECT_EQ(ZudLog::GetInstance(), ZudLog::GetInstance());
}

// A configuration file in cfg/log/ under the program folder, removed afterwards.
class LogConfig : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body. The folder is joined to "cfg/log/"
    // without a separator, so it must end with a slash.
    ASSERT_TRUE(DirHelper::GetExeDir(program_));
    // Test name plus process id keeps tests and parallel runs from overwriting each other's
    // configuration.
    name_ = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(getpid()) + ".xml";
    path_ = program_ + "cfg/log/" + name_;
    // Write opens the file with an ofstream, which creates no folders, so the folder has to exist
    // after this step.
    ASSERT_TRUE(FileHelper::CreateDirFile(path_.c_str(), false, nullptr));
  }
  void TearDown() override { unlink(path_.c_str()); }
  // Replaces the earlier content and closes the file before returning, so a test may rewrite its
  // configuration and attach it again.
  void Write(const std::string& xml) { WriteFile(path_, xml); }
  // An appender definition writing into the scratch folder (the drive colon keeps it absolute).
  std::string FileAppenderXml(const char* name, const char* file, const char* extra = "") {
    // The extra text goes into the element as it stands, so it must be well-formed attributes, for
    // example level="error".
    return std::string("<appender name=\"") + name + "\" type=\"file\" path=\"C:" +
           folder_.File(file) + "\" " + extra + "/>";
  }

  // Loggers are locals of the test bodies, so they are gone before this member deletes the folder
  // with their files.
  ScratchFolder folder_;
  std::string program_;
  // The name relative to cfg/log/, as AttachXml expects it; path_ is the full path the test itself
  // writes and unlinks.
  std::string name_;
  std::string path_;
};

// The file defines B before A while the load list says A,B, so the expected order can only come
// from the list. It is served front to back, unlike categories added in code, where the last one
// comes first.
TEST_F(LogConfig, CategoriesReceiveRecordsInTheOrderOfTheLoadList) {
  Write("<log><load>A,B</load>"
        "<category name=\"B\"><appender>fb</appender></category>"
        "<category name=\"A\"><appender>fa</appender><params><path>p</path></params></category>" +
        FileAppenderXml("fa", "a.log") + FileAppenderXml("fb", "b.log") + "</log>");
  ZudLog log;
  ASSERT_TRUE(log.AttachXml(name_.c_str(), nullptr, false));
  EXPECT_STREQ(log.GetParameter("a", "path"), "p");
  std::vector<std::string> order;
  Tagger a{&order, "A"}, b{&order, "B"};
  // The category already exists from the file, so adding a tagger leaves its place in the order
  // unchanged.
  log.GetCategoryIns("A")->AttachAppender(CallAppender::CreateAppender("a", &Tagger::Take, &a));
  log.GetCategoryIns("B")->AttachAppender(CallAppender::CreateAppender("b", &Tagger::Take, &b));
  log.OutputA(LogFormat{1}, "x");
  EXPECT_EQ(order, (std::vector<std::string>{"A", "B"}));
  EXPECT_FALSE(ReadFile(folder_.File("a.log")).empty());
  EXPECT_FALSE(ReadFile(folder_.File("b.log")).empty());
}

TEST_F(LogConfig, AppendersOfACategoryWriteInTheOrderTheFileListsThem) {
  Write("<log><load>A</load><category name=\"A\"><appender>one</appender>"
        "<appender>two</appender></category>" +
        FileAppenderXml("one", "same.log") + FileAppenderXml("two", "same.log", "level=\"error\"") +
        "</log>");
  ZudLog log;
  ASSERT_TRUE(log.AttachXml(name_.c_str(), nullptr, false));
  log.OutputA(LogFormat{3}, "e");
  // Both definitions name one file: one appender, attached once.
  std::string content = ReadFile(folder_.File("same.log"));
  // Stamp, tag and "e" with its line end make 31 bytes; two appenders on the file would have left
  // 62. The stamp has a fixed width, so the real clock does no harm.
  EXPECT_EQ(content.size(), 20 + 8 + 3u);
}

// The debug minimum alone would let the lower levels through, so the missing L0 and L2 show that
// the level attribute decided. Its capital spelling shows that attribute names ignore case.
TEST_F(LogConfig, LevelAttributeWinsOverMinlevel) {
  Write("<log><load>A</load><category name=\"A\"><appender>f</appender></category>" +
        FileAppenderXml("f", "e.log", "LEVEL=\"error\" minlevel=\"debug\"") + "</log>");
  ZudLog log;
  ASSERT_TRUE(log.AttachXml(name_.c_str(), nullptr, false));
  for (int level = 0; level < 4; ++level) log.OutputA(LogFormat{level}, "L%d", level);
  std::string content = ReadFile(folder_.File("e.log"));
  EXPECT_EQ(content.find("L0"), std::string::npos);
  EXPECT_EQ(content.find("L2"), std::string::npos);
  EXPECT_NE(content.find("L3\r\n"), std::string::npos);
}

TEST_F(LogConfig, LaterCategoryDefinitionWinsAndUnknownTypesCreateNothing) {
  // The two definitions differ in the case of both element and name, yet count as the same
  // category. The unknown appender type does not make the attach fail, although the winning
  // category refers to it.
  Write("<log><load>A</load>"
        "<category name=\"A\"><params><v>first</v></params></category>"
        "<Category name=\"a\"><appender>w</appender><params><v>second</v></params></Category>"
        "<appender name=\"w\" type=\"window\"/></log>");
  ZudLog log;
  ASSERT_TRUE(log.AttachXml(name_.c_str(), nullptr, false));
  EXPECT_TRUE(log.ExsitCategory("A"));
  EXPECT_STREQ(log.GetParameter("A", "v"), "second");
}

TEST_F(LogConfig, AnUndefinedNameDropsEveryCategoryUnlessTheFallbackLoads) {
  // Nothing refers to the console appender; it is there because a file without an appender
  // definition is refused outright.
  Write("<log><load>A</load><category name=\"A\"/><appender name=\"x\" type=\"console\"/></log>");
  ZudLog log;
  log.GetCategoryIns("Earlier");
  // The list passed in replaces the one in the file. "Missing" has no definition, so the call
  // fails and clears the logger, including "Earlier", which did not come from this file.
  EXPECT_FALSE(log.AttachXml(name_.c_str(), "A,Missing", false));
  EXPECT_FALSE(log.ExsitCategory("Earlier"));
  EXPECT_FALSE(log.ExsitCategory("A"));

  // With the last argument true, a failing list is followed by a second try with the file's own
  // list, here A.
  EXPECT_TRUE(log.AttachXml(name_.c_str(), "Missing", true));
  EXPECT_TRUE(log.ExsitCategory("A")) << "the file's own load list was used";
}

// These files are turned down before loading starts, so existing categories survive, in contrast
// to an undefined name in the load list. One logger serves all cases, so a category left behind by
// one would show up in the next.
TEST_F(LogConfig, RefusedFilesLeaveTheLoggerAsItWas) {
  ZudLog log;
  log.GetCategoryIns("Kept");
  struct Case {
    std::string xml;
    const char* why;
  } cases[] = {
      {"<log><category name=\"A\"/><appender name=\"x\"/>", "does not parse"},
      {"<!-- nothing -->", "no element"},
      {"<log><category name=\"A\"/><appender name=\"x\"/></log>", "no load list"},
      {"<log><load>A</load><appender name=\"x\"/></log>", "no category definition"},
      {"<log><load>A</load><category name=\"A\"/></log>", "no appender definition"},
  };
  for (const Case& c : cases) {
    Write(c.xml);
    EXPECT_FALSE(log.AttachXml(name_.c_str(), nullptr, false)) << c.why;
    EXPECT_TRUE(log.ExsitCategory("Kept")) << c.why;
    EXPECT_FALSE(log.ExsitCategory("A")) << c.why;
  }
  EXPECT_FALSE(log.AttachXml("C:/etc/passwd", nullptr, false)) << "absolute names are refused";
  EXPECT_FALSE(log.AttachXml("missing.xml", nullptr, false));
  EXPECT_FALSE(log.AttachXml("", nullptr, false)) << "a folder is not a file";
}

TEST_F(LogConfig, ConstructorAttachesAndRelativePathsLieUnderTheLogFolder) {
  // The process id keeps parallel runs apart, since this folder lies in the program's real log
  // folder and not in the scratch folder.
  std::string relative = "cfgtest_" + std::to_string(getpid()) + "/r.log";
  Write("<log><load>A</load><category name=\"A\"><appender>f</appender></category>"
        "<appender name=\"f\" type=\"File\" path=\"\\" + relative + "\" size=\"1\"/></log>");
  {
    // The constructor takes the same arguments as AttachXml. The inner block destroys the logger
    // before the file is read and its folder removed.
    ZudLog log(name_.c_str(), nullptr, false);
    log.OutputA(LogFormat{1}, "relative");
  }
  // The leading backslash in the configured path does not make it absolute: the file is expected
  // below log/ in the program folder.
  std::string written = program_ + "log/" + relative;
  EXPECT_NE(ReadFile(written).find("relative\r\n"), std::string::npos);
  // TearDown removes only the XML file, so the log folder made for this test is deleted here.
  std::system(("rm -rf '" + program_ + "log/cfgtest_" + std::to_string(getpid()) + "'").c_str());
}

}  // namespace
}  // namespace zud_base
