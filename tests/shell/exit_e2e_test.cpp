// The real program ended from outside, as a desktop session that ends (SIGTERM, and SIGHUP right
// after it), Ctrl+C in its terminal (SIGINT) or a closed terminal (SIGHUP, often twice) end it:
// it goes through its own exit, so the log keeps every line of a flood, the settings are saved
// and the user is logged out.
#include <signal.h>
#include <snappy.h>
#include <sys/types.h>

#include <QDirIterator>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "app/quitonsignal.h"
#include "marketservice.h"
#include "programfixture.h"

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

class SignalEndToEnd : public ProgramEndToEnd, public ::testing::WithParamInterface<Ending> {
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
  startAndLogInAsDemo();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(spinUntil([&] { return requested("/stkdata?", "SH600000%2CSH000001"); }, kPatience))
      << "the portfolio's rows";

  // Three refused frames every 10 ms: the log's burst limit holds lines back all the time.
  qint64 sent = 0;
  QTimer flood;
  flood.setInterval(10);
  QObject::connect(&flood, &QTimer::timeout, [&] {
    for (int i = 0; i < 3; ++i) sent += mGateway.sendRawFrame(refusedFrame());
  });
  flood.start();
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

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
