// The mailbox between the decoding workers and the screens: which pushes give way to newer
// ones, the order of what is taken, the wake-ups and the byte count.
#include "channel/replymailbox.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <string>
#include <memory>
#include <vector>

namespace {

// Each row carries the counter as its ZuiXinJia value, so rows of two pushes differ even when
// their Obj names are the same.
QJsonObject reply(const QString& qid, int counter, const QStringList& objs, int err = 0) {
  QJsonArray rows;
  // An empty name stands for a row without Obj.
  for (const QString& obj : objs)
    rows.append(obj.isEmpty() ? QJsonObject{{"ZuiXinJia", counter}}
                              : QJsonObject{{"Obj", obj}, {"ZuiXinJia", counter}});
  return {{"Qid", qid}, {"Counter", counter}, {"Err", err}, {"Data", rows}};
}

// Empties the mailbox into one line: qid/counter, then a comma and the Obj of each row, with a
// space between envelopes. A row without Obj leaves a bare comma, as in "1/2,", while an envelope
// without rows has none, as in "1/3".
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

// CoverRows lets a push give way when the newer one has every Obj of the older, in whatever order;
// Replace does so without looking at the rows, and Keep not at all. A push with Counter 1 or a
// non-zero Err stays whatever its kind.
TEST(ReplyMailboxTest, PushesGiveWayOnlyToPushesThatCarryAllTheyCarried) {
  using K = ReplyMailbox::Kind;
  struct Post {
    QJsonObject envelope;
    K kind;
  };
  // A newer push takes the queue place of the one it replaces. In the last case 1/3 lands where
  // 1/2 stood, ahead of 2/2, while 2/3 is posted as Keep and so is queued behind 2/2 even though
  // that one was posted as Replace.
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
    // Must run before the byte check: once everything is taken the count has to be 0, which also
    // shows that the 10 bytes of each replaced push were subtracted.
    EXPECT_EQ(takeAll(box), c.taken) << c.why;
    EXPECT_EQ(box.bytes(), 0) << c.why;
  }
}

// post returns true when the reader has to be woken. The first post into an empty mailbox does so;
// later ones return false until the reader has found nothing left or the mailbox is cleared.
TEST(ReplyMailboxTest, TheReaderIsWokenOncePerEmptying) {
  ReplyMailbox box;
  EXPECT_TRUE(box.post(reply("1", 2, {"A"}), ReplyMailbox::Replace, 100));
  EXPECT_FALSE(box.post(reply("1", 3, {"A"}), ReplyMailbox::Replace, 300));
  EXPECT_FALSE(box.post(reply("2", 1, {"A"}), ReplyMailbox::Keep, 50));
  EXPECT_EQ(box.size(), 2);
  // 300 for the newer push of qid 1 plus 50 for qid 2; the 100 of the replaced push are gone.
  EXPECT_EQ(box.bytes(), 350) << "a push that gave way no longer counts";
  EXPECT_EQ(box.replaced(), 1);
  QJsonObject e;
  // Takes 1/3 and leaves 2/1 queued, so the next post still returns false: the reader has not yet
  // seen an empty mailbox.
  ASSERT_TRUE(box.take(&e));
  // Taken pushes are out of reach: a new push of the qid is queued, not merged into them.
  EXPECT_FALSE(box.post(reply("1", 4, {"A"}), ReplyMailbox::Replace, 10));
  // takeAll goes on until take returns false, as a reader does before it sleeps; that is why the
  // following post asks for a wake-up again.
  EXPECT_EQ(takeAll(box), "2/1,A 1/4,A");
  EXPECT_TRUE(box.post(reply("1", 5, {"A"}), ReplyMailbox::Replace, 10))
      << "the reader found the mailbox empty and sleeps";
  // The push just posted is still queued here, so clear has to drop it, reset the byte count and
  // make the next post wake the reader.
  box.clear();
  EXPECT_EQ(box.size(), 0);
  EXPECT_EQ(box.bytes(), 0);
  EXPECT_TRUE(box.post(reply("1", 6, {"A"}), ReplyMailbox::Replace, 10));
}

// The reader hands each envelope back to the worker that built it, to be freed there.
TEST(ReplyMailboxTest, TakeTellsWhichWorkerBuiltTheEnvelope) {
  ReplyMailbox box;
  box.post(reply("1", 1, {"A"}), ReplyMailbox::Keep, 10, 0);
  box.post(reply("2", 2, {"A"}), ReplyMailbox::Replace, 10, 1);
  box.post(reply("2", 3, {"A"}), ReplyMailbox::Replace, 10, 3);  // gives way: 3 built it
  box.post(reply("", 1, {}, 1), ReplyMailbox::Keep, 0);          // no worker named
  QJsonObject e;
  // Neither a worker number nor the -1 for no worker, so a take that left source unwritten would
  // show up in the first pair.
  int source = -2;
  std::vector<std::pair<int, int>> taken;  // (counter, source)
  while (box.take(&e, &source)) {
    taken.emplace_back(e.value("Counter").toInt(), source);
    e = QJsonObject();
  }
  // Counter 2 from worker 1 is missing because counter 3 replaced it, and the source moved along
  // to worker 3. Had the old source stayed, the envelope would go back to a worker that did not
  // build it.
  EXPECT_EQ(taken, (std::vector<std::pair<int, int>>{{1, 0}, {3, 3}, {1, -1}}));
}

