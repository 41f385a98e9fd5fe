// Reading gateway frames: plain and snappy-compressed, and the frames that must not parse.
#include "channel/replyframe.h"
#include "channel/dataprocess.h"
#include "pb2json/replyparse.h"

#include "MSG.pb.h"
#include "yoxua.pb.h"

#include <gtest/gtest.h>
#include <snappy.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <random>
#include <string>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

std::string envelopeOf(const std::string& frame, bool compressed) {
  const QtMessageHandler previous = qInstallMessageHandler(quiet);
  zuzavu::UAResponse ua;
  const bool parsed =
      zud::parseReplyFrame(frame.data(), static_cast<int>(frame.size()), compressed, &ua);
  const QJsonValue v = DataProcess::replyEnvelope(&ua, parsed);
  qInstallMessageHandler(previous);
  return QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact).toStdString();
}

std::string compress(const std::string& plain) {
  std::string out;
  snappy::Compress(plain.data(), plain.size(), &out);
  return out;
}

std::string goodFrame() {
  zuzavu::MSG msg;
  msg.set_id(44);
  msg.add_repdatatoken()->set_result(0);
  zuzavu::UAResponse ua;
  ua.set_qid("12");
  ua.set_err(0);
  ua.set_counter(1);
  ua.set_data(msg.SerializeAsString());
  return ua.SerializeAsString();
}

TEST(ReplyFrameTest, FramesToEnvelopes) {
  const std::string ok = R"({"Counter":1,"Data":[{"result":0}],"Err":0,"ObjCount":0,"Qid":"12"})";
  // A huge claimed length in the snappy header: refused before any allocation.
  const std::string hugeClaim("\xff\xff\xff\xff\x0f", 5);
  const struct {
    const char* why;
    std::string frame;
    bool compressed;
    std::string expected;
  } cases[] = {
      {"plain frame", goodFrame(), false, ok},
      {"snappy frame", compress(goodFrame()), true, ok},
      {"plain frame read as snappy", goodFrame(), true, R"({"Err":1})"},
      {"compressed frame read as plain", compress(goodFrame()), false, R"({"Err":1})"},
      {"snappy length above the reply limit", hugeClaim, true, R"({"Err":1})"},
      {"empty frame", std::string(), false, R"({"Err":1})"},
      {"empty compressed frame", std::string(), true, R"({"Err":1})"},
      {"no Qid", std::string("\x10\x00\x18\x01", 4), false, R"({"Err":1})"},
      {"valid envelope, empty payload", std::string("\x0a\x01\x37\x10\x00\x18\x01\x22\x00", 9),
       false, R"({"Err":2,"Qid":"7"})"},
      {"Err -1 in ten bytes",
       std::string("\x0a\x01\x37\x10\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01\x18\x01\x22\x03"
                   "bad",
                   21),
       false, R"({"Data":"bad","Err":-1,"Qid":"7"})"},
      {"a GroupResponse is not an envelope", std::string("\x0a\x04\x08\x01\x12\x00", 6), false,
       R"({"Err":1})"},
  };
  for (const auto& c : cases) EXPECT_EQ(envelopeOf(c.frame, c.compressed), c.expected) << c.why;
}

