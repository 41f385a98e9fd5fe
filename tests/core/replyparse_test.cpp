// The reply parse: the outer envelope from the gateway's own byte vectors, and the size and
// depth limits that every reply parse enforces.

#include "pb2json/replyparse.h"
#include "wirebytes.h"

#include "MSG.pb.h"
#include "yoxua.pb.h"

#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using wirebytes::fromHex;

// Feeds hand-written wire bytes to zud::parseReplyMessage and checks whether it accepts them and
// what the message holds afterwards. The envelope cases are rows of one table: expectWireCase
// turns the hex into bytes, creates a message by type name, parses, and compares the result with a
// message built from protobuf text. The remaining tests call the parser directly to cover a reused
// message, odd arguments, and the size and nesting limits, with helpers that build input lying
// exactly on a limit or just past it.
struct WireCase {
  const char* reason;
  const char* type;
  const char* hex;
  const char* expected;  // protobuf text of the parsed message; nullptr when the parse fails
  // Read only after a successful parse, so rows with a null expected text leave it false.
  bool keepsUndeclared;  // bytes of undeclared fields end up among the unknown fields
};

// The bytes are protobuf tags followed by values. A tag is the field number times 8 plus the wire
// type, so 0A is field 1 with a length, and 0A 01 37 gives Qid "7". In the error row, E7 07 is
// 0x67 + 7 * 128 = 999.
const WireCase kEnvelopeCases[] = {
    {"a complete envelope with an empty payload", "UAResponse", "0A 01 37 10 00 18 01 22 00",
     R"(Qid: "7" Err: 0 Counter: 1 Data: "")", false},
    {"an envelope without Qid", "UAResponse", "10 00 18 01", nullptr, false},
    {"an envelope without Err", "UAResponse", "0A 01 37 18 01", nullptr, false},
    {"an envelope without Counter", "UAResponse", "0A 01 37 10 00", nullptr, false},
    {"a negative Err takes ten bytes", "UAResponse",
     "0A 01 37 10 FF FF FF FF FF FF FF FF FF 01 18 01", R"(Qid: "7" Err: -1 Counter: 1)", false},
    {"a Counter above 2147483647 is a valid uint32", "UAResponse",
     "0A 01 37 10 00 18 FF FF FF FF 0F", R"(Qid: "7" Err: 0 Counter: 4294967295)", false},
    {"fields arrive in any order", "UAResponse", "22 02 68 69 18 02 10 05 0A 01 37",
     R"(Qid: "7" Err: 5 Counter: 2 Data: "hi")", false},
    {"a repeated singular field keeps its last value", "UAResponse",
     "0A 01 37 0A 01 38 10 00 18 01 18 03", R"(Qid: "8" Err: 0 Counter: 3)", false},
    {"an error envelope carries the server's text", "UAResponse",
     "0A 01 39 10 E7 07 18 01 22 03 62 61 64", R"(Qid: "9" Err: 999 Counter: 1 Data: "bad")",
     false},
    {"text is taken without a check of its UTF-8", "UAResponse", "0A 02 FF 00 10 00 18 01",
     R"(Qid: "\377\000" Err: 0 Counter: 1)", false},
    {"field numbers other than 1 to 4 are skipped", "UAResponse",
     "0A 01 37 10 00 18 01 28 09 2A 01 00", R"(Qid: "7" Err: 0 Counter: 1)", true},
    {"Err with another wire type is not Err", "UAResponse", "0A 01 37 12 00 18 01", nullptr, false},
    {"a length beyond the frame", "UAResponse", "0A 05 37 10 00 18 01", nullptr, false},
    {"a varint longer than ten bytes", "UAResponse",
     "0A 01 37 10 FF FF FF FF FF FF FF FF FF FF 01 18 01", nullptr, false},
    {"an end-group tag stops short of the end", "UAResponse", "0A 01 37 10 00 18 01 0C", nullptr,
     false},
    {"an empty frame", "UAResponse", "", nullptr, false},
    {"a grouped reply is no envelope: Err and Counter are missing", "UAResponse",
     "0A 04 08 01 12 00", nullptr, false},
    {"the same bytes are a grouped reply", "GroupResponse", "0A 04 08 01 12 00",
     R"(ChildRes { No: 1 Data: "" })", false},
};

// The ASSERT macros return from this helper only, so one failing row does not keep the caller's
// loop from running the rest.
void expectWireCase(const WireCase& c) {
  SCOPED_TRACE(c.reason);
  const std::string bytes = fromHex(c.hex);
  std::unique_ptr<google::protobuf::Message> parsed = wirebytes::newMessage(c.type);
  ASSERT_NE(parsed, nullptr);
  const bool ok =
      zud::parseReplyMessage(parsed.get(), bytes.data(), static_cast<int>(bytes.size()));
  // Past this check a successful parse implies a non-null expected text, which the comparison
  // below needs.
  ASSERT_EQ(ok, c.expected != nullptr);
  if (!ok) return;
  const google::protobuf::Reflection* reflection = parsed->GetReflection();
  // Has to run before the discard, which empties the set it looks at.
  EXPECT_EQ(reflection->GetUnknownFields(*parsed).empty(), !c.keepsUndeclared);
  // MessageDifferencer counts unknown fields as a difference and the message built from text has
  // none, so the row that keeps undeclared fields would fail without this.
  parsed->DiscardUnknownFields();
  std::unique_ptr<google::protobuf::Message> expected = wirebytes::fromText(c.type, c.expected);
  EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(*parsed, *expected))
      << parsed->ShortDebugString();
}

TEST(ReplyParse, EnvelopeByteVectors) {
  for (const WireCase& c : kEnvelopeCases) expectWireCase(c);
}

