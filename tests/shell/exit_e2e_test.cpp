// The real program ended from outside, as a desktop session that ends (SIGTERM, and SIGHUP right
// after it), Ctrl+C in its terminal (SIGINT) or a closed terminal (SIGHUP, often twice) end it:
// it goes through its own exit, so the log keeps every line of a flood, the settings are saved
// and the user is logged out. Ended by its display's end, the log's end still comes; blocked on
// an output that nobody reads, the exit's bound still ends it.
#include <fcntl.h>
#include <signal.h>
#include <snappy.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <QDate>
#include <QDirIterator>
#include <QFileInfo>
#include <QSettings>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "app/quitonsignal.h"
#include "marketservice.h"
#include "programfixture.h"
#include "settings/logdaybound.h"

namespace {

using shell_e2e::ProgramEndToEnd;
using shell_e2e::spinUntil;
using shell_e2e::WindowBox;

// A frame whose compression claims 64 MiB: refused, one warning line of one kind each.
QByteArray refusedFrame() {
  QByteArray claim("\x80\x80\x80\x20", 4);
  claim += QByteArray(16, '\0');
  return claim;
}
constexpr char kRefusedLine[] = "claims 67108864 bytes (refused";

// Has `gateway` send three refused frames every 10 ms while `flood` runs, their bytes added to
// `sent` when given: the log's burst limit then holds lines back all the time.
void floodWithRefusedFrames(TestGateway& gateway, QTimer* flood, qint64* sent = nullptr) {
  flood->setInterval(10);
  QObject::connect(flood, &QTimer::timeout, [&gateway, sent] {
    for (int i = 0; i < 3; ++i) {
      const qint64 bytes = gateway.sendRawFrame(refusedFrame());
      if (sent) *sent += bytes;
    }
  });
  flood->start();
}

// A frame whose envelope holds a qid and nothing else: it does not parse, and its line is of
// another kind than a refused frame's.
QByteArray envelopeWithOnlyAQid(const QByteArray& qid) {
  const std::string envelope = "\x0A" + std::string(1, char(qid.size())) + qid.toStdString();
  std::string compressed;
  snappy::Compress(envelope.data(), envelope.size(), &compressed);
  return QByteArray::fromStdString(compressed);
}

struct Ending {
  int signal;
  const char* name;
  int then = 0;  // a second signal right after the first, as the system sends them
};

void PrintTo(const Ending& ending, std::ostream* os) { *os << ending.name; }

std::string endingName(const ::testing::TestParamInfo<Ending>& info) { return info.param.name; }

// The program with its log in the daily files, ended from outside.
class ExitEndToEnd : public ProgramEndToEnd {
 protected:
  void SetUp() override {
    ProgramEndToEnd::SetUp();
    if (HasFatalFailure()) return;
    // The log goes to the daily files in log/ of the program folder.
    QFile ini(folder() + QStringLiteral("/zuzavu.ini"));
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write("[ZudLog]\nisOutputLogToFile=1\n");
    ini.close();
    mGateway.market()->accounts().setPortfolio(
        QStringLiteral("demo"), {QStringLiteral("SH600000"), QStringLiteral("SH000001")});
  }

  // Every log file of the program folder, in the order of their days.
  QByteArray clientLog() const {
    QStringList files;
    QDirIterator it(folder() + QStringLiteral("/log"), {QStringLiteral("*.log")}, QDir::Files);
    while (it.hasNext()) files << it.next();
    files.sort();
    QByteArray text;
    for (const QString& path : files) {
      QFile file(path);
      if (file.open(QIODevice::ReadOnly)) text += file.readAll();
    }
    return text;
  }

  // The lines of the log that hold text, and the lines they say were left out beside them.
  qint64 linesAccountedFor(const QByteArray& text) const {
    static const QRegularExpression count(QStringLiteral("\u2026 and ([0-9,]+) more like it"));
    qint64 lines = 0;
    for (const QByteArray& line : clientLog().split('\n')) {
      if (!line.contains(text)) continue;
      ++lines;
      const QRegularExpressionMatch m = count.match(QString::fromUtf8(line));
      if (m.hasMatch()) lines += m.captured(1).remove(QLatin1Char(',')).toLongLong();
    }
    return lines;
  }

  bool loggedOut() const {
    for (const QString& target : mGateway.httpTargets())
      if (target.contains(QStringLiteral("cmd=logout"))) return true;
    return false;
  }

