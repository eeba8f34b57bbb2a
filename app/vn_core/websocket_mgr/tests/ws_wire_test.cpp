#include <gtest/gtest.h>

#include "ws_wire.h"

using namespace vn::ws;

namespace {

TEST(WsWireTest, FramesRoundTripMaskedAndAcrossChunks) {
  for (const qsizetype size : {0, 125, 126, 65535, 65536}) {
    const QByteArray payload(size, 'a');
    const QByteArray bytes = encodeFrame({true, false, Opcode::binary, payload}, true);
    FrameReader reader;
    reader.append(bytes.left(bytes.size() / 2));
    if (bytes.size() > 2) {
      EXPECT_FALSE(reader.next().has_value());
    }
    reader.append(bytes.mid(bytes.size() / 2));
    auto frame = reader.next();
    ASSERT_TRUE(frame.has_value()) << size;
    EXPECT_EQ(frame->payload, payload);
    EXPECT_EQ(frame->opcode, Opcode::binary);
  }
}

TEST(WsWireTest, FramesNoPeerMaySendAreRefused) {
  const QList<QByteArray> bad = {QByteArray("\x83\x00", 2), QByteArray("\x09\x00", 2),
                                 QByteArray("\x89\x7e\x00\x80", 4), QByteArray("\xa2\x00", 2)};
  for (const QByteArray& b : bad) {
    FrameReader reader;
    reader.append(b);
    EXPECT_THROW(reader.next(), ProtocolError) << b.toHex().constData();
  }
}

TEST(WsWireTest, AcceptKeyOfTheRfcExample) {
  EXPECT_EQ(acceptFor("dGhlIHNhbXBsZSBub25jZQ=="), QByteArray("s3pPLMBiTxaQ9kYGzzhZRbK+xOo="));
}

TEST(WsWireTest, DeflateAnswers) {
  EXPECT_FALSE(parseDeflateAnswer("").has_value());
  const auto p = parseDeflateAnswer("permessage-deflate; server_no_context_takeover; server_max_window_bits=10");
  ASSERT_TRUE(p.has_value());
  EXPECT_TRUE(p->serverNoContextTakeover);
  EXPECT_EQ(p->serverMaxWindowBits, 10);
  EXPECT_THROW(parseDeflateAnswer("x-webkit-deflate-frame"), ProtocolError);
  EXPECT_THROW(parseDeflateAnswer("permessage-deflate; bogus"), ProtocolError);
  EXPECT_THROW(parseDeflateAnswer("permessage-deflate; server_max_window_bits=20"), ProtocolError);
}

TEST(WsWireTest, InflateKeepsOrDropsTheContext) {
  const QByteArray a = "hello hello hello push channel";
  for (const bool noContext : {false, true}) {
    Inflater inflater(15, noContext);
    EXPECT_EQ(inflater.inflate(deflateMessage(a)), a);
    EXPECT_EQ(inflater.inflate(deflateMessage(a + a)), a + a);
  }
  Inflater broken(15, false);
  EXPECT_THROW(broken.inflate(QByteArray("\xff\xff\xff\xff", 4)), ProtocolError);
}

}  // namespace
