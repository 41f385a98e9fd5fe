/*
 * Tests the file, console and window appenders of the logger by writing records through a real
 * ZudLog and checking what comes out. File tests work in a scratch folder and read the files back;
 * one of them runs this same program again as a second writer. Inner scopes matter throughout: a
 * log that goes out of scope releases its appenders, and several checks depend on that having
 * happened. Tests that compare whole text records hold a FixedStamp, so the time in them is known.
 */
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "compat/cwnd.h"
#include "compat/message_window.h"
#include "compat/shared_file.h"
#include "foundation/dir_helper.h"
#include "foundation/file_helper.h"
#include "foundation/text.h"
#include "gtest/gtest.h"
#include "log/console_appender.h"
#include "log/file_appender.h"
#include "log/wnd_appender.h"
#include "log/zud_log.h"
#include "log_test_util.h"

namespace zud_base {
namespace {

using testing_log::FileExists;
using testing_log::ReadFile;
using testing_log::ScratchFolder;
using testing_log::WriteFile;

// A logger with one category "c" holding `appender`, for writing through appenders.
struct OneCategory {
  // log is declared below but is constructed before this body runs. The category holds the
  // appender, so it is released when the struct goes away.
  explicit OneCategory(Appender* appender) { log.GetCategoryIns("c")->AttachAppender(appender); }
  ZudLog log;
};

// Binary output carries no stamp or line end, so the file grows by exactly count bytes.
void WriteBytes(ZudLog& log, int level, size_t count) {
  std::string bytes(count, 'b');
  log.OutputBin(LogFormat{level}, reinterpret_cast<const unsigned char*>(bytes.data()), count);
}

TEST(FileAppender, RollsOverIntoLastFileBeforeTheWriteThatFindsTheLimit) {
  ScratchFolder folder;
  OneCategory sink(FileAppender::CreateAppender("f", 0, true, folder.File("a.log").c_str(), 0));
  // The size is checked before each write: the second write finds 1000 bytes and brings the file
  // to 2000, the third finds 2000, moves them to the last file and starts afresh.
  for (int i = 0; i < 3; ++i) WriteBytes(sink.log, 0, 1000);  // limit 0 means 1024 bytes
  EXPECT_EQ(ReadFile(folder.File("a_last.log")).size(), 2000u);
  EXPECT_EQ(ReadFile(folder.File("a.log")).size(), 1000u);
}

TEST(FileAppender, RolloverReplacesAnEarlierLastFileAndNamesWithoutDotGetTheTagAppended) {
  ScratchFolder folder;
  WriteFile(folder.File("a_last.log"), "old");
  WriteFile(folder.File("plain"), std::string(2000, 'p'));
  OneCategory dotted(FileAppender::CreateAppender("f", 0, true, folder.File("a.log").c_str(), 0));
  OneCategory plain(FileAppender::CreateAppender("p", 0, true, folder.File("plain").c_str(), 0));
  // Goes beyond 1024 in one write, which is allowed since the file was empty before it. The 10
  // bytes that follow then trigger the rollover and replace the old last file.
  WriteBytes(dotted.log, 0, 1100);
  WriteBytes(dotted.log, 0, 10);
  // The 2000 bytes already in the file count towards the limit, so the very first write rolls
  // over.
  WriteBytes(plain.log, 0, 10);
  EXPECT_EQ(ReadFile(folder.File("a_last.log")), std::string(1100, 'b'));
  EXPECT_EQ(ReadFile(folder.File("plain_last")), std::string(2000, 'p'));
  EXPECT_EQ(ReadFile(folder.File("plain")), std::string(10, 'b'));
}

TEST(FileAppender, OnePathOneAppenderWhateverTheLaterArguments) {
  ScratchFolder folder;
  std::string path = folder.File("same.log");
  Appender* first = FileAppender::CreateAppender("one", 3, false, path.c_str(), 0);
  // Spells the same file in another way and asks for a different level and flag; the check below
  // shows that the first call's settings stay in force.
  Appender* second = FileAppender::CreateAppender("two", 0, true, (folder.path() + "/./x/../same.log").c_str(), 0);
  EXPECT_EQ(first, second) << "the normalised full path is the key";
  OneCategory sink(first);
  sink.log.OutputA(LogFormat{1}, "level 1 is not level 3");
  EXPECT_TRUE(ReadFile(path).empty());
}

TEST(FileAppender, RelativePathsLandBesideTheProgramInFoldersCreatedOnDemand) {
  std::string program;
  ASSERT_TRUE(DirHelper::GetExeDir(program));
  // The process id keeps test runs going on at the same time out of each other's folders.
  std::string top = "reltest_" + std::to_string(getpid());
  {
    OneCategory sink(FileAppender::CreateAppender("r", 0, true, (top + "/sub/r.log").c_str(), 0));
    sink.log.OutputA(LogFormat{0}, "here");
  }
  EXPECT_NE(ReadFile(program + top + "/sub/r.log").find("here\r\n"), std::string::npos);
  std::system(("rm -rf '" + program + top + "'").c_str());
}

// GBK "03.05 09:07:02.045 | 信息 - " + text + CR LF, a level-1 record at the fixed stamp.
std::string NarrowRecord(const std::string& text) {
  return "03.05 09:07:02.045 | \xD0\xC5\xCF\xA2 - " + text + "\r\n";
}

// Two bytes per unit, low byte first, of BMP-only wide text.
std::string Utf16Le(const std::wstring& wide) {
  // U+6587, for instance, becomes the bytes 87 65. Only the low 16 bits of a wchar_t are used,
  // hence the limit to the BMP.
  std::string bytes;
  for (wchar_t c : wide) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>((c >> 8) & 0xFF);
  }
  return bytes;
}

TEST(FileAppender, TextIsWrittenInTheFilesEncoding) {
  testing_log::FixedStamp stamp;
  ScratchFolder folder;
  // The byte order marks must be in place before the appenders are created, since they tell the
  // appender which encoding the file has; a.log has none and is treated as ANSI.
  WriteFile(folder.File("le.log"), "\xFF\xFE");
  WriteFile(folder.File("u8.log"), "\xEF\xBB\xBF");
  ZudLog log;
  Category* category = log.GetCategoryIns("c");
  // All three files hang on one category, so each output call below reaches every encoding.
  for (const char* name : {"le.log", "u8.log", "a.log"}) {
    category->AttachAppender(
        FileAppender::CreateAppender(name, 0, true, folder.File(name).c_str(), 0));
  }
  log.OutputA(LogFormat{1}, "%s", "\xD6\xD0");  // 中 in GBK
  log.OutputW(LogFormat{1}, L"%ls", L"\u6587");   // 文
  // The wide record has blanks where the narrow one names the level.
  const std::wstring wide_record = L"03.05 09:07:02.045 |      \u6587\r\n";
  // UTF-16 files take narrow records converted and wide ones unit by unit; a UTF-8 file takes
  // narrow bytes unchanged and wide units as they are; an ANSI file gets GBK for both.
  EXPECT_EQ(ReadFile(folder.File("le.log")),
            "\xFF\xFE" + Utf16Le(text::AnsiToUtf(NarrowRecord("\xD6\xD0"))) + Utf16Le(wide_record));
  EXPECT_EQ(ReadFile(folder.File("u8.log")),
            "\xEF\xBB\xBF" + NarrowRecord("\xD6\xD0") + Utf16Le(wide_record));
  EXPECT_EQ(ReadFile(folder.File("a.log")),
            NarrowRecord("\xD6\xD0") + "03.05 09:07:02.045 |      \xCE\xC4\r\n");
}

// The helper process: holds a log file open as a second, separately started writer until the
// parent closes the release pipe. Skipped in normal runs.
TEST(FileAppenderHelper, HoldFile) {
  const char* path = std::getenv("ZUD_LOG_HOLD_FILE");
  const char* ready = std::getenv("ZUD_LOG_HOLD_READY_FD");
  const char* release = std::getenv("ZUD_LOG_HOLD_RELEASE_FD");
  if (!path || !ready || !release) GTEST_SKIP() << "runs only as the helper of another test";
  OneCategory sink(FileAppender::CreateAppender("held", 0, true, path, 0));
  sink.log.OutputA(LogFormat{1}, "helper");
  char c = 'r';
  // Sent only after a record was written, so the parent goes on when the file is certainly open
  // here.
  ASSERT_EQ(write(std::atoi(ready), &c, 1), 1);
  // Blocks until every write end of the pipe is closed; read then returns 0 and the test ends,
  // releasing the file.
  while (read(std::atoi(release), &c, 1) > 0) {
  }
}

TEST(FileAppender, AnotherProcessWritingTheFileSendsThisOneToTheNextFreeName) {
  ScratchFolder folder;
  std::string path = folder.File("shared.log");
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child replaces itself through exec and so starts with an appender registry of its own, not
  // a copy of the parent's.
  if (child == 0) {
    close(ready[0]);
    // If the child kept this write end, its own read on the pipe would never see the end.
    close(release[1]);
    setenv("ZUD_LOG_HOLD_FILE", path.c_str(), 1);
    setenv("ZUD_LOG_HOLD_READY_FD", std::to_string(ready[1]).c_str(), 1);
    setenv("ZUD_LOG_HOLD_RELEASE_FD", std::to_string(release[0]).c_str(), 1);
    // Hides the helper's test output from that of the main run.
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    execl("/proc/self/exe", "base_tests", "--gtest_filter=FileAppenderHelper.HoldFile",
          static_cast<char*>(nullptr));
    // Reached only when exec failed; _exit leaves without running the parent's cleanup in the
    // child.
    _exit(127);
  }
  // With the parent's copy closed, a child that dies early makes the read below return 0 instead
  // of hanging.
  close(ready[1]);
  close(release[0]);
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1) << "the helper process did not start";
  {
    OneCategory sink(FileAppender::CreateAppender("mine", 0, true, path.c_str(), 0));
    sink.log.OutputA(LogFormat{1}, "parent");
  }
  // Must come before waitpid: the helper ends only once this pipe closes, so the other order would
  // wait forever.
  close(release[1]);
  int status = 0;
  waitpid(child, &status, 0);
  close(ready[0]);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(ReadFile(path).find("helper\r\n"), std::string::npos);
  EXPECT_EQ(ReadFile(path).find("parent"), std::string::npos);
  // The parent's record lands in the file with 001 added to its name, while the shared file holds
  // only the helper's.
  EXPECT_NE(ReadFile(folder.File("shared_001.log")).find("parent\r\n"), std::string::npos);
}