// A claimed decompressed length that no snappy stream of the frame's size can reach is refused
// before the buffer is made, with the claim for the log; streams that do expand that much
// still read.
TEST(ReplyFrameTest, ClaimsBeyondSnappysExpansionAreRefused) {
  // 64 MiB claimed (a varint) in front of a handful of bytes, as a hostile gateway sends it.
  std::string claim64("\x80\x80\x80\x20", 4);
  claim64 += std::string(16, '\0');
  zuzavu::UAResponse ua;
  zud::FrameFault fault;
  EXPECT_FALSE(zud::parseReplyFrame(claim64.data(), int(claim64.size()), true, &ua, &fault));
  EXPECT_EQ(fault.claimedLength, 64LL * 1024 * 1024);
  EXPECT_TRUE(fault.claimRefused);

  // The most compressible payloads: long runs, a short pattern repeated.
  for (const std::string& data :
       {std::string(4 * 1024 * 1024, '\0'), std::string(1024 * 1024, 'a'),
        [] {
          std::string s;
          while (s.size() < 2 * 1024 * 1024) s += "0123456789abcdef";
          return s;
        }()}) {
    zuzavu::UAResponse in;
    in.set_qid("5");
    in.set_err(0);
    in.set_counter(2);
    in.set_data(data);
    const std::string frame = compress(in.SerializeAsString());
    ASSERT_LE(in.ByteSizeLong(), frame.size() * zud::kSnappyMaxExpansion)
        << "snappy expanded beyond the bound: " << in.ByteSizeLong() / frame.size();
    zuzavu::UAResponse out;
    fault = zud::FrameFault();
    ASSERT_TRUE(zud::parseReplyFrame(frame.data(), int(frame.size()), true, &out, &fault));
    EXPECT_TRUE(out.data() == data);
    EXPECT_FALSE(fault.claimRefused);
  }
}

// What the full bounded parse makes of the same bytes: the reference for every frame.
std::string referenceOf(const std::string& plain, bool* parsed) {
  zuzavu::UAResponse ua;
  *parsed = zud::parseReplyMessage(&ua, plain.data(), static_cast<int>(plain.size()));
  return *parsed ? ua.SerializePartialAsString() : std::string();
}

std::string readOf(const std::string& frame, bool compressed, bool* parsed) {
  zuzavu::UAResponse ua;
  ua.set_qid("left over");
  ua.set_data("left over");
  *parsed = zud::parseReplyFrame(frame.data(), static_cast<int>(frame.size()), compressed, &ua);
  return *parsed ? ua.SerializePartialAsString() : std::string();
}

// Envelopes are read field by field when they look as the gateway writes them; every other
// encoding must still read exactly as the full parse reads it.
TEST(ReplyFrameTest, EveryEncodingReadsAsTheFullParseReadsIt) {
  const std::string data = "\x08\x2c";  // a payload; its bytes are never looked at here
  const struct {
    const char* why;
    std::string plain;
  } cases[] = {
      {"usual order", std::string("\x0a\x01\x37\x10\x00\x18\x01\x22\x02", 9) + data},
      {"no Data", std::string("\x0a\x01\x37\x10\x00\x18\x01", 7)},
      {"Data first",
       std::string("\x22\x02", 2) + data + std::string("\x0a\x01\x37\x10\x00\x18\x01", 7)},
      {"Data twice", std::string("\x0a\x01\x37\x10\x00\x18\x01\x22\x01x\x22\x02", 12) + data},
      {"Qid twice, the last wins", std::string("\x0a\x01\x36\x0a\x01\x37\x10\x00\x18\x01", 10)},
      {"an unknown field", std::string("\x0a\x01\x37\x10\x00\x18\x01\x28\x05", 9)},
      {"a two-byte tag", std::string("\x0a\x01\x37\x90\x00\x00\x18\x01", 8)},
      {"Err as a length-delimited field", std::string("\x0a\x01\x37\x12\x00\x18\x01", 7)},
      {"Counter above 32 bits", std::string("\x0a\x01\x37\x10\x00\x18\xff\xff\xff\xff\x1f", 11)},
      {"Err -1 in ten bytes",
       std::string("\x0a\x01\x37\x10\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01\x18\x01", 16)},
      {"a varint of eleven bytes",
       std::string("\x0a\x01\x37\x10\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01\x18\x01", 17)},
      {"Data longer than the frame", std::string("\x0a\x01\x37\x10\x00\x18\x01\x22\x05", 9) + data},
      {"Qid longer than the frame", std::string("\x10\x00\x18\x01\x0a\x09\x37", 7)},
      {"Counter missing", std::string("\x0a\x01\x37\x10\x00\x22\x02", 7) + data},
      {"a varint cut off", std::string("\x0a\x01\x37\x10\x00\x18\x81", 7)},
      {"an end-group tag", std::string("\x0a\x01\x37\x10\x00\x18\x01\x0c", 8)},
  };
  const QtMessageHandler previous = qInstallMessageHandler(quiet);
  for (const auto& c : cases) {
    bool expected = false, plainRead = false, packedRead = false;
    const std::string reference = referenceOf(c.plain, &expected);
    EXPECT_EQ(readOf(c.plain, false, &plainRead), reference) << c.why;
    EXPECT_EQ(plainRead, expected) << c.why;
    EXPECT_EQ(readOf(compress(c.plain), true, &packedRead), reference) << c.why;
    EXPECT_EQ(packedRead, expected) << c.why;
  }
  // Random damage to a good envelope: every byte string reads as the full parse reads it.
  std::mt19937 rng(17);
  const std::string good = goodFrame();
  for (int i = 0; i < 20000; ++i) {
    std::string frame = good;
    for (int n = 1 + int(rng() % 3); n > 0; --n) frame[rng() % frame.size()] = char(rng());
    if (rng() % 4 == 0) frame.resize(rng() % frame.size());
    bool expected = false, read = false;
    const std::string reference = referenceOf(frame, &expected);
    ASSERT_EQ(readOf(compress(frame), true, &read), reference) << i;
    ASSERT_EQ(read, expected) << i;
  }
  qInstallMessageHandler(previous);
}

