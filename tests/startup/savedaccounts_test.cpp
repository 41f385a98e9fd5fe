// The saved accounts against a private session bus: without a Secret Service they stay in the
// owner-only settings file; with gnome-keyring running (unlocked by a test password) the file
// keeps only a marker, a list saved the old way is moved out of it, and the list reads back.
#include "settings/savedaccounts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "settings/ownersettings.h"

namespace {

// Service replies and signals arrive through the event loop, so waiting has to keep processing
// events. The condition is evaluated once more at the end, so one met during the last pass still
// counts as success.
bool spinUntil(const std::function<bool()>& done, int timeoutMs = 30000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < timeoutMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

// Obviously fake digests; what must never stay in the settings file.
const QString kDigest = QStringLiteral("0123456789abcdef0123456789abcdef");
// Differs from the first digest so that a replaced list can be told from the one before it;
// TearDown searches the log for both.
const QString kOtherDigest = QStringLiteral("fedcba9876543210fedcba9876543210");

// The tests compare this text as a whole, so the saved accounts must hand a list back exactly as
// it was stored. The two-argument arg() fills both places in one pass, so a percent sign in the
// name is not taken for a placeholder.
QString listOf(const QString& name, const QString& digest) {
  return QStringLiteral(
             "[{\"userName\":\"%1\",\"password\":\"%2\",\"isMd5\":true,"
             "\"saveUser\":true,\"autoLogin\":false,\"timestamp\":1}]")
      .arg(name, digest);
}

// Every log line of the run: none may carry a saved digest.
QStringList gLog;

// An installed handler replaces Qt's own output, so each line is also printed to keep it visible
// in the test run.
void recordMessage(QtMsgType, const QMessageLogContext&, const QString& text) {
  gLog.append(text);
  fprintf(stderr, "%s\n", qPrintable(text));
}

// The folders and the bus last for the whole suite, and a keyring once started runs on until a
// test or the suite's end stops it. Only the settings file and the log are reset for each test, so
// the keyring may still hold a list from an earlier one.
class SavedAccountsTest : public ::testing::Test {
 protected:
  // One private bus for the process: the session bus connection is made once per process.
  static void SetUpTestSuite() {
    sRoot = new QTemporaryDir;
    ASSERT_TRUE(sRoot->isValid());
    // These are set before anything asks for a settings path and before the daemons start, since
    // child processes inherit them. That keeps the user's own settings and keyring out of the run.
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
      const QString folder = sRoot->path() + QLatin1Char('/') + QLatin1String(name);
      ASSERT_TRUE(QDir().mkpath(folder));
      ASSERT_TRUE(QFile::setPermissions(
          folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
      qputenv(name, QFile::encodeName(folder));
    }
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    ASSERT_FALSE(daemon.isEmpty()) << "dbus-daemon is not installed";
    sBus = new QProcess;
    // With --nofork the daemon stays the process held in sBus, so killing that ends the bus.
    // --print-address=1 writes the address to standard output, where it is read below.
    sBus->start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                         QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    ASSERT_TRUE(sBus->waitForStarted(10000));
    while (!sBus->canReadLine()) ASSERT_TRUE(sBus->waitForReadyRead(10000));
    const QByteArray address = sBus->readLine().trimmed();
    ASSERT_FALSE(address.isEmpty());
    // Must come before the first use of QDBusConnection::sessionBus(), which connects once and
    // keeps that connection.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    QCoreApplication::setOrganizationName(QStringLiteral("Zud Ltd."));
    QCoreApplication::setApplicationName(QStringLiteral("QYOX3"));
  }

  static void TearDownTestSuite() {
    // The keyring stops while the bus is still up, because stopKeyring() watches the bus for the
    // service to disappear.
    stopKeyring();
    if (sBus) {
      sBus->kill();
      sBus->waitForFinished(5000);
    }
    delete sBus;
    sBus = nullptr;
    delete sRoot;
    sRoot = nullptr;
  }

  // gnome-keyring's Secret Service, its login keyring unlocked with a test password.
  static void startKeyring() {
    if (sKeyring) return;
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
    ASSERT_FALSE(daemon.isEmpty()) << "gnome-keyring-daemon is not installed";
    sKeyring = new QProcess;
    sKeyring->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sKeyring->start(daemon, {QStringLiteral("--foreground"), QStringLiteral("--components=secrets"),
                             QStringLiteral("--unlock")});
    ASSERT_TRUE(sKeyring->waitForStarted(10000));
    sKeyring->write("fake-keyring-password");
    // The daemon reads the password from its standard input; closing the channel marks the end of
    // it.
    sKeyring->closeWriteChannel();
    // A started process has not necessarily registered on the bus yet, so this waits for the
    // service itself.
    ASSERT_TRUE(spinUntil([] { return SavedAccounts::secretServiceRunning(); }))
        << "the Secret Service did not come up";
  }

  static void stopKeyring() {
    if (!sKeyring) return;
    sKeyring->terminate();
    sKeyring->waitForFinished(10000);
    delete sKeyring;
    sKeyring = nullptr;
    // The wait lets the bus notice the exit, so that a test that follows does not still find the
    // service.
    spinUntil([] { return !SavedAccounts::secretServiceRunning(); });
  }

  void SetUp() override {
    mFile = OwnerOnlySettings().fileName();
    QFile::remove(mFile);
    gLog.clear();
  }

  // Runs after each test, so every path through loading, storing and moving is also checked for
  // digests in the log.
  void TearDown() override {
    for (const QString& line : gLog) {
      EXPECT_FALSE(line.contains(kDigest)) << "a digest was logged: " << line.toStdString();
      EXPECT_FALSE(line.contains(kOtherDigest)) << "a digest was logged: " << line.toStdString();
    }
  }

  // Reads the raw file rather than one key, so a digest left anywhere in it is found.
  QByteArray fileBytes() const {
    QFile file(mFile);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // Uses QSettings directly, not the class under test, to see what was really written; sync()
  // picks up changes made through other objects.
  static QString storedInFile() {
    QSettings settings;
    settings.sync();
    return settings.value(QStringLiteral("loginUserInfos/loginUserInfos")).toString();
  }

  // A fresh reader, as the next start of the program: the text it loads.
  static QString loadedText() {
    // The spy is attached before load() because loaded can be emitted during that call, as it is
    // for a list in the old form.
    SavedAccounts accounts;
    QSignalSpy loaded(&accounts, &SavedAccounts::loaded);
    accounts.load();
    EXPECT_TRUE(spinUntil([&] { return loaded.count() == 1; }));
    EXPECT_TRUE(accounts.isLoaded());
    return accounts.text();
  }

  static void waitIdle(const SavedAccounts& accounts) {
    ASSERT_TRUE(spinUntil([&] { return !accounts.isBusy(); }));
  }

  QString mFile;
  static QTemporaryDir* sRoot;
  static QProcess* sBus;
  static QProcess* sKeyring;
};

QTemporaryDir* SavedAccountsTest::sRoot = nullptr;
QProcess* SavedAccountsTest::sBus = nullptr;
QProcess* SavedAccountsTest::sKeyring = nullptr;

// Stopping the keyring first makes the test independent of the order in which the tests run. In
// this mode store() is finished when it returns, hence the check that it is not busy without any
// waiting.
TEST_F(SavedAccountsTest, WithoutASecretServiceTheOwnerOnlyFileKeepsThem) {
  stopKeyring();
  ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
  ASSERT_FALSE(SavedAccounts::secretServiceRunning());
  EXPECT_EQ(loadedText(), QStringLiteral("[]"));
  EXPECT_TRUE(gLog.filter(QStringLiteral("no Secret Service is running")).size() == 1)
      << "one warning line";
  {
    SavedAccounts accounts;
    ASSERT_TRUE(accounts.store(listOf(QStringLiteral("demo"), kDigest)));
    EXPECT_EQ(accounts.text(), listOf(QStringLiteral("demo"), kDigest));
    EXPECT_FALSE(accounts.isBusy());
  }
  EXPECT_EQ(storedInFile(), listOf(QStringLiteral("demo"), kDigest));
  struct stat st;
  ASSERT_EQ(::stat(QFile::encodeName(mFile).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(loadedText(), listOf(QStringLiteral("demo"), kDigest));
}

TEST_F(SavedAccountsTest, WithASecretServiceTheFileHoldsOnlyAMarker) {
  startKeyring();
  {
    SavedAccounts accounts;
    accounts.load();
    ASSERT_TRUE(spinUntil([&] { return accounts.isLoaded(); }));
    ASSERT_TRUE(accounts.store(listOf(QStringLiteral("demo"), kDigest)));
    EXPECT_EQ(accounts.text(), listOf(QStringLiteral("demo"), kDigest)) << "shown at once";
    // Storing in the service goes on after store() returns. The object has to live until it is
    // idle, or the checks below could look at an unfinished save.
    waitIdle(accounts);
  }
  EXPECT_EQ(storedInFile(), SavedAccounts::marker());
  EXPECT_FALSE(fileBytes().contains(kDigest.toLatin1()));
  EXPECT_EQ(loadedText(), listOf(QStringLiteral("demo"), kDigest));

  // A later save replaces the list; the file still holds no digest.
  {
    SavedAccounts accounts;
    // This object never called load(): a store alone must be enough to replace the list.
    accounts.store(listOf(QStringLiteral("other"), kOtherDigest));
    waitIdle(accounts);
  }
  EXPECT_FALSE(fileBytes().contains(kOtherDigest.toLatin1()));
  EXPECT_EQ(loadedText(), listOf(QStringLiteral("other"), kOtherDigest));
}

TEST_F(SavedAccountsTest, AListSavedTheOldWayIsReadOnceAndMoved) {
  startKeyring();
  ASSERT_TRUE(OwnerOnlySettings().setValue(QStringLiteral("loginUserInfos"),
                                           QStringLiteral("loginUserInfos"),
                                           listOf(QStringLiteral("old"), kDigest)));
  // Confirms that the digest really is in the file first; otherwise its absence at the end would
  // prove nothing.
  ASSERT_TRUE(fileBytes().contains(kDigest.toLatin1()));
  {
    SavedAccounts accounts;
    QSignalSpy loaded(&accounts, &SavedAccounts::loaded);
    accounts.load();
    // No events have been processed since load(), so the count of 1 shows that the old list is
    // delivered within the call. Only the move to the service needs the wait below.
    EXPECT_EQ(loaded.count(), 1) << "the old list is shown at once";
    EXPECT_EQ(accounts.text(), listOf(QStringLiteral("old"), kDigest));
    waitIdle(accounts);
  }
  EXPECT_EQ(storedInFile(), SavedAccounts::marker());
  EXPECT_FALSE(fileBytes().contains(kDigest.toLatin1())) << "the old file is emptied";
  EXPECT_EQ(loadedText(), listOf(QStringLiteral("old"), kDigest));
}

TEST_F(SavedAccountsTest, AStoreMadeWhileReadingIsNotUndoneByTheRead) {
  startKeyring();
  {
    SavedAccounts accounts;
    accounts.store(listOf(QStringLiteral("first"), kDigest));
    waitIdle(accounts);
  }
  SavedAccounts accounts;
  // No events are processed between the two calls, so the answer to the read can only be handled
  // after the newer list is in place. It must then not put "first" back.
  accounts.load();
  accounts.store(listOf(QStringLiteral("newer"), kOtherDigest));
  ASSERT_TRUE(spinUntil([&] { return accounts.isLoaded() && !accounts.isBusy(); }));
  EXPECT_EQ(accounts.text(), listOf(QStringLiteral("newer"), kOtherDigest));
  // A fresh reader shows that the newer list was saved, not merely kept in the first object's
  // memory.
  EXPECT_EQ(loadedText(), listOf(QStringLiteral("newer"), kOtherDigest));
}

}  // namespace

int main(int argc, char** argv) {
  // The application object must exist before the tests, which rely on its event loop, and the
  // handler is installed before the first test so that no line escapes the digest check.
  QCoreApplication app(argc, argv);
  qInstallMessageHandler(recordMessage);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