TEST(ReplyParse, EmptyPayloadOfAValidEnvelopeIsNoMsg) {
  const std::string frame = fromHex("0A 01 37 10 00 18 01 22 00");
  zuzavu::UAResponse envelope;
  ASSERT_TRUE(zud::parseReplyMessage(&envelope, frame.data(), static_cast<int>(frame.size())));
  zuzavu::MSG msg;
  // MSG has a required Id, so zero bytes of payload cannot make a complete one.
  EXPECT_FALSE(zud::parseReplyMessage(&msg, envelope.data().data(),
                                      static_cast<int>(envelope.data().size())));
}

TEST(ReplyParse, ClearsWhatTheMessageHeldBefore) {
  const std::string withData = fromHex("0A 01 37 10 00 18 01 22 02 68 69");
  const std::string withoutData = fromHex("0A 01 38 10 00 18 02");
  zuzavu::UAResponse envelope;
  ASSERT_TRUE(
      zud::parseReplyMessage(&envelope, withData.data(), static_cast<int>(withData.size())));
  ASSERT_TRUE(envelope.has_data());
  ASSERT_TRUE(
      zud::parseReplyMessage(&envelope, withoutData.data(), static_cast<int>(withoutData.size())));
  // A parser that merged into the old message would still show "hi" here. Qid alone could not
  // tell, because a merge overwrites it too.
  EXPECT_FALSE(envelope.has_data());
  EXPECT_EQ(envelope.qid(), "8");
}

TEST(ReplyParse, RefusesMeaninglessArguments) {
  const std::string frame = fromHex("0A 01 37 10 00 18 01");
  zuzavu::UAResponse envelope;
  // The frame is valid, so only the bad argument can explain a refusal.
  EXPECT_FALSE(zud::parseReplyMessage(nullptr, frame.data(), static_cast<int>(frame.size())));
  EXPECT_FALSE(zud::parseReplyMessage(&envelope, frame.data(), -1));
  EXPECT_FALSE(zud::parseReplyMessage(&envelope, nullptr, 7));
  // No bytes at all is a message with nothing set: complete only when nothing is required.
  EXPECT_FALSE(zud::parseReplyMessage(&envelope, nullptr, 0));
  zuzavu::GroupResponse group;
  EXPECT_TRUE(zud::parseReplyMessage(&group, nullptr, 0));
}

// A valid envelope of exactly `size` bytes: Qid, Err and Counter, then Data filling the rest.
std::string envelopeOfSize(int size) {
  const std::string head = fromHex("0A 01 37 10 00 18 01 22");
  // For 67108864 bytes, 8 head bytes and 4 length bytes leave a payload of 67108852. Four varint
  // bytes hold lengths from 2097152 to 268435455; outside that range the subtraction no longer
  // fits.
  const int payload = size - static_cast<int>(head.size()) - 4;  // a 4-byte length for these sizes
  std::string frame = head + wirebytes::varint(static_cast<unsigned long long>(payload));
  EXPECT_EQ(frame.size(), head.size() + 4);
  frame.append(static_cast<size_t>(payload), 'x');
  return frame;
}

TEST(ReplyParse, FrameOfSixtyFourMebibytesIsTheLargestAccepted) {
  zuzavu::UAResponse envelope;
  const std::string largest = envelopeOfSize(zud::kMaxReplyBytes);
  // The literal pins the limit itself: changing kMaxReplyBytes alone fails here.
  ASSERT_EQ(largest.size(), 67108864u);
  EXPECT_TRUE(zud::parseReplyMessage(&envelope, largest.data(), static_cast<int>(largest.size())));

  // One payload byte more and otherwise just as valid, so the size is the only reason to refuse
  // it.
  const std::string tooLarge = envelopeOfSize(zud::kMaxReplyBytes + 1);
  EXPECT_FALSE(
      zud::parseReplyMessage(&envelope, tooLarge.data(), static_cast<int>(tooLarge.size())));
}

// An MSG whose deepest message sits `depth` levels below it: Tbl is level 1, and every column
// and every table in a column adds one more.
std::string msgNestedTo(int depth) {
  // The deepest message: a column holds its Index, a table nothing.
  std::string inner = depth % 2 == 0 ? fromHex("08 00") : std::string();
  // Wraps from the inside out. For depth 3 the empty table becomes the column 08 00 3A 00, then
  // the table 1A 04 08 00 3A 00, and the return adds Id and Tbl in front.
  for (int level = depth - 1; level >= 1; --level) {
    // Even levels are columns, whose required Index (08 00) must be there, or the parse would fail
    // for that instead of for depth.
    if (level % 2 == 0)
      inner = fromHex("08 00") + wirebytes::lengthDelimited(0x3A, inner);
    else
      inner = wirebytes::lengthDelimited(0x1A, inner);
  }
  return fromHex("08 03") + wirebytes::lengthDelimited(0x1A, inner);
}

TEST(ReplyParse, NestingOfAHundredLevelsIsTheDeepestAccepted) {
  zuzavu::MSG msg;
  // Odd depths end in a table and even ones in a column, so 99 and 100 try both kinds at the
  // limit, as 101 and 102 do beyond it.
  for (int depth : {3, 4, 99, 100}) {
    const std::string bytes = msgNestedTo(depth);
    EXPECT_TRUE(zud::parseReplyMessage(&msg, bytes.data(), static_cast<int>(bytes.size())))
        << depth;
  }
  for (int depth : {101, 102, 1000}) {
    const std::string bytes = msgNestedTo(depth);
    EXPECT_FALSE(zud::parseReplyMessage(&msg, bytes.data(), static_cast<int>(bytes.size())))
        << depth;
  }
}

}  // namespace
