#ifndef ZUD_TESTS_GATEWAY_MARKETSERVICEFIXTURE_H
#define ZUD_TESTS_GATEWAY_MARKETSERVICEFIXTURE_H

// The simulated market's services on Monday 2026-03-02, 10:30 exchange time (the first trading
// day of a week and of a month), logged in as demo: requests are answered as the gateway answers
// them and replies are read as the channel's decoding workers read them.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "channel/dataprocess.h"
#include "marketservice.h"
#include "yoxua.pb.h"

class MarketServiceFixture : public ::testing::Test {
 protected:
  MarketServiceFixture() : service(7, market::MarketClock(QDate(2026, 3, 2), 3600)) {
    token = service.login(QStringLiteral("demo"), nullptr);
  }

  services::ServiceReply ask(const QString& line, uint64_t key = 0) {
    return service.answer(
        services::ServiceRequest::parse((line + QStringLiteral("&yoxtoken=") + token).toUtf8()),
        key);
  }
  // The reply's envelope as a screen gets it; a reply with an error fails the test.
  static QJsonObject envelope(const services::ServiceReply& reply) {
    zuzavu::UAResponse ua;
    ua.set_qid("1");
    ua.set_err(reply.err);
    ua.set_counter(1);
    ua.set_data(reply.data.toStdString());
    const QJsonObject e = DataProcess::replyEnvelope(&ua, true).toObject();
    EXPECT_EQ(e.value(QStringLiteral("Err")).toInt(-1), 0);
    return e;
  }
  static QJsonArray data(const services::ServiceReply& reply) {
    return envelope(reply).value(QStringLiteral("Data")).toArray();
  }
  QJsonObject row(const QString& obj, const QString& fields) {
    return data(ask(QStringLiteral("/stkdata?obj=%1&field=%2").arg(obj, fields)))[0].toObject();
  }

  services::MarketService service;
  QString token;
};

#endif  // ZUD_TESTS_GATEWAY_MARKETSERVICEFIXTURE_H
