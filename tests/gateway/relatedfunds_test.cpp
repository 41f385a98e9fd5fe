// The funds the keyboard search names as holders of a stock: each entry's extension is a table,
// one head of column names and rows of values under it, as the related-quotes panel reads it.
// Built in the sanitizer trees too, whose compiler reads a list holding one list differently.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "marketservicefixture.h"

namespace {

class RelatedFundsTest : public MarketServiceFixture {};

TEST_F(RelatedFundsTest, FundEntriesCarryARowOfSharesUnderTheirHead) {
  const market::Universe& u = service.market().universe();
  int held = -1;
  for (int i = 0; i < u.all().size() && held < 0; ++i)
    if (u.at(i).kind == market::Kind::AShare && !u.fundsHolding(i).isEmpty()) held = i;
  ASSERT_GE(held, 0) << "no stock held by a fund";
  const QJsonArray groups =
      data(ask(QStringLiteral("/kbspirit?input=%1&type=7&kuozhan=1").arg(u.at(held).obj)))[0]
          .toObject()
          .value(QStringLiteral("JieGuo"))
          .toArray();
  ASSERT_EQ(groups.size(), 1);
  const QJsonArray funds = groups[0].toObject().value(QStringLiteral("ShuJu")).toArray();
  ASSERT_EQ(funds.size(), u.fundsHolding(held).size());
  for (const QJsonValue entry : funds) {
    const QString code = entry.toObject().value(QStringLiteral("DaiMa")).toString();
    const QJsonObject extra =
        QJsonDocument::fromJson(
            entry.toObject().value(QStringLiteral("KuoZhan")).toString().toUtf8())
            .object();
    EXPECT_EQ(extra.value(QStringLiteral("head")).toArray(),
              (QJsonArray{QStringLiteral("Cgl"), QStringLiteral("Zjzb")}))
        << code.toStdString();
    const QJsonArray rows = extra.value(QStringLiteral("data")).toArray();
    ASSERT_EQ(rows.size(), 1) << code.toStdString();
    ASSERT_TRUE(rows[0].isArray()) << code.toStdString() << ": a row, not a bare value";
    const QJsonArray row = rows[0].toArray();
    ASSERT_EQ(row.size(), 2) << code.toStdString();
    // Shares held, in 10,000 shares, and their part of the fund's net value, in percent.
    EXPECT_GE(row[0].toDouble(), 10) << code.toStdString();
    EXPECT_LE(row[0].toDouble(), 2010) << code.toStdString();
    EXPECT_GE(row[1].toDouble(), 0) << code.toStdString();
    EXPECT_LE(row[1].toDouble(), 9) << code.toStdString();
  }
}

}  // namespace
