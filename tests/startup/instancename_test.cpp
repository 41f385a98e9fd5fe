// The single instance's local server belongs to its user: another user can neither answer the
// probe of a second start, nor remove the name, nor take it over.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QLocalServer>
#include <QTemporaryDir>

#include <cstring>

#include "app/singletonapplication.h"

namespace {

const uid_t kOtherUser = 65534;  // nobody

// Passing the folder and the user id in lets both forms be checked without changing the
// environment or being those users. With a folder the name is a full path without the id; with an
// empty folder the id is appended, so 1000 gives "QYOX3SERVER-B040617F-1000" and 1001 a different
// name.
TEST(InstanceServerName, LiesInTheUsersRuntimeFolderOrCarriesTheUserId) {
  EXPECT_EQ(SingletonApplication::serverName(QStringLiteral("/run/user/1000"), 1000),
            QStringLiteral("/run/user/1000/QYOX3SERVER-B040617F"));
  const QString mine = SingletonApplication::serverName(QString(), 1000);
  const QString theirs = SingletonApplication::serverName(QString(), 1001);
  EXPECT_EQ(mine, QStringLiteral("QYOX3SERVER-B040617F-1000"));
  EXPECT_NE(mine, theirs) << "two users each get their own terminal";
}

// What another user manages against the socket at path, as bits: 1 connect, 2 unlink, 4 bind.
int otherUserTakes(const QByteArray& path) {
  const pid_t pid = fork();
  if (pid == 0) {
    // The group goes first: once setuid() has given up root, setgid() would be refused. Exit code
    // 100 is not 0, so a failed switch cannot pass for "nothing taken".
    if (setgid(kOtherUser) != 0 || setuid(kOtherUser) != 0) _exit(100);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
    int taken = 0;
    const int client = socket(AF_UNIX, SOCK_STREAM, 0);
    if (connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) taken |= 1;
    // The order matters: connecting needs the name still in place, and bind() fails on a path that
    // exists, so it can succeed only once the name is gone. Taking all three gives 1 + 2 + 4 = 7.
    if (unlink(path.constData()) == 0) taken |= 2;
    const int server = socket(AF_UNIX, SOCK_STREAM, 0);
    if (bind(server, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) taken |= 4;
    // _exit() skips the exit handlers and buffered output that the child copied from the test
    // process.
    _exit(taken);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal gives -1, which the callers' comparison with 0 also rejects.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(InstanceServerName, AnotherUserCannotAnswerRemoveOrTakeIt) {
  if (geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
  QTemporaryDir runtime;
  ASSERT_TRUE(runtime.isValid());
  ASSERT_EQ(chmod(QFile::encodeName(runtime.path()).constData(), 0700), 0);
  const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
  const QString name = SingletonApplication::serverName();
  EXPECT_TRUE(name.startsWith(runtime.path() + QLatin1Char('/'))) << name.toStdString();

  QLocalServer server;
  server.setSocketOptions(QLocalServer::UserAccessOption);
  ASSERT_TRUE(server.listen(name));
  EXPECT_EQ(otherUserTakes(QFile::encodeName(server.fullServerName())), 0);
  EXPECT_TRUE(QFile::exists(server.fullServerName()));
  EXPECT_FALSE(server.waitForNewConnection(100)) << "nobody reached the instance";
  qputenv("XDG_RUNTIME_DIR", saved);
}

TEST(InstanceServerName, WithoutARuntimeFolderAnotherUserCannotAnswerOrRemoveIt) {
  if (geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
  QLocalServer server;
  server.setSocketOptions(QLocalServer::UserAccessOption);
  const QString name = SingletonApplication::serverName(QString(), static_cast<uint>(getuid()));
  // A socket file left by a killed run would make listen() fail because the address is in use.
  QLocalServer::removeServer(name);
  ASSERT_TRUE(server.listen(name));
  EXPECT_EQ(otherUserTakes(QFile::encodeName(server.fullServerName())), 0)
      << "connect is refused by the socket's mode, unlink by the sticky shared folder";
  EXPECT_FALSE(server.waitForNewConnection(100));
}

}  // namespace