TEST(FileAppender, ClosedAppendersLeaveTheRegistry) {
  ScratchFolder folder;
  std::string path = folder.File("again.log");
  {
    OneCategory sink(FileAppender::CreateAppender("a", 0, true, path.c_str(), 0));
    sink.log.OutputA(LogFormat{1}, "first");
  }
  {
    // Had the closed appender stayed registered, this would write through a closed handle.
    OneCategory sink(FileAppender::CreateAppender("b", 0, true, path.c_str(), 0));
    sink.log.OutputA(LogFormat{1}, "second");
  }
  std::string content = ReadFile(path);
  EXPECT_NE(content.find("first"), std::string::npos);
  EXPECT_NE(content.find("second"), std::string::npos);
  // A numbered file would mean that the first appender still held the path when the second one
  // opened it.
  EXPECT_FALSE(FileExists(folder.File("again_001.log")));
}

TEST(FileAppender, LivesUntilTheLastCategoryHoldingItIsGone) {
  ScratchFolder folder;
  std::string path = folder.File("kept.log");
  // Lives outside the inner scope so that it outlasts the first log, which shares its appender.
  auto second = std::make_unique<ZudLog>();
  {
    ZudLog first;
    Appender* shared = FileAppender::CreateAppender("s", 0, true, path.c_str(), 0);
    first.GetCategoryIns("a")->AttachAppender(shared);
    first.GetCategoryIns("a")->AttachAppender(shared);  // held once per category
    second->GetCategoryIns("b")->AttachAppender(
        FileAppender::CreateAppender("s", 0, true, path.c_str(), 0));
  }
  // The first log is gone by now; this record arrives only if its end did not close the shared
  // appender.
  second->OutputA(LogFormat{1}, "still open");
  // Drops the last holder, which must close the file before the checks below.
  second.reset();
  EXPECT_NE(ReadFile(path).find("still open\r\n"), std::string::npos);
  // The appender closed with its last holder: the file is free for a new writer.
  int fd = OpenFileDenyWrite(path);
  EXPECT_GE(fd, 0);
  if (fd >= 0) close(fd);
}