// The kind depends on the path before the question mark, which must match in full: "/stkdatax" is
// not "/stkdata". Unlisted and empty paths fall back to Keep, the kind that loses no push.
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

#include "MSG.pb.h"
#include "channel/pushslots.h"
#include "yoxua.pb.h"

namespace {

// Builds an envelope whose Data holds one row per name. The caller owns the returned object; the
// tests put it into a unique_ptr at once.
zuzavu::UAResponse* frame(const char* qid, unsigned counter, const std::vector<std::string>& objs,
                          int err = 0) {
  zuzavu::MSG msg;
  msg.set_id(27);
  for (const std::string& obj : objs) msg.add_repdatastkdata()->set_obj(obj);
  auto* ua = new zuzavu::UAResponse();
  ua->set_qid(qid);
  ua->set_err(err);
  ua->set_counter(counter);
  ua->set_data(msg.SerializeAsString());
  return ua;
}

// The slots between the socket and the workers follow the mailbox's rule on the wire bytes.
TEST(PushSlotsTest, AnUntakenPushTakesInANewerOneThatLosesNothing) {
  using K = ReplyMailbox::Kind;
  PushSlots pending;
  std::unique_ptr<zuzavu::UAResponse> first(frame("1", 2, {"A", "B"}));
  EXPECT_FALSE(pending.offer(first.get(), true, K::CoverRows)) << "the first goes to a worker";
  std::unique_ptr<zuzavu::UAResponse> more(frame("1", 3, {"B", "A", "C"}));
  // A, B and C cover the waiting A and B, so the two replies swap contents. The pointer already
  // given to the worker stays valid and now leads to counter 3, while the caller keeps counter 2.
  EXPECT_TRUE(pending.offer(more.get(), true, K::CoverRows));
  EXPECT_EQ(first->counter(), 3u) << "the waiting reply now holds the newer push";
  EXPECT_EQ(more->counter(), 2u) << "and the caller frees the older";
  std::unique_ptr<zuzavu::UAResponse> fewer(frame("1", 4, {"A"}));
  // The comparison is with the rows the slot holds now, A, B and C after the swap, not with those
  // first offered.
  EXPECT_FALSE(pending.offer(fewer.get(), true, K::CoverRows)) << "rows B and C would be lost";
  // fewer is now the open slot of qid 1; an error closes it, so nothing passes over the error.
  std::unique_ptr<zuzavu::UAResponse> error(frame("1", 5, {}, 401));
  EXPECT_FALSE(pending.offer(error.get(), false, K::Keep));
  std::unique_ptr<zuzavu::UAResponse> after(frame("1", 6, {"A"}));
  // Row A alone would cover the A of fewer; only the error in between prevents the merge. This
  // reply becomes the open slot in turn.
  EXPECT_FALSE(pending.offer(after.get(), true, K::CoverRows));
  // Taken by its worker: out of reach.
  pending.take(after.get());
  std::unique_ptr<zuzavu::UAResponse> late(frame("1", 7, {"A"}));
  EXPECT_FALSE(pending.offer(late.get(), true, K::CoverRows));
  // Pushes that add rows never give way.
  std::unique_ptr<zuzavu::UAResponse> tick1(frame("2", 2, {"A"}));
  std::unique_ptr<zuzavu::UAResponse> tick2(frame("2", 3, {"A"}));
  EXPECT_FALSE(pending.offer(tick1.get(), true, K::Keep));
  EXPECT_FALSE(pending.offer(tick2.get(), true, K::Keep));
}

// The names come back in row order. The result is false as soon as they cannot all be read, so a
// partial list never passes for a complete one.
TEST(PushSlotsTest, ObjsAreReadFromTheWire) {
  std::unique_ptr<zuzavu::UAResponse> ua(frame("1", 2, {"SH600000", "SZ000001"}));
  std::vector<std::string> objs;
  ASSERT_TRUE(PushSlots::objsOf(ua->data(), &objs));
  EXPECT_EQ(objs, (std::vector<std::string>{"SH600000", "SZ000001"}));
  zuzavu::MSG noObj;
  noObj.set_id(27);
  noObj.add_repdatastkdata();
  // The partial form serializes without checking for required fields, which a row without Obj may
  // lack.
  EXPECT_FALSE(PushSlots::objsOf(noObj.SerializePartialAsString(), &objs)) << "a row without Obj";
  // 08 1b is Id 27 and da 01 the tag of field 27, length-delimited. The length says 5 bytes, but
  // only one follows.
  EXPECT_FALSE(PushSlots::objsOf(std::string("\x08\x1b\xda\x01\x05\x0a", 6), &objs))
      << "cut bytes";
  zuzavu::MSG unknown;
  unknown.set_id(999);
  EXPECT_FALSE(PushSlots::objsOf(unknown.SerializeAsString(), &objs));
}

}  // namespace
