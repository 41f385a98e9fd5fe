// The test gateway as a program, for local runs of the terminal: listens on 127.0.0.1, serves
// the simulated market unless told not to, and prints "listening 127.0.0.1:<port>" once it
// does.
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
  QCommandLineOption basicAccountOption(
      QStringLiteral("basic-account"),
      QStringLiteral("Account without the Level-2 right as name:password."),
      QStringLiteral("account"));
  QCommandLineOption seedOption(QStringLiteral("seed"),
                                QStringLiteral("Seed of the simulated market (default 1)."),
                                QStringLiteral("seed"), QStringLiteral("1"));
  QCommandLineOption startOption(
      QStringLiteral("start"),
      QStringLiteral("Market start in exchange time, YYYYMMDD-HHmmss (default: 09:30 of the "
                     "current trading day)."),
      QStringLiteral("time"));
  QCommandLineOption noMarketOption(QStringLiteral("no-market"),
                                    QStringLiteral("Serve scripted replies only, no market."));
  parser.addOption(portOption);
  parser.addOption(seedOption);
  parser.addOption(startOption);
  parser.addOption(noMarketOption);
  parser.addOption(credentialsOption);
  parser.addOption(accountOption);
  parser.addOption(basicAccountOption);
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
  if (parser.isSet(basicAccountOption)) {
    const QString account = parser.value(basicAccountOption);
    const int colon = account.indexOf(QLatin1Char(':'));
    const QString password = colon < 0 ? QString() : account.mid(colon + 1);
    gateway.setBasicAccount(
        account.left(colon),
        QString::fromLatin1(
            QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex()));
  }
  if (!parser.isSet(noMarketOption)) {
    bool seedOk = false;
    const uint seed = parser.value(seedOption).toUInt(&seedOk);
    if (!seedOk) {
      std::fprintf(stderr, "gateway: --seed takes a number\n");
      return 2;
    }
    market::MarketClock clock;
    if (parser.isSet(startOption)) {
      const QDateTime start = market::MarketClock::parseExchangeTime(parser.value(startOption));
      if (!start.isValid()) {
        std::fprintf(stderr, "gateway: --start takes YYYYMMDD-HHmmss\n");
        return 2;
      }
      clock = market::MarketClock::at(start);
    }
    gateway.attachMarket(seed, clock, true);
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