// Compressed frames decompress into Data buffers that the workers hand back; a reused buffer
// longer or shorter than the next frame must carry none of its old bytes over.
TEST(ReplyFrameTest, RecycledDataBuffersCarryNothingOver) {
  auto frameWith = [](const std::string& data) {
    zuzavu::UAResponse ua;
    ua.set_qid("9");
    ua.set_err(0);
    ua.set_counter(3);
    ua.set_data(data);
    return compress(ua.SerializeAsString());
  };
  auto payload = [](std::size_t size, unsigned seed) {
    std::string s(size, '\0');
    std::mt19937 rng(seed);
    for (char& c : s) c = char(rng());
    return s;
  };
  const std::size_t sizes[] = {200 * 1024,      64 * 1024, 8 * 1024 - 1, 8 * 1024, 300 * 1024,
                               5 * 1024 * 1024, 100,       70 * 1024,    1 << 20,  64 * 1024 + 1};
  unsigned seed = 1;
  for (int round = 0; round < 3; ++round) {
    for (std::size_t size : sizes) {
      const std::string data = payload(size, seed++);
      const std::string frame = frameWith(data);
      zuzavu::UAResponse ua;
      ASSERT_TRUE(zud::parseReplyFrame(frame.data(), int(frame.size()), true, &ua)) << size;
      ASSERT_EQ(ua.qid(), "9");
      ASSERT_EQ(ua.counter(), 3u);
      ASSERT_TRUE(ua.data() == data) << size;
      zud::recycleReplyData(&ua);

      // A damaged frame of the same size and one without Data, each after a recycled buffer.
      const std::string cut = frame.substr(0, frame.size() - 7);
      zuzavu::UAResponse bad;
      EXPECT_FALSE(zud::parseReplyFrame(cut.data(), int(cut.size()), true, &bad)) << size;
      EXPECT_FALSE(bad.has_data());
      const std::string bare = compress(std::string("\x0a\x01\x37\x10\x00\x18\x01", 7));
      zuzavu::UAResponse noData;
      ASSERT_TRUE(zud::parseReplyFrame(bare.data(), int(bare.size()), true, &noData));
      EXPECT_FALSE(noData.has_data());
      zud::recycleReplyData(&noData);
    }
  }
}

}  // namespace