// Sends standard output to a file for the life of the object.
class StdoutToFile {
 public:
  explicit StdoutToFile(const std::string& path) {
    // Flushes text still buffered for the real output, which would otherwise end up in the file.
    fflush(stdout);
    // Keeps a second descriptor for the original output, which the destructor puts back.
    saved_ = dup(STDOUT_FILENO);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, STDOUT_FILENO);
    close(fd);
  }
  ~StdoutToFile() {
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }

 private:
  int saved_;
};

TEST(ConsoleAppender, WarnsOnceThenWritesTextsAsUtf8) {
  testing_log::FixedStamp stamp;
  ScratchFolder folder;
  std::string out = folder.File("console.txt");
  std::string long_text(2500, 'c');
  {
    StdoutToFile redirect(out);
    // Declared after redirect and so destroyed before it, while standard output still leads to the
    // file.
    OneCategory sink(ConsoleAppender::CreateAppender("con", 0, true));
    sink.log.OutputA(LogFormat{1}, "%s", long_text.c_str());
    sink.log.OutputA(LogFormat{1}, "%s", "\xD6\xD0");
    sink.log.OutputW(LogFormat{1}, L"%ls", L"\u6587");
  }
  // Three records but a single warning line. The GBK bytes D6 D0 come out as UTF-8, and the
  // 2500-character text arrives uncut.
  EXPECT_EQ(ReadFile(out), "***请勿关闭控制台，否则将会退出进程！***\n"
                           "03.05 09:07:02.045 | 信息 - " + long_text + "\r\n"
                           "03.05 09:07:02.045 | 信息 - 中\r\n"
                           "03.05 09:07:02.045 |      文\r\n");
}

