// The gateway token: form, expiry, digest and the choice of credential set.
#include "channel/gatewaytoken.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "settings/configuresetting.h"

namespace {

// Checks the tokens that the GatewayToken singleton builds from credentials read out of a
// temporary folder. SetUp writes three numbered credential sets there; each case then writes an
// ini file, points the shared ConfigureSetting at the folder and has the credentials selected
// again before it asks for a token. Both singletons outlive a case, so a case has to select first
// or it would see what an earlier one left.
class GatewayTokenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mFolder.isValid());
    QFile file(mFolder.filePath(ConfigureSetting::credentialsFileName()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (int set = 1; set <= 3; ++set) {
      // arg replaces every %1 at once, so set 2 gets its number in the section name and in all
      // three values.
      file.write(QStringLiteral("[Credentials%1]\nappId=0000000000000000000000000000000%1\n"
                                "appSecret=FakeSecret0%1\nappCode=fa4efa0%1\n")
                     .arg(set)
                     .toUtf8());
    }
  }
  // The temporary folder is deleted with the fixture, so the shared settings must stop pointing at
  // it.
  void TearDown() override { ConfigureSetting::instance()->useApplicationFolder(QDir::tempPath()); }

  // Each case writes a file of a different length: Qt's settings cache notices a rewrite by
  // size and time.
  void selectWithYuntype(const char* line) {
    QFile ini(mFolder.filePath(QStringLiteral("zuzavu.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The growing run of semicolons is an ini comment that changes only the length: yuntype=1 and
    // yuntype=2 would otherwise give files of equal size.
    ini.write(QByteArray("[ZuzAvu]\n") + line + QByteArray(++mCases, ';') + "\n");
    ini.close();
    // The folder has to be set before the selection, which works from the settings found there.
    ConfigureSetting::instance()->useApplicationFolder(mFolder.path());
    GatewayToken::instance()->selectCredentials();
  }

  QTemporaryDir mFolder;
  int mCases = 0;
};

TEST_F(GatewayTokenTest, YuntypeChoosesTheCredentialSet) {
  const struct {
    const char* line;
    // Values outside 1 to 3, and a missing key, fall back to set 3.
    int set;
  } cases[] = {{"yuntype=1\n", 1}, {"yuntype=2\n", 2},  {"yuntype=3\n", 3},
               {"yuntype=0\n", 3}, {"yuntype=-1\n", 3}, {"", 3}};
  for (const auto& c : cases) {
    selectWithYuntype(c.line);
    EXPECT_EQ(GatewayToken::instance()->credentialSet(), c.set) << c.line;
    EXPECT_TRUE(
        GatewayToken::instance()->buildToken(0).startsWith(QStringLiteral("fa4efa0%1:").arg(c.set)))
        << c.line;
  }
}

TEST_F(GatewayTokenTest, TokenIsCodeExpiryAndHmacSha1OfTheCredentials) {
  selectWithYuntype("");
  // Digest computed independently: HMAC-SHA1 keyed "FakeSecret03" over
  // "00000000000000000000000000000003_1700086400_FakeSecret03".
  EXPECT_EQ(GatewayToken::instance()->buildToken(1700000000),
            QStringLiteral("fa4efa03:1700086400:aea43bdb0cf9e06d2c33fd14e2271214c87067e3"));
}

TEST_F(GatewayTokenTest, FreshTokensExpireADayFromNowAndDifferBySecond) {
  selectWithYuntype("");
  // Reading the clock on both sides of getToken brackets the second it used, so the check holds
  // even if the second turns over in between.
  const qint64 before = QDateTime::currentSecsSinceEpoch();
  const QString token = GatewayToken::instance()->getToken();
  const qint64 after = QDateTime::currentSecsSinceEpoch();
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("^fa4efa03:([0-9]+):([0-9a-f]{40})$")).match(token);
  ASSERT_TRUE(m.hasMatch()) << token.toStdString();
  const qint64 expiry = m.captured(1).toLongLong();
  EXPECT_GE(expiry, before + 86400);
  EXPECT_LE(expiry, after + 86400);

  const QString a = GatewayToken::instance()->buildToken(1700000000);
  const QString b = GatewayToken::instance()->buildToken(1700000001);
  // Section 1 is the expiry and section 2 the digest; the expiry is part of the digested text, so
  // one second changes both.
  EXPECT_NE(a.section(QLatin1Char(':'), 1, 1), b.section(QLatin1Char(':'), 1, 1));
  EXPECT_NE(a.section(QLatin1Char(':'), 2, 2), b.section(QLatin1Char(':'), 2, 2));
  EXPECT_EQ(GatewayToken::instance()->buildToken(1700000000), a);
}

TEST_F(GatewayTokenTest, ExpiryBeyond32BitsDoesNotWrap) {
  selectWithYuntype("");
  // The input is 2^32, and a day of 86400 seconds more gives 4295053696; 32-bit arithmetic would
  // leave just 86400.
  EXPECT_EQ(GatewayToken::instance()->buildToken(4294967296LL).section(QLatin1Char(':'), 1, 1),
            QStringLiteral("4295053696"));
}

TEST_F(GatewayTokenTest, EmptyCredentialsStillGiveAToken) {
  // SetUp has already written the credentials, so they must go before the selection reads them;
  // the code in front of the first colon is then empty.
  QFile::remove(mFolder.filePath(ConfigureSetting::credentialsFileName()));
  selectWithYuntype("");
  const QString token = GatewayToken::instance()->buildToken(1700000000);
  EXPECT_TRUE(
      QRegularExpression(QStringLiteral("^:1700086400:[0-9a-f]{40}$")).match(token).hasMatch());
}

}  // namespace
