// The request texts the decoding workers quote in their warnings.
#include "channel/qidregistry.h"

#include <gtest/gtest.h>

namespace {

// The registry is reached through static calls and its entries outlive a test, so each test here
// uses qids of its own.
TEST(QidRegistryTest, RecordLookupAndCancel) {
  QidRegistry::record(QStringLiteral("qr-7"), QStringLiteral("/stkdata?obj=SH600000&qid=qr-7"));
  EXPECT_EQ(QidRegistry::lookup(QStringLiteral("qr-7")),
            QStringLiteral("/stkdata?obj=SH600000&qid=qr-7"));

  QidRegistry::record(QStringLiteral("qr-7"), QStringLiteral("/quote/kline?qid=qr-7"));
  EXPECT_EQ(QidRegistry::lookup(QStringLiteral("qr-7")), QStringLiteral("/quote/kline?qid=qr-7"))
      << "the second request with the same qid replaces the first";

  // A request with the path /cancel is not stored; it removes the entry of its qid.
  QidRegistry::record(QStringLiteral("qr-7"), QStringLiteral("/cancel?qid=qr-7"));
  EXPECT_TRUE(QidRegistry::lookup(QStringLiteral("qr-7")).isEmpty()) << "/cancel forgets the qid";

  // With a capital C this is a request like any other, so its text is kept.
  QidRegistry::record(QStringLiteral("qr-8"), QStringLiteral("/Cancel?qid=qr-8"));
  EXPECT_EQ(QidRegistry::lookup(QStringLiteral("qr-8")), QStringLiteral("/Cancel?qid=qr-8"))
      << "the /cancel test is case-sensitive";
}

TEST(QidRegistryTest, TrimsQidsAndIgnoresEmptyOnes) {
  // Trimming applies on both sides: the entry is found under the bare qid and under a padded one.
  QidRegistry::record(QStringLiteral("  qr-9 \t"), QStringLiteral("/a?qid=qr-9"));
  EXPECT_EQ(QidRegistry::lookup(QStringLiteral("qr-9")), QStringLiteral("/a?qid=qr-9"));
  EXPECT_EQ(QidRegistry::lookup(QStringLiteral(" qr-9 ")), QStringLiteral("/a?qid=qr-9"));

  // An empty qid is no key, so this request leaves nothing to look up.
  QidRegistry::record(QString(), QStringLiteral("/a"));
  EXPECT_TRUE(QidRegistry::lookup(QString()).isEmpty());
  EXPECT_TRUE(QidRegistry::lookup(QStringLiteral("qr-never")).isEmpty());
  EXPECT_TRUE(QidRegistry::lookup(QStringLiteral("qr-never")).isEmpty()) << "a lookup adds nothing";
}

}  // namespace
