/*
 * Drives FileSetting through its three jobs: reading and writing a file named relative to the
 * program folder, refusing names that lead elsewhere or to the credentials file, and storing a
 * downloaded picture. Each test sets a source, and a url for downloads, then acts and compares the
 * error and response signals with what is on the disk. Reads and writes report before they return,
 * while a download needs the event loop to turn, so those tests spin until a signal arrives. The
 * pictures come from a small local server in the same thread.
 */
#include "settings/filesetting.h"

#include <unistd.h>

#include <QBuffer>
#include <QDataStream>
#include <QImage>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include "testfolder.h"

namespace {

// Answers every GET on 127.0.0.1 with one fixed status and body.
class OneAnswerServer : public QObject {
 public:
  OneAnswerServer(int status, const QByteArray& contentType, const QByteArray& body) {
    // Port 0 lets the system pick a free port, which url() then reads back, so tests do not
    // collide over a fixed one.
    server.listen(QHostAddress::LocalHost, 0);
    // Capturing by value copies the status, type and body. The callers pass temporaries such as
    // pngBytes(), which are gone by the time a connection arrives.
    connect(&server, &QTcpServer::newConnection, this, [=] {
      while (QTcpSocket* socket = server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, socket, [=] {
          // A request's header ends with an empty line; nothing is answered before that has been
          // seen.
          if (!socket->readAll().contains("\r\n\r\n")) return;
          socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: " +
                        contentType + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                        "\r\nConnection: close\r\n\r\n" + body);
          socket->disconnectFromHost();
        });
        // The socket belongs to the server until then; deleting it later rather than here keeps it
        // valid while its own signal is still being handled.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }
  QString url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(path);
  }
  QTcpServer server;
};

// A red picture of 4 x 3 pixels encoded in memory; the uneven sides let a test recognise it by
// size after it has been stored.
QByteArray pngBytes() {
  QImage image(4, 3, QImage::Format_ARGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

class FileSettingTest : public ProgramFolderTest {
 protected:
  // Must stay declared before the two spies: they connect to it when they are built, and members
  // are destroyed in reverse order, so the spies go first.
  FileSetting file;
  QSignalSpy errors{&file, &FileSetting::error};
  QSignalSpy responses{&file, &FileSetting::response};

  QStringList errorTexts() {
    QStringList texts;
    // Each recorded signal is its list of arguments, and the first one is the message.
    for (const QList<QVariant>& args : errors) texts.append(args.at(0).toString());
    return texts;
  }

  // Reading and writing source both fail with error, once each.
  void expectRefused(const char* source, const QString& error) {
    // Starts from an empty record, so the two messages expected below can only come from this one
    // read and this one write.
    errors.clear();
    file.setSource(QString::fromUtf8(source));
    EXPECT_EQ(file.read(), QString()) << source;
    EXPECT_FALSE(file.write(QStringLiteral("overwritten"))) << source;
    EXPECT_EQ(errorTexts(), (QStringList{error, error})) << source;
  }
};

TEST_F(FileSettingTest, TextLinesComeBackJoined) {
  file.setSource(QStringLiteral("./config/dxspirit.txt"));
  ASSERT_TRUE(file.write(QStringLiteral("a\nb\nc")));
  EXPECT_TRUE(QFileInfo(folder() + "/config").isDir()) << "the missing folder is created";
  // Text reading drops the line feeds: the three lines "a", "b" and "c" come back as "abc".
  // Content whose line ends matter needs TYPE_BINARY.
  EXPECT_EQ(file.read(), QStringLiteral("abc"));
  EXPECT_EQ(file.getPath(), folder() + "/./config/dxspirit.txt");
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(FileSettingTest, TextIsUtf8AndWriteReplacesTheContent) {
  file.setSource(QStringLiteral("cache/alerts.txt"));
  // The longer text goes first on purpose: it takes 21 bytes in UTF-8 and the next one 12, so a
  // write that did not truncate would leave 9 old bytes at the end.
  ASSERT_TRUE(file.write(QStringLiteral("一段很长的文字")));
  ASSERT_TRUE(file.write(QStringLiteral("短线精灵")));
  EXPECT_EQ(readFile(folder() + "/cache/alerts.txt"), QStringLiteral("短线精灵").toUtf8());
  EXPECT_EQ(file.read(FileSetting::TYPE_TEXT), QStringLiteral("短线精灵"));
}

TEST_F(FileSettingTest, BinaryStringsComeBackUnchanged) {
  file.setSource(QStringLiteral("config/state.bin"));
  // Holds what a line-based or NUL-terminated reading would lose: both kinds of line end, an empty
  // line, and a NUL in the middle with text after it.
  const QString text =
      QStringLiteral("line 1\r\nline 2\n\n星桨") + QChar(0) + QStringLiteral("end");
  ASSERT_TRUE(file.write(text, FileSetting::TYPE_BINARY));
  EXPECT_EQ(file.read(FileSetting::TYPE_BINARY), text);
}

TEST_F(FileSettingTest, CorruptBinaryFileReadsAsEmpty) {
  file.setSource(QStringLiteral("config/state.bin"));
  // The first row announces 2147483647 bytes and has two, so a reader that trusted the length
  // would ask for far too much memory. The second announces three bytes, which cannot be whole
  // two-byte characters. The third ends inside the length itself.
  struct Case {
    QByteArray bytes;
    const char* why;
  } cases[] = {
      {QByteArray::fromHex("7fffffff0041"), "a length far beyond the file"},
      {QByteArray::fromHex("00000003004100"), "an odd byte count"},
      {QByteArray::fromHex("0000"), "a cut length"},
  };
  for (const Case& c : cases) {
    writeFile(folder() + "/config/state.bin", c.bytes);
    EXPECT_EQ(file.read(FileSetting::TYPE_BINARY), QString()) << c.why;
  }
}

TEST_F(FileSettingTest, FailuresAreSignalled) {
  EXPECT_EQ(file.read(), QString());
  EXPECT_FALSE(file.write(QStringLiteral("x")));
  file.setSource(QStringLiteral("config/missing.txt"));
  EXPECT_EQ(file.read(), QString());
  // A folder already bearing the file's name makes opening it for writing fail, which has a
  // different message from a failed read.
  ASSERT_TRUE(QDir().mkpath(folder() + "/config/a folder"));
  file.setSource(QStringLiteral("config/a folder"));
  EXPECT_FALSE(file.write(QStringLiteral("x")));
  // In call order: read and write without a source, read of a missing file, write onto a folder. A
  // failure that signalled twice or not at all would shift the list.
  EXPECT_EQ(errorTexts(), (QStringList{"source is empty", "source is empty",
                                       "Unable to open the file", "source open error"}));
}

TEST_F(FileSettingTest, PathsOutsideTheProgramFolderAreRefused) {
  writeFile(root() + "/outside.txt", "secret");
  // Backslashes and drive letters are ordinary characters in a Linux file name, so these rows hold
  // only if the name itself is examined; the system would not treat them as leaving the folder.
  const char* refused[] = {
      "../outside.txt",  "config/../../outside.txt", "..\\outside.txt", "/etc/hostname",
      "\\etc\\hostname", "C:/Windows/win.ini",       "c:outside.txt",   ".."};
  for (const char* source : refused)
    expectRefused(source, QStringLiteral("source is outside the program folder"));
  EXPECT_EQ(readFile(root() + "/outside.txt"), QByteArray("secret"));
  // On Linux "C:/Windows/win.ini" would be a relative path, and writing it would have made a
  // folder called "C:" here.
  EXPECT_FALSE(QFileInfo::exists(folder() + "/C:"));

  // Names that merely contain dots stay below the folder.
  for (const char* source : {"config/..hidden", "config/a..b.txt", "./x.txt"}) {
    file.setSource(QString::fromUtf8(source));
    EXPECT_TRUE(file.write(QStringLiteral("ok"))) << source;
  }
}

// Links inside the folder that lead out of it: to a file, to a folder, and to nothing yet.
TEST_F(FileSettingTest, SymbolicLinksOutOfTheProgramFolderAreRefused) {
  writeFile(root() + "/outside.txt", "secret");
  ASSERT_TRUE(QDir().mkpath(root() + "/elsewhere"));
  ASSERT_TRUE(QFile::link(root() + "/outside.txt", folder() + "/file-link.txt"));
  ASSERT_TRUE(QFile::link(root() + "/elsewhere", folder() + "/folder-link"));
  // The target does not exist, so a check that only asks whether the file exists sees nothing
  // here, yet opening the link for writing would create the target outside.
  ASSERT_TRUE(QFile::link(root() + "/not-yet.txt", folder() + "/dangling-link.txt"));
  for (const char* source :
       {"file-link.txt", "folder-link/new.txt", "folder-link/deeper/new.txt", "dangling-link.txt"})
    expectRefused(source, QStringLiteral("source is outside the program folder"));
  EXPECT_EQ(readFile(root() + "/outside.txt"), QByteArray("secret"));
  // Also covers "folder-link/deeper/new.txt": creating its missing parent folder before checking
  // the path would leave "deeper" behind, even with the write refused.
  EXPECT_EQ(QDir(root() + "/elsewhere").entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
            QStringList());
  EXPECT_FALSE(QFileInfo::exists(root() + "/not-yet.txt"));

  // A downloaded picture is not stored through the link either.
  OneAnswerServer server(200, "image/png", pngBytes());
  errors.clear();
  file.setSource(QStringLiteral("folder-link/login.png"));
  file.setUrl(server.url("/adv.png"));
  file.request();
  // The response still arrives although storing is refused: it tells that the download ended, not
  // that a file was written. The refusal shows up as the error.
  ASSERT_TRUE(spinUntil([&] { return responses.count() == 1; }));
  EXPECT_EQ(errorTexts(), QStringList{"source is outside the program folder"});
  EXPECT_FALSE(QFileInfo::exists(root() + "/elsewhere/login.png"));

  // A link that stays inside the folder is followed.
  writeFile(folder() + "/config/real.txt", "inside");
  ASSERT_TRUE(QFile::link(folder() + "/config", folder() + "/inner-link"));
  file.setSource(QStringLiteral("inner-link/real.txt"));
  EXPECT_EQ(file.read(), QStringLiteral("inside"));
}

TEST_F(FileSettingTest, TheCredentialsFileIsNeitherReadNorWritten) {
  const QString credentials = folder() + "/" + ConfigureSetting::credentialsFileName();
  writeFile(credentials, "[Credentials1]\nappId=fake-app-id\n");
  // This link stays inside the program folder, so the rule about leaving the folder does not catch
  // it; its target has to be compared with the credentials file.
  ASSERT_TRUE(QFile::link(credentials, folder() + "/config-link.ini"));
  for (const char* source :
       {"zuzavu-credentials.ini", "./zuzavu-credentials.ini", "config-link.ini"})
    expectRefused(source, QStringLiteral("source is the gateway credentials file"));
  EXPECT_EQ(readFile(credentials), QByteArray("[Credentials1]\nappId=fake-app-id\n"));
}

// The file is opened up to the first NUL: a name that hides the credentials file behind one
// must not pass on its whole text; other control characters have no place in a name either.
TEST_F(FileSettingTest, NamesWithControlCharactersAreRefused) {
  const QString credentials = folder() + "/" + ConfigureSetting::credentialsFileName();
  writeFile(credentials, "[Credentials1]\nappId=fake-app-id\n");
  // Built from a QChar because a plain C string would end at the NUL and the rows would lose what
  // they test.
  const QString nul(QChar(0));
  struct Case {
    QString source;
    const char* why;
  };
  const Case cases[] = {
      {"zuzavu-credentials.ini" + nul + ".txt", "NUL hides the credentials file"},
      {"config/x.txt" + nul, "trailing NUL"},
      {nul, "only a NUL"},
      {"config/a\nb.txt", "line feed"},
      {"config/a\rb.txt", "carriage return"},
      {"config/a\tb.txt", "tab"},
      {"config/a\x1b.txt", "escape"},
      {"config/a\x7f.txt", "delete"},
      {"config/a" + QString(QChar(0x85)) + "b.txt", "C1 next line"},
      {"config/a" + QString(QChar(0x9b)) + "b.txt", "C1 control sequence introducer"},
  };
  for (const Case& c : cases) {
    // Spelled out here instead of calling expectRefused, whose const char* parameter would cut the
    // name at the NUL.
    errors.clear();
    file.setSource(c.source);
    EXPECT_EQ(file.read(), QString()) << c.why;
    EXPECT_FALSE(file.write(QStringLiteral("overwritten"))) << c.why;
    EXPECT_EQ(errorTexts(),
              (QStringList{"source holds a control character", "source holds a control character"}))
        << c.why;
  }
  EXPECT_EQ(readFile(credentials), QByteArray("[Credentials1]\nappId=fake-app-id\n"));
  // The list is also empty when the folder does not exist, so this holds whether or not a refused
  // write got as far as creating it.
  EXPECT_EQ(QDir(folder() + "/config").entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
            QStringList());

  // Nor is a downloaded picture stored under the name before the NUL.
  OneAnswerServer server(200, "image/png", pngBytes());
  errors.clear();
  file.setSource("cache/login.png" + nul + ".txt");
  file.setUrl(server.url("/adv.png"));
  file.request();
  ASSERT_TRUE(spinUntil([&] { return responses.count() == 1; }));
  EXPECT_EQ(errorTexts(), QStringList{"source holds a control character"});
  EXPECT_FALSE(QFileInfo::exists(folder() + "/cache/login.png"));

  // Names with spaces and Chinese characters are ordinary names.
  file.setSource(QStringLiteral("config/短线 精灵.txt"));
  EXPECT_TRUE(file.write(QStringLiteral("ok")));
  EXPECT_EQ(file.read(), QStringLiteral("ok"));
}

// A hard link is the same file under another name: the device and inode tell, not the path.
TEST_F(FileSettingTest, HardLinksToTheCredentialsFileAreRefused) {
  const QString credentials = folder() + "/" + ConfigureSetting::credentialsFileName();
  writeFile(credentials, "[Credentials1]\nappId=fake-app-id\n");
  ASSERT_TRUE(QDir().mkpath(folder() + "/config"));
  // The system call is used because QFile::link makes a symbolic link on Unix, which resolves to
  // another path; a hard link has no target to follow. The folder must exist before the call.
  ASSERT_EQ(::link(QFile::encodeName(credentials).constData(),
                   QFile::encodeName(folder() + "/config/settings.txt").constData()),
            0);
  expectRefused("config/settings.txt", QStringLiteral("source is the gateway credentials file"));
  EXPECT_EQ(readFile(credentials), QByteArray("[Credentials1]\nappId=fake-app-id\n"));

  // A copy is another file.
  writeFile(folder() + "/config/copy.txt", "[Credentials1]\nappId=fake-app-id\n");
  // Clears the two refusals recorded above, so that the empty list below speaks for the copy
  // alone.
  errors.clear();
  file.setSource(QStringLiteral("config/copy.txt"));
  EXPECT_TRUE(file.write(QStringLiteral("mine")));
  EXPECT_EQ(errorTexts(), QStringList());
}

TEST_F(FileSettingTest, DownloadedPictureIsStoredInTheFormatOfItsName) {
  OneAnswerServer server(200, "image/png", pngBytes());
  file.setSource(QStringLiteral("cache/adv/login.png"));
  file.setUrl(server.url("/adv.png"));
  file.request();
  ASSERT_TRUE(spinUntil([&] { return responses.count() == 1; }));
  const QImage stored(folder() + "/cache/adv/login.png");
  EXPECT_EQ(stored.size(), QSize(4, 3));
  // Looks at the first bytes as well, since QImage can recognise a format from the content and
  // would load a file whose name and format disagree.
  EXPECT_TRUE(readFile(folder() + "/cache/adv/login.png").startsWith("\x89PNG"));
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(FileSettingTest, DownloadThatIsNoPictureStoresNothing) {
  OneAnswerServer server(200, "text/plain", "just text");
  file.setSource(QStringLiteral("cache/login.png"));
  file.setUrl(server.url("/adv.png"));
  file.request();
  // As with a refused name, the response comes even though the body could not be used as a
  // picture; only the missing file tells the difference.
  ASSERT_TRUE(spinUntil([&] { return responses.count() == 1; }));
  EXPECT_FALSE(QFileInfo::exists(folder() + "/cache/login.png"));
}

TEST_F(FileSettingTest, FailedDownloadIsOneErrorAndNoResponse) {
  OneAnswerServer server(404, "text/plain", "gone");
  file.setSource(QStringLiteral("cache/login.png"));
  file.setUrl(server.url("/missing.png"));
  file.request();
  ASSERT_TRUE(spinUntil([&] { return errors.count() == 1; }));
  // One more turn of the event loop lets a second error or a late response arrive before the
  // counts are taken.
  QCoreApplication::processEvents();
  EXPECT_EQ(errors.count(), 1);
  EXPECT_TRUE(errorTexts().at(0).startsWith("FileSetting::replyFinished err: "))
      << errorTexts().at(0).toStdString();
  EXPECT_EQ(responses.count(), 0);
}

TEST_F(FileSettingTest, OnlyHttpAndHttpsAreFetched) {
  // The local file exists and is a valid picture, so if it is not copied, the scheme of its url is
  // the reason.
  writeFile(root() + "/picture.png", pngBytes());
  file.setSource(QStringLiteral("cache/copy.png"));
  const QStringList urls{QUrl::fromLocalFile(root() + "/picture.png").toString(),
                         QStringLiteral("ftp://127.0.0.1/x.png"), QStringLiteral("qrc:/x.png"),
                         QString()};
  for (const QString& url : urls) {
    errors.clear();
    file.setUrl(url);
    file.request();
    // Counted straight after request(), with no turn of the event loop between: an unsupported url
    // must be reported before the call returns.
    EXPECT_EQ(errors.count(), 1) << url.toStdString();
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(responses.count(), 0);
  EXPECT_FALSE(QFileInfo::exists(folder() + "/cache/copy.png"));
}

TEST_F(FileSettingTest, SettersStoreWithoutSignals) {
  QSignalSpy sourceChanged(&file, &FileSetting::sourceChanged);
  QSignalSpy urlChanged(&file, &FileSetting::urlChanged);
  file.setSource(QStringLiteral("a.txt"));
  file.setUrl(QStringLiteral("http://x"));
  EXPECT_EQ(file.source(), QStringLiteral("a.txt"));
  EXPECT_EQ(file.url(), QStringLiteral("http://x"));
  // Counts cannot be negative, so a sum of 0 means that neither signal was sent.
  EXPECT_EQ(sourceChanged.count() + urlChanged.count(), 0);
}

}  // namespace
