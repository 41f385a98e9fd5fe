// The gateway's WebSocket frame codec: what it takes from a client buffer and what it writes.
#include "websocketframe.h"

#include <gtest/gtest.h>

#include "rawwebsocket.h"

namespace {

// Tests the frame codec on plain byte arrays, with no socket. The reader returns the number of
// bytes the frame took, 0 while the frame is incomplete, and -1 for a frame it refuses, with the
// close code in frame.refusal. This helper builds the client's side, putting the fin bit 0x80 on
// top of the opcode, and can leave out the mask or force a length form.
QByteArray clientFrame(int opcode, const QByteArray& payload, bool fin = true, bool mask = true,
                       int lengthForm = 0) {
  return rawws::clientFrame((fin ? 0x80 : 0) | opcode, payload, mask, lengthForm);
}

TEST(WebSocketFrame, ReadsMaskedFramesOfEveryLengthForm) {
  struct Case {
    const char* why;
    QByteArray payload;
    int lengthForm;
  };
  const Case cases[] = {
      {"empty payload", QByteArray(), 7},
      {"7-bit length", QByteArray("/stkdata?obj=SH600000"), 7},
      {"16-bit length", QByteArray(300, 'a'), 16},
      {"64-bit length", QByteArray(70000, 'b'), 64},
      {"a short payload in the 64-bit form", QByteArray("x"), 64},
  };
  for (const Case& c : cases) {
    const QByteArray bytes = clientFrame(gateway::kText, c.payload, true, true, c.lengthForm);
    gateway::ClientFrame frame;
    // The bytes added behind the frame must neither be counted nor reach the payload.
    EXPECT_EQ(gateway::readClientFrame(bytes + "tail", &frame), bytes.size()) << c.why;
    EXPECT_EQ(frame.payload, c.payload) << c.why;
    EXPECT_TRUE(frame.fin) << c.why;
    EXPECT_EQ(frame.opcode, gateway::kText) << c.why;
  }
}

TEST(WebSocketFrame, WaitsForIncompleteFramesAndRefusesBadOnes) {
  const QByteArray whole = clientFrame(gateway::kBinary, QByteArray(300, 'z'));
  gateway::ClientFrame frame;
  // In the 16-bit form the header has 8 bytes: 2 basic, 2 of length, 4 of mask. The cuts fall
  // before and inside each part, and one byte before the end.
  for (int cut : {0, 1, 3, 7, whole.size() - 1})
    EXPECT_EQ(gateway::readClientFrame(whole.left(cut), &frame), 0) << "cut at " << cut;
  EXPECT_EQ(gateway::readClientFrame(clientFrame(gateway::kText, "abc", true, false), &frame), -1)
      << "an unmasked client frame";
  EXPECT_EQ(frame.refusal, gateway::kCloseProtocolError);
  // 0xFF is the mask bit with 127, which announces a 64-bit length. Only these 10 bytes exist, so
  // the refusal must come from the length, before any payload is awaited.
  QByteArray huge("\x82\xFF", 2);
  huge += QByteArray::fromHex("0000000001000001");  // 16 MiB + 1, never sent in full
  EXPECT_EQ(gateway::readClientFrame(huge, &frame), -1) << "a frame over the limit";
  EXPECT_EQ(frame.refusal, gateway::kCloseTooBig);
}

// A buffer of frames is read in one pass: each from where the one before ended.
TEST(WebSocketFrame, ReadsFramesAtAnOffset) {
  const QByteArray first = clientFrame(gateway::kPing, "one");
  const QByteArray second = clientFrame(gateway::kBinary, QByteArray(200, 'b'), false);
  // A ping, an unfinished binary frame, and the first 3 bytes of a third.
  const QByteArray buffer = first + second + second.left(3);
  gateway::ClientFrame frame;
  // The result is the length of this frame, not a position in the buffer; the caller adds it to
  // the offset.
  ASSERT_EQ(gateway::readClientFrame(buffer, first.size(), &frame), second.size());
  EXPECT_EQ(frame.payload, QByteArray(200, 'b'));
  EXPECT_FALSE(frame.fin);
  EXPECT_EQ(gateway::readClientFrame(buffer, first.size() + second.size(), &frame), 0);
}

TEST(WebSocketFrame, ServerFramesCarryTheShortestLengthForm) {
  struct Case {
    int size;
    int headerBytes;
  };
  // The sizes sit on both sides of each limit: up to 125 the header has 2 bytes, up to 65535 two
  // more, beyond that eight more, which makes 10.
  for (const Case& c : {Case{0, 2}, Case{125, 2}, Case{126, 4}, Case{65535, 4}, Case{65536, 10}}) {
    const QByteArray f = gateway::serverFrame(gateway::kBinary, QByteArray(c.size, 'p'));
    EXPECT_EQ(f.size(), c.size + c.headerBytes) << c.size;
    // 0x82 is the final bit 0x80 with the binary opcode 2.
    EXPECT_EQ(quint8(f[0]), 0x82) << c.size;
    EXPECT_EQ(quint8(f[1]) & 0x80, 0) << "server frames are never masked";
  }
}

TEST(WebSocketFrame, AcceptKeyOfTheRfcExample) {
  EXPECT_EQ(gateway::acceptKey("dGhlIHNhbXBsZSBub25jZQ=="),
            QByteArray("s3pPLMBiTxaQ9kYGzzhZRbK+xOo="));
}

}  // namespace