  // Returns true iff a process of the web engine runs as a child of the program.
  bool webEngineRuns() const {
    const QString parent = QString::number(mTerminal->processId());
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
      QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
      if (!stat.open(QIODevice::ReadOnly)) continue;
      // "pid (name) state ppid …"; the name holds no ')' here.
      const QString text = QString::fromUtf8(stat.readAll());
      const int end = text.lastIndexOf(QLatin1Char(')'));
      const QStringList rest = text.mid(end + 2).split(QLatin1Char(' '));
      if (text.contains(QStringLiteral("(QtWebEngine")) && rest.size() > 1 && rest[1] == parent)
        return true;
    }
    return false;
  }

  // The log goes to its files, not to the output the fixture reads: the windows tell the login.
  void startAndLogInAsDemo() {
    startTerminal();
    ASSERT_TRUE(waitForLoginWindow(true));
    typeIntoLogin(QStringLiteral("demo"), QStringLiteral("demo"));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(waitForMainWindow());
    ASSERT_TRUE(waitForLoginWindow(false));
  }

  // Logged in, and the portfolio's rows asked for: the gateway's frames reach a table.
  void startAndAskForThePortfolio() {
    startAndLogInAsDemo();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(spinUntil([&] { return requested("/stkdata?", "SH600000%2CSH000001"); }, kPatience))
        << "the portfolio's rows";
  }
};

class SignalEndToEnd : public ExitEndToEnd, public ::testing::WithParamInterface<Ending> {
 protected:
  void endWith(const Ending& ending) {
    const pid_t pid = pid_t(mTerminal->processId());
    ASSERT_EQ(::kill(pid, ending.signal), 0);
    if (ending.then) ASSERT_EQ(::kill(pid, ending.then), 0);
  }
};

// Logged in, a detail page just opened (which stores the instrument in the history of viewed
// ones) and the gateway flooding it with frames it refuses, the signal comes: the program ends
// with the exit code of its own exit, the user logged out, every refused frame a line of the
// log or counted in one, and the history saved.
TEST_P(SignalEndToEnd, DuringAFloodEndsThroughTheProgramsOwnExit) {
  startAndAskForThePortfolio();
  ASSERT_FALSE(HasFatalFailure());

  // Three refused frames every 10 ms: the log's burst limit holds lines back all the time.
  qint64 sent = 0;
  QTimer flood;
  floodWithRefusedFrames(mGateway, &flood, &sent);
  ASSERT_TRUE(spinUntil([&] { return clientLog().contains("more like it"); }, kPatience))
      << "the flood held back in the log";

  // The first row's detail page, from the keyboard.
  const WindowBox main = mainWindow();
  xdotool({QStringLiteral("mousemove"), QString::number(main.rect.x() + 200),
           QString::number(main.rect.y() + 109), QStringLiteral("click"), QStringLiteral("1")});
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  ASSERT_TRUE(spinUntil([&] { return requested("/quote/min?", "obj=SH600000"); }, kPatience))
      << "the detail page of SH600000";

  // Once the program has taken the last refused frame, the signal.
  flood.stop();
  ASSERT_GT(sent, 0);
  ASSERT_EQ(mGateway.sendRawFrame(envelopeWithOnlyAQid("after-the-flood")), 1);
  ASSERT_TRUE(
      spinUntil([&] { return clientLog().contains("qid: \"after-the-flood\""); }, kPatience));
  endWith(GetParam());

  EXPECT_EQ(waitForExit(), 0) << "ended as by its own exit";
  EXPECT_TRUE(loggedOut());
  EXPECT_EQ(linesAccountedFor(kRefusedLine), sent) << "refused frames written or counted";
  // Two signals sent together are taken lowest number first: either may be the one named.
  const QByteArray log = clientLog();
  EXPECT_TRUE(log.contains("Quitting on " + QuitOnSignal::nameOf(GetParam().signal).toUtf8()) ||
              (GetParam().then &&
               log.contains("Quitting on " + QuitOnSignal::nameOf(GetParam().then).toUtf8())));
  const QSettings settings(home() + QStringLiteral("/Zud Ltd./QYOX3.conf"), QSettings::IniFormat);
  const QString history = settings.value(QStringLiteral("history/list")).toString();
  EXPECT_TRUE(history.contains(QStringLiteral("SH600000")))
      << "the history of viewed instruments: " << history.toStdString();
}