// A window on this thread that collects what its appender queued.
class LogWindow : public CWnd {
 public:
  static constexpr unsigned int kMessage = 0x0400 + 7;
  std::vector<std::string> narrow;
  std::vector<std::wstring> wide;
  int empty_takes = 0;

 protected:
  void WindowProc(unsigned int message, WPARAM wparam, LPARAM lparam) override {
    if (message != kMessage) return;
    // The message carries no text itself: its two parameters identify the record, which is fetched
    // from the appender here.
    MsgInfo* info = WndAppender::GetMsgInfo(static_cast<unsigned int>(wparam), lparam);
    // Null means that the record can no longer be had, for instance because its appender is gone;
    // the count lets a test check for it.
    if (!info) {
      ++empty_takes;
      return;
    }
    if (info->kind == 1) narrow.emplace_back(static_cast<char*>(info->text));
    if (info->kind == 2) wide.emplace_back(static_cast<wchar_t*>(info->text));
    // The texts were copied into the vectors above, so the record can be released here.
    FreeMsgInfo(info);
  }
};

TEST(WndAppender, RecordsArriveInOrderWhenTheOwnerPumps) {
  LogWindow window;
  ASSERT_TRUE(window.CreateMessageWindow());
  ZudLog log;
  log.GetCategoryIns("w")->AttachAppender(
      WndAppender::CreateAppender("w", window.GetSafeHwnd(), LogWindow::kMessage));
  log.OutputA(LogFormat{0}, "one");
  log.OutputW(LogFormat{3}, L"two");
  EXPECT_TRUE(window.narrow.empty()) << "nothing arrives before the pump";
  // One message per record, two in all, handled on this thread during the call.
  EXPECT_EQ(PumpWindowMessages(0), 2);
  ASSERT_EQ(window.narrow.size(), 1u);
  ASSERT_EQ(window.wide.size(), 1u);
  EXPECT_NE(window.narrow[0].find("one\r\n"), std::string::npos);
  EXPECT_NE(window.wide[0].find(L"two\r\n"), std::wstring::npos);
}

TEST(WndAppender, UnknownOrDeadAppendersGiveNoRecord) {
  // No appender has the identity 12345, so the lookup must give null and not follow the number as
  // a pointer.
  EXPECT_EQ(WndAppender::GetMsgInfo(0, 12345), nullptr);
  LogWindow window;
  ASSERT_TRUE(window.CreateMessageWindow());
  {
    ZudLog log;
    log.GetCategoryIns("w")->AttachAppender(
        WndAppender::CreateAppender("w", window.GetSafeHwnd(), LogWindow::kMessage));
    log.OutputA(LogFormat{1}, "queued, then its appender dies");
  }
  // The message itself outlives the appender and is still delivered, but the fetch in WindowProc
  // then finds nothing.
  EXPECT_EQ(PumpWindowMessages(0), 1);
  EXPECT_TRUE(window.narrow.empty());
  EXPECT_EQ(window.empty_takes, 1);
}

TEST(WndAppender, ADestroyedWindowQueuesNothing) {
  LogWindow window;
  ASSERT_TRUE(window.CreateMessageWindow());
  // Taken while the window exists; the appender keeps this handle after the window is destroyed.
  HWND handle = window.GetSafeHwnd();
  ZudLog log;
  Appender* appender = WndAppender::CreateAppender("w", handle, LogWindow::kMessage);
  log.GetCategoryIns("w")->AttachAppender(appender);
  window.DestroyWindow();
  log.OutputA(LogFormat{1}, "lost");
  // The appender is still alive here, so null shows that the record was never queued, unlike the
  // case above where the appender had died.
  EXPECT_EQ(WndAppender::GetMsgInfo(0, reinterpret_cast<long>(appender)), nullptr);
}

}  // namespace
}  // namespace zud_base
