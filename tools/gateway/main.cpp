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

// Options are read and checked first, the gateway is set up from them, and only then does it
// listen, so a client never meets a half-configured gateway. A malformed seed, start time or
// error-push value ends the program with 2, a port that cannot be opened with 1.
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
  QCommandLineOption errorPushesOption(
      QStringLiteral("error-pushes"),
      QStringLiteral("Also answer every subscription whose request line holds MATCH with an "
                     "error text of BYTES bytes RATE times a second."),
      QStringLiteral("BYTES:RATE:MATCH"));
  parser.addOption(portOption);
  parser.addOption(errorPushesOption);
  parser.addOption(seedOption);
  parser.addOption(startOption);
  parser.addOption(noMarketOption);
  parser.addOption(credentialsOption);
  parser.addOption(accountOption);
  parser.addOption(basicAccountOption);
  // process() ends the program itself for --help and for unknown options, so the code below sees
  // only options declared above.
  parser.process(app);

  TestGateway gateway;
  QList<TestGateway::Credentials> credentials;
  if (parser.isSet(credentialsOption)) {
    QSettings file(parser.value(credentialsOption), QSettings::IniFormat);
    // All three groups are read even when one is absent from the file; it then gives a set of
    // empty strings, and the later sets keep their positions.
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
    // Only the first colon separates: "demo:a:b" is the name "demo" with the password "a:b".
    // Without a colon the index is -1, for which left() returns the whole text, so the name is
    // everything and the password is empty.
    const int colon = account.indexOf(QLatin1Char(':'));
    const QString name = account.left(colon);
    const QString password = colon < 0 ? QString() : account.mid(colon + 1);
    // The gateway is given the MD5 of the password's UTF-8 bytes in lower-case hex, not the
    // password.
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
  // The seed and the start time are looked at only in this branch, so --no-market ignores both.
  if (!parser.isSet(noMarketOption)) {
    bool seedOk = false;
    const uint seed = parser.value(seedOption).toUInt(&seedOk);
    if (!seedOk) {
      std::fprintf(stderr, "gateway: --seed takes a number\n");
      return 2;
    }
    // Without --start this default clock is passed on unchanged.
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
  if (parser.isSet(errorPushesOption)) {
    const QString value = parser.value(errorPushesOption);
    bool bytesOk = false;
    bool rateOk = false;
    // The third section runs to the end of the text, so MATCH may hold colons itself: "200:5:a:b"
    // gives 200 bytes, 5 times a second, for lines holding "a:b".
    const int bytes = value.section(QLatin1Char(':'), 0, 0).toInt(&bytesOk);
    const int rate = value.section(QLatin1Char(':'), 1, 1).toInt(&rateOk);
    const QString match = value.section(QLatin1Char(':'), 2);
    // Zero bytes is allowed, but a rate must be positive. An empty MATCH is refused because an
    // empty text is found in every line.
    if (!bytesOk || !rateOk || bytes < 0 || rate <= 0 || match.isEmpty()) {
      std::fprintf(stderr, "gateway: --error-pushes takes BYTES:RATE:MATCH\n");
      return 2;
    }
    // A readable head, then words of two scripts, as a service's own error page may be.
    QByteArray text = "quote service unavailable: ";
    const QByteArray words =
        QStringLiteral("\u884c\u60c5\u670d\u52a1\u6682\u4e0d\u53ef\u7528 retry later ").toUtf8();
    while (text.size() < bytes) text += words;
    // The loop overshoots by whole repeats and the cut makes the size exact. The head has 27 bytes
    // and each repeat 37, so for 100 bytes the text grows to 64, then 101, and is cut to 100; for
    // 10 the loop never runs and only the start of the head is left.
    text.truncate(bytes);
    gateway.setErrorPushes(match, text, rate);
  }
  if (!gateway.listen(quint16(parser.value(portOption).toUInt()))) {
    std::fprintf(stderr, "gateway: cannot listen on 127.0.0.1:%s\n",
                 qPrintable(parser.value(portOption)));
    return 1;
  }
  // The address comes from the gateway rather than from the option, since port 0 leaves the choice
  // of the port open until listen() has succeeded.
  std::printf("listening %s\n", qPrintable(gateway.host()));
  // Output to a pipe is buffered in blocks and exec() does not return while the gateway runs, so
  // without the flush a script waiting for this line could wait forever.
  std::fflush(stdout);
  return app.exec();
}