// The gateway takes connections and answers nothing: the logout request gets no reply, and the
// program ends without one, as at the system's close.
TEST_P(SignalEndToEnd, WithAGatewayThatAnswersNothingEndsWithoutTheLogoutsReply) {
  startAndLogInAsDemo();
  ASSERT_FALSE(HasFatalFailure());

  mGateway.setFault(TestGateway::Refuse);
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, mGateway.port()));
  QByteArray received;
  QObject::connect(&silent, &QTcpServer::newConnection, [&] {
    while (QTcpSocket* socket = silent.nextPendingConnection())
      QObject::connect(socket, &QTcpSocket::readyRead,
                       [&received, socket] { received += socket->readAll(); });
  });
  endWith(GetParam());
  EXPECT_EQ(waitForExit(), 0);
  EXPECT_TRUE(spinUntil([&] { return received.contains("cmd=logout"); }, kPatience))
      << "the logout asked for";
}

// Logged in, the login window of an account switch over the main window, holding the program's
// input: the signal still logs the user out and ends the program.
TEST_P(SignalEndToEnd, DuringAnAccountSwitchLogsOutAndEnds) {
  startAndLogInAsDemo();
  ASSERT_FALSE(HasFatalFailure());
  showAccountSwitch();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(waitForLoginWindow(true));
  ASSERT_FALSE(mainWindow().id.isEmpty());
  endWith(GetParam());
  EXPECT_EQ(waitForExit(), 0);
  EXPECT_TRUE(loggedOut());
}

// Logged in, the exit question over the main window, modal: the signal ends the program without
// an answer, and logs the user out.
TEST_P(SignalEndToEnd, WhileTheExitQuestionIsAskedLogsOutAndEnds) {
  startAndLogInAsDemo();
  ASSERT_FALSE(HasFatalFailure());
  // The close button, right in the tool bar, once the tool bar is drawn there.
  const WindowBox main = mainWindow();
  const QPoint close(main.rect.x() + main.rect.width() - 15, main.rect.y() + 17);
  ASSERT_TRUE(spinUntil(
      [&] { return shell_e2e::grabScreen().pixelColor(close) != QColor(Qt::black); }, kPatience));
  const int windows = visibleWindows().size();
  xdotool({QStringLiteral("mousemove"), QString::number(close.x()), QString::number(close.y()),
           QStringLiteral("click"), QStringLiteral("1")});
  ASSERT_TRUE(spinUntil([&] { return visibleWindows().size() > windows; }, kPatience))
      << "the exit question";
  endWith(GetParam());
  EXPECT_EQ(waitForExit(), 0);
  EXPECT_TRUE(loggedOut());
}

// Logged out, only the login window shown: the signal ends the program as the login window's
// close does.
TEST_P(SignalEndToEnd, LoggedOutEndsAsTheLoginWindowsClose) {
  startTerminal();
  ASSERT_TRUE(waitForLoginWindow(true));
  endWith(GetParam());
  EXPECT_EQ(waitForExit(), 0);
  EXPECT_FALSE(loggedOut()) << "nobody was logged in";
}

// The QQ sign-in's page starts the web engine inside the program, after the program's own start:
// the signal still reaches the program's exit.
TEST_P(SignalEndToEnd, AfterTheWebEngineStartedEndsThroughTheProgramsOwnExit) {
  startTerminal();
  ASSERT_TRUE(waitForLoginWindow(true));
  ASSERT_TRUE(spinUntil([&] { return mainButtonInk() > 0; }, kPatience))
      << "the login window drawn";
  // "QQ" under "其它登录方式：".
  clickLogin(430, 322);
  ASSERT_TRUE(spinUntil([&] { return webEngineRuns(); }, kPatience));
  ASSERT_TRUE(waitForMainWindow()) << "signed in through the page";
  endWith(GetParam());
  EXPECT_EQ(waitForExit(), 0);
  EXPECT_TRUE(loggedOut());
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalEndToEnd,
                         ::testing::Values(Ending{SIGTERM, "SIGTERM"}, Ending{SIGINT, "SIGINT"},
                                           Ending{SIGHUP, "SIGHUP"},
                                           Ending{SIGTERM, "SIGTERM_then_SIGHUP", SIGHUP},
                                           Ending{SIGHUP, "SIGHUP_twice", SIGHUP}),
                         endingName);

// The day's file at its bound or with room, as an earlier run of the day left it.
struct Day {
  bool full;
  const char* name;
};

void PrintTo(const Day& day, std::ostream* os) { *os << day.name; }

std::string dayName(const ::testing::TestParamInfo<Day>& info) { return info.param.name; }

