// The mailbox between the decoding workers and the screens: which pushes give way to newer
// ones, the order of what is taken, the wake-ups and the byte count.
#include "channel/replymailbox.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <string>
#include <vector>

namespace {

QJsonObject reply(const QString& qid, int counter, const QStringList& objs, int err = 0) {
  QJsonArray rows;
  // An empty name stands for a row without Obj.
  for (const QString& obj : objs)
    rows.append(obj.isEmpty() ? QJsonObject{{"ZuiXinJia", counter}}
                              : QJsonObject{{"Obj", obj}, {"ZuiXinJia", counter}});
  return {{"Qid", qid}, {"Counter", counter}, {"Err", err}, {"Data", rows}};
}

std::string takeAll(ReplyMailbox& box) {
  std::string out;
  QJsonObject e;
  while (box.take(&e)) {
    if (!out.empty()) out += ' ';
    out += e.value("Qid").toString().toStdString() + "/" +
           std::to_string(e.value("Counter").toInt());
    const QJsonArray rows = e.value("Data").toArray();
    for (const QJsonValue& row : rows) out += "," + row.toObject().value("Obj").toString().toStdString();
  }
  return out;
}

TEST(ReplyMailboxTest, PushesGiveWayOnlyToPushesThatCarryAllTheyCarried) {
  using K = ReplyMailbox::Kind;
  struct Post {
    QJsonObject envelope;
    K kind;
  };
  const struct {
    const char* why;
    std::vector<Post> posts;
    const char* taken;
  } cases[] = {
      {"quote rows: the same rows again",
       {{reply("1", 2, {"A", "B"}), K::CoverRows}, {reply("1", 3, {"B", "A"}), K::CoverRows}},
       "1/3,B,A"},
      {"quote rows: more rows",
       {{reply("1", 2, {"A"}), K::CoverRows}, {reply("1", 3, {"A", "B"}), K::CoverRows}},
       "1/3,A,B"},
      {"quote rows: fewer rows keep both",
       {{reply("1", 2, {"A", "B"}), K::CoverRows}, {reply("1", 3, {"A"}), K::CoverRows}},
       "1/2,A,B 1/3,A"},
      {"rows without Obj keep both",
       {{reply("1", 2, {""}), K::CoverRows}, {reply("1", 3, {""}), K::CoverRows}},
       "1/2, 1/3,"},
      {"whole results: the newest",
       {{reply("1", 2, {"A"}), K::Replace}, {reply("1", 3, {}), K::Replace},
        {reply("1", 4, {"C"}), K::Replace}},
       "1/4,C"},
      {"ticks add to what came before",
       {{reply("1", 2, {"A"}), K::Keep}, {reply("1", 3, {"A"}), K::Keep}},
       "1/2,A 1/3,A"},
      {"a first answer never gives way",
       {{reply("1", 1, {"A"}), K::Replace}, {reply("1", 2, {"A"}), K::Replace}},
       "1/1,A 1/2,A"},
      {"an error never gives way, nor is passed over",
       {{reply("1", 2, {"A"}), K::Replace}, {reply("1", 3, {}, 401), K::Replace},
        {reply("1", 4, {"A"}), K::Replace}},
       "1/2,A 1/3 1/4,A"},
      {"other subscriptions keep their place",
       {{reply("1", 2, {"A"}), K::Replace}, {reply("2", 2, {"B"}), K::Replace},
        {reply("1", 3, {"A"}), K::Replace}, {reply("2", 3, {"B"}), K::Keep}},
       "1/3,A 2/2,B 2/3,B"},
  };
  for (const auto& c : cases) {
    ReplyMailbox box;
    for (const Post& p : c.posts) box.post(p.envelope, p.kind, 10);
    EXPECT_EQ(takeAll(box), c.taken) << c.why;
    EXPECT_EQ(box.bytes(), 0) << c.why;
  }
}

TEST(ReplyMailboxTest, TheReaderIsWokenOncePerEmptying) {
  ReplyMailbox box;
  EXPECT_TRUE(box.post(reply("1", 2, {"A"}), ReplyMailbox::Replace, 100));
  EXPECT_FALSE(box.post(reply("1", 3, {"A"}), ReplyMailbox::Replace, 300));
  EXPECT_FALSE(box.post(reply("2", 1, {"A"}), ReplyMailbox::Keep, 50));
  EXPECT_EQ(box.size(), 2);
  EXPECT_EQ(box.bytes(), 350) << "a push that gave way no longer counts";
  EXPECT_EQ(box.replaced(), 1);
  QJsonObject e;
  ASSERT_TRUE(box.take(&e));
  // Taken pushes are out of reach: a new push of the qid is queued, not merged into them.
  EXPECT_FALSE(box.post(reply("1", 4, {"A"}), ReplyMailbox::Replace, 10));
  EXPECT_EQ(takeAll(box), "2/1,A 1/4,A");
  EXPECT_TRUE(box.post(reply("1", 5, {"A"}), ReplyMailbox::Replace, 10))
      << "the reader found the mailbox empty and sleeps";
  box.clear();
  EXPECT_EQ(box.size(), 0);
  EXPECT_EQ(box.bytes(), 0);
  EXPECT_TRUE(box.post(reply("1", 6, {"A"}), ReplyMailbox::Replace, 10));
}

TEST(ReplyMailboxTest, KindsOfRequests) {
  EXPECT_EQ(ReplyMailbox::kindOfRequest("/stkdata?output=pb&gql=block%3D1&qid=3"),
            ReplyMailbox::CoverRows);
  EXPECT_EQ(ReplyMailbox::kindOfRequest("/quote/queue?obj=SH600000"), ReplyMailbox::Replace);
  EXPECT_EQ(ReplyMailbox::kindOfRequest("/selectstock?type=1"), ReplyMailbox::Replace);
  for (const char* path : {"/quote/tick?obj=x", "/quote/report?obj=x", "/dxspirit?start=-100",
                           "/quote/kline?obj=x", "/quote/min?obj=x", "/indicator/calc?obj=x",
                           "/sysmsg/iskickoff?", "", "/stkdatax?obj=x"})
    EXPECT_EQ(ReplyMailbox::kindOfRequest(path), ReplyMailbox::Keep) << path;
}

}  // namespace
