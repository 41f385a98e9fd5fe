#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <QPointer>
#include <QTemporaryFile>
#include <QThread>
#include <QWebSocket>
#include <QWebSocketServer>
#include <memory>

#include "app/zudstartup.h"
#include "channel/datachannel.h"
#include "channel/dataprocess.h"
#include "channel/gatewaytoken.h"
#include "testfolder.h"

namespace {

// The channel's settings point at a WebSocket server on 127.0.0.1 that keeps its sockets, so
// that the close code the client sends can be read on the server side.
class ChannelShutdown : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&server, &QWebSocketServer::newConnection, [this] {
      while (QWebSocket* socket = server.nextPendingConnection()) sockets.append(socket);
    });
    writeFile(folder() + "/zuzavu.ini",
              "[ZuzAvu]\nservice=127.0.0.1:" + QByteArray::number(server.serverPort()) +
                  "\nthreadCount=3\n");
    writeFile(folder() + "/" + ConfigureSetting::credentialsFileName(),
              "[Credentials3]\nappId=00000000000000000000000000000003\nappSecret=FakeSecret03\n"
              "appCode=fa4efa03\n");
    ConfigureSetting::instance()->useApplicationFolder(folder());
    GatewayToken::instance()->selectCredentials();
  }

  void TearDown() override {
    qDeleteAll(sockets);
    ProgramFolderTest::TearDown();
  }

  QWebSocketServer server{QStringLiteral("test"), QWebSocketServer::NonSecureMode};
  QList<QWebSocket*> sockets;  // owned here
};

// As at the end of main: stopped, then destroyed with its thread object at once, without
// another turn of the event loop in between.
TEST_F(ChannelShutdown, ConnectedChannelClosesWithCode1000AndJoinsEveryThread) {
  std::unique_ptr<QThread> channelThread(new QThread);
  DataChannel* channel = new DataChannel(channelThread.get());
  channelThread->start(QThread::InheritPriority);
  channel->onStartDataChannel();
  ASSERT_TRUE(spinUntil(
      [&] { return !sockets.isEmpty() && channel->getState() == DataChannel::Connected; }));

  QList<QPointer<QThread>> workerThreads;
  for (DataProcess* worker : channel->workers())
    workerThreads.append(QPointer<QThread>(worker->thread()));
  ASSERT_EQ(workerThreads.size(), 3);
  for (const QPointer<QThread>& t : workerThreads) ASSERT_TRUE(t && t->isRunning());

  stopChannel(channel, channelThread.get());

  EXPECT_TRUE(channelThread->isFinished());
  EXPECT_TRUE(channel->workers().empty());
  channelThread.reset();
  // A worker thread is deleted only after it has been waited for.
  for (const QPointer<QThread>& t : workerThreads) EXPECT_TRUE(t.isNull());
  QWebSocket* peer = sockets.first();
  ASSERT_TRUE(spinUntil([&] { return peer->state() == QAbstractSocket::UnconnectedState; }));
  EXPECT_EQ(peer->closeCode(), QWebSocketProtocol::CloseCodeNormal);
  EXPECT_EQ(int(peer->closeCode()), 1000);
}

TEST_F(ChannelShutdown, StoppingAStoppedChannelIsHarmless) {
  QThread channelThread;
  DataChannel* channel = new DataChannel(&channelThread);
  channelThread.start(QThread::InheritPriority);
  stopChannel(channel, &channelThread);
  stopChannel(channel, &channelThread);
  EXPECT_TRUE(channelThread.isFinished());
  EXPECT_TRUE(sockets.isEmpty());
}

// The software-OpenGL setting is logged once, at start-up; the channel's start logs its own
// settings only.
TEST_F(ChannelShutdown, StartLogsItsSettingsButNotTheSoftwareOpenGLOne) {
  writeFile(folder() + "/zuzavu.ini",
            "[ZuzAvu]\nservice=127.0.0.1:" + QByteArray::number(server.serverPort()) +
                "\n[ZudClient]\nisSoftwareOpenGL=1\n");
  ConfigureSetting::instance()->useApplicationFolder(folder());
  QTemporaryFile out;
  ASSERT_TRUE(out.open());
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  ASSERT_GE(dup2(out.handle(), STDOUT_FILENO), 0);
  {
    QThread channelThread;
    DataChannel* channel = new DataChannel(&channelThread);
    channel->onStartDataChannel();
    stopChannel(channel, &channelThread);
  }
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  out.seek(0);
  const QByteArray lines = out.readAll();
  EXPECT_TRUE(lines.contains("Info: ConfigureSetting::getThreadCount()")) << lines.constData();
  EXPECT_FALSE(lines.contains("getIsSoftwareOpenGL")) << lines.constData();
}

}  // namespace