// The terminal on a display server of the test's own, which the test ends.
class DisplayEndToEnd : public ExitEndToEnd, public ::testing::WithParamInterface<Day> {
 protected:
  void SetUp() override {
    mSavedDisplay = qgetenv("DISPLAY");
    ExitEndToEnd::SetUp();
    if (HasFatalFailure()) return;
    // The server says its display's number on its standard output once it takes connections.
    mDisplay.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("1600x1000x24"),
                    QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QByteArray number;
    ASSERT_TRUE(spinUntil(
        [&] {
          number += mDisplay.readAllStandardOutput();
          return number.contains('\n');
        },
        kPatience))
        << "the display server's number";
    // The terminal, xdotool and the screen grabs all go to it.
    qputenv("DISPLAY", ":" + number.trimmed());
  }

  void TearDown() override {
    ExitEndToEnd::TearDown();
    qputenv("DISPLAY", mSavedDisplay);
    if (mDisplay.state() != QProcess::NotRunning) {
      mDisplay.kill();
      mDisplay.waitForFinished(10000);
    }
  }

  QString todaysFile() const {
    return folder() + QStringLiteral("/log/") + mDay.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(".log");
  }

  // The last lines of the day's file, without reading all of its 64 MiB.
  QByteArray dayTail() const {
    QFile file(todaysFile());
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    file.seek(qMax<qint64>(0, file.size() - (64 << 10)));
    return file.readAll();
  }

  const QDate mDay = QDate::currentDate();  // when the test began
  QProcess mDisplay;
  QByteArray mSavedDisplay;
};

// Logged in, a peer's error flood held back in the log and the display server gone: Qt ends the
// program with exit(1) from inside its event loop, and the log's end still comes. A day with room
// gets every refused frame written or counted; a full day gets the count of what it left out.
TEST_P(DisplayEndToEnd, TheDisplaysEndWritesTheLogsEnd) {
  const bool full = GetParam().full;
  if (full) {
    // A little room under the day's bound for the run's first lines.
    ASSERT_TRUE(QDir().mkpath(folder() + QStringLiteral("/log")));
    QFile file(todaysFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray line = QByteArray(1022, 'e') + "\r\n";
    for (qint64 size = 0;
         size + line.size() <= LogDayBound::kDayBytes - LogDayBound::kDayReserve - (4 << 10);
         size += line.size())
      ASSERT_EQ(file.write(line), line.size());
  }
  startAndAskForThePortfolio();
  ASSERT_FALSE(HasFatalFailure());

  qint64 sent = 0;
  QTimer flood;
  floodWithRefusedFrames(mGateway, &flood, &sent);
  if (full) {
    ASSERT_TRUE(
        spinUntil([&] { return dayTail().contains(" is full (64 MiB)") && sent > 300; }, kPatience))
        << "the day full under the flood";
  } else {
    ASSERT_TRUE(spinUntil([&] { return clientLog().contains("more like it"); }, kPatience))
        << "the flood held back in the log";
    // Then a burst of another kind: its first ten lines are written at once, the rest held back
    // for a second, and the display goes as soon as the ten are there.
    flood.stop();
    for (int i = 0; i < 30; ++i)
      ASSERT_EQ(mGateway.sendRawFrame(envelopeWithOnlyAQid("held-" + QByteArray::number(i))), 1);
    ASSERT_TRUE(spinUntil([&] { return clientLog().count("qid: \"held-") >= 10; }, kPatience));
  }
  mDisplay.kill();
  EXPECT_EQ(waitForExit(), 1) << "Qt's exit when its display connection breaks";
  flood.stop();

  if (QDate::currentDate() != mDay) GTEST_SKIP() << "the run crossed midnight, into a new day";
  if (full) {
    const QByteArray tail = dayTail();
    const QList<QByteArray> lines = tail.trimmed().split('\n');
    EXPECT_LE(QFileInfo(todaysFile()).size(), LogDayBound::kDayBytes);
    EXPECT_TRUE(lines.last().contains(") Warning: The log of ") &&
                lines.last().contains(" left out ") &&
                lines.last().contains(" past its 64 MiB. File:() Line:(0)"))
        << tail.right(1000).constData();
  } else {
    EXPECT_EQ(linesAccountedFor(kRefusedLine), sent) << "refused frames written or counted";
    EXPECT_EQ(linesAccountedFor("qid: \"held-"), 30) << "the burst written or counted";
  }
}

INSTANTIATE_TEST_SUITE_P(Days, DisplayEndToEnd,
                         ::testing::Values(Day{false, "WithRoom"}, Day{true, "AtItsBound"}),
                         dayName);

// Standard output and error one pipe, into a reader that stops reading under a peer's flood: the
// log's writer blocks on the pipe, and so would the exit bound's notice on standard error.
class StalledOutputEndToEnd : public ProgramEndToEnd {
 protected:
  void SetUp() override {
    ProgramEndToEnd::SetUp();
    if (HasFatalFailure()) return;
    mGateway.market()->accounts().setPortfolio(
        QStringLiteral("demo"), {QStringLiteral("SH600000"), QStringLiteral("SH000001")});
  }

  void TearDown() override {
    ProgramEndToEnd::TearDown();
    mReading.reset();
    if (mReader >= 0) ::close(mReader);
    if (mWriter >= 0) ::close(mWriter);
  }

  // Starts the terminal with its standard output and error into a pipe that the test reads.
  void startIntoPipe() {
    const QString pipe = mRoot.path() + QStringLiteral("/output");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    mReader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(mReader, 0);
    mReading.reset(new QSocketNotifier(mReader, QSocketNotifier::Read));
    QObject::connect(mReading.get(), &QSocketNotifier::activated, [this] {
      char bytes[4096];
      ssize_t n;
      while ((n = ::read(mReader, bytes, sizeof bytes)) > 0) mRead.append(bytes, int(n));
    });
    mTerminal = std::make_unique<QProcess>();
    mTerminal->setProcessEnvironment(programEnvironment());
    mTerminal->setProcessChannelMode(QProcess::MergedChannels);
    mTerminal->setStandardOutputFile(pipe);
    mTerminal->start(folder() + QStringLiteral("/QZud3"), QStringList());
    ASSERT_TRUE(mTerminal->waitForStarted(10000));
    // A writer of the test's own, to fill the pipe once the reader stops.
    mWriter = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(mWriter, 0);
  }

  // The reader stops, and the pipe is filled: the terminal's next write blocks.
  void stallThePipe() {
    mReading->setEnabled(false);
    const QByteArray block(4096, 'x');
    while (::write(mWriter, block.constData(), size_t(block.size())) > 0) {
    }
  }

  // Returns true iff a thread of the terminal is inside a write to standard output or error.
  bool writesToAStalledPipe() const {
    const QString tasks = QStringLiteral("/proc/%1/task").arg(mTerminal->processId());
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      QFile syscall(tasks + QLatin1Char('/') + task + QStringLiteral("/syscall"));
      if (!syscall.open(QIODevice::ReadOnly)) continue;
      // "<number> <first argument> …": write(2) is 1 on x86-64.
      const QList<QByteArray> fields = syscall.readAll().split(' ');
      if (fields.size() > 1 && fields[0] == "1" && (fields[1] == "0x1" || fields[1] == "0x2"))
        return true;
    }
    return false;
  }

  int mReader = -1;
  int mWriter = -1;
  std::unique_ptr<QSocketNotifier> mReading;
  QByteArray mRead;  // what the terminal wrote before the reader stopped
};

