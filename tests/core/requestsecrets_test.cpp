// The one mask of secrets in the request texts that are logged and kept for warnings.
#include "channel/requestsecrets.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include "channel/qidregistry.h"
#include "channel/websocketrequest.h"

namespace {

TEST(RequestSecrets, TokenValuesAreMasked) {
  const struct {
    const char* text;
    const char* masked;
  } cases[] = {
      {"/stkdata?obj=SH600000&qid=1&yoxtoken=fake-user-token",
       "/stkdata?obj=SH600000&qid=1&yoxtoken=***"},
      {"/a?yoxtoken=t1&token=t2&x=1", "/a?yoxtoken=***&token=***&x=1"},
      // Only the exact keys are secrets.
      {"/a?mytoken=keep&tokenx=keep", "/a?mytoken=keep&tokenx=keep"},
      {"/a?yoxtoken=", "/a?yoxtoken=***"},
      // A key without a value has nothing to hide.
      {"/a?token&x=1", "/a?token&x=1"},
      {"/a", "/a"},
      // Delimiters inside values are still encoded, so a value cannot fake an item.
      {"/a?obj=x%26token%3Dkeep&yoxtoken=a%26b", "/a?obj=x%26token%3Dkeep&yoxtoken=***"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(maskRequestSecrets(QString::fromUtf8(c.text)).toStdString(), c.masked) << c.text;
}

TEST(RequestSecrets, TheRecordedTextIsTheMaskedOneAndTheLineKeepsTheToken) {
  const QJsonObject params{{"qid", "rs-1"}, {"yoxtoken", "fake&user=token"}, {"obj", "SH600000"}};
  const QString text = WebSocketRequest::requestText(QStringLiteral("/stkdata"), params, 1);
  EXPECT_EQ(text, QStringLiteral("/stkdata?output=pb&obj=SH600000&qid=rs-1&yoxtoken=***"));
  QidRegistry::record(QStringLiteral("rs-1"), text);
  EXPECT_FALSE(QidRegistry::lookup(QStringLiteral("rs-1")).contains(QLatin1String("fake")));
  EXPECT_TRUE(WebSocketRequest::requestLine(QStringLiteral("/stkdata"), params, 1)
                  .contains("yoxtoken=fake%26user%3Dtoken"))
      << "the gateway still gets the token";
}

}  // namespace
