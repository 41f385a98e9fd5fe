// The test gateway as a program, for local runs of the terminal: listens on 127.0.0.1 and
// prints "listening 127.0.0.1:<port>" once it does.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QSettings>
#include <QTextStream>

#include <cstdio>

#include "testgateway.h"

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Local quote gateway for tests and demos"));
  parser.addHelpOption();
  QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port (0: any free one)."),
                                QStringLiteral("port"), QStringLiteral("0"));
  QCommandLineOption credentialsOption(
      QStringLiteral("credentials"),
      QStringLiteral("Credentials file (groups Credentials1..3: appId, appSecret, appCode)."),
      QStringLiteral("file"));
  QCommandLineOption accountOption(QStringLiteral("account"),
                                   QStringLiteral("Demo account as name:password."),
                                   QStringLiteral("account"));
  parser.addOption(portOption);
  parser.addOption(credentialsOption);
  parser.addOption(accountOption);
  parser.process(app);

  TestGateway gateway;
  QList<TestGateway::Credentials> credentials;
  if (parser.isSet(credentialsOption)) {
    QSettings file(parser.value(credentialsOption), QSettings::IniFormat);
    for (int set = 1; set <= 3; ++set) {
      file.beginGroup(QStringLiteral("Credentials%1").arg(set));
      credentials << TestGateway::Credentials{file.value(QStringLiteral("appId")).toString(),
                                              file.value(QStringLiteral("appSecret")).toString(),
                                              file.value(QStringLiteral("appCode")).toString()};
      file.endGroup();
    }
  }
  gateway.setCredentials(credentials);
  if (parser.isSet(accountOption)) {
    const QString account = parser.value(accountOption);
    const int colon = account.indexOf(QLatin1Char(':'));
    const QString name = account.left(colon);
    const QString password = colon < 0 ? QString() : account.mid(colon + 1);
    const QString md5 = QString::fromLatin1(
        QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex());
    gateway.setAccount(name, md5, QStringLiteral("demo-user-token"));
  }
  if (!gateway.listen(quint16(parser.value(portOption).toUInt()))) {
    std::fprintf(stderr, "gateway: cannot listen on 127.0.0.1:%s\n",
                 qPrintable(parser.value(portOption)));
    return 1;
  }
  std::printf("listening %s\n", qPrintable(gateway.host()));
  std::fflush(stdout);
  return app.exec();
}