// SIGTERM with the terminal blocked on its output: its own exit cannot run, and the exit bound
// ends it by the signal's default action once the bound has passed.
TEST_F(StalledOutputEndToEnd, TheExitBoundEndsTheProgramWhateverItsStandardErrorDoes) {
  startIntoPipe();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(waitForLoginWindow(true));
  typeIntoLogin(QStringLiteral("demo"), QStringLiteral("demo"));
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  ASSERT_TRUE(waitForMainWindow());
  ASSERT_TRUE(spinUntil([&] { return requested("/stkdata?", "SH600000%2CSH000001"); }, kPatience))
      << "the portfolio's rows";

  QTimer flood;
  floodWithRefusedFrames(mGateway, &flood);
  ASSERT_TRUE(spinUntil([&] { return mRead.contains("more like it"); }, kPatience))
      << "the flood in the terminal's output";
  stallThePipe();
  ASSERT_TRUE(spinUntil([&] { return writesToAStalledPipe(); }, kPatience))
      << "the terminal blocked on its output";

  ASSERT_EQ(::kill(pid_t(mTerminal->processId()), SIGTERM), 0);
  EXPECT_TRUE(spinUntil([&] { return mTerminal->state() == QProcess::NotRunning; },
                        QuitOnSignal::kExitBoundSeconds * 1000 + kPatience))
      << "still there past the exit bound";
  flood.stop();
  EXPECT_EQ(mTerminal->exitStatus(), QProcess::CrashExit);
  EXPECT_EQ(mTerminal->exitCode(), SIGTERM) << "ended by the signal's default action";
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
