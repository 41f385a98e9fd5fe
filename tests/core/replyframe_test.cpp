// Reading gateway frames: plain and snappy-compressed, and the frames that must not parse.
#include "replyframe.h"
#include "dataprocess.h"

#include "MSG.pb.h"
#include "yoxua.pb.h"

#include <gtest/gtest.h>
#include <snappy.h>

#include <QJsonDocument>
#include <QJsonObject>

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

}  // namespace
