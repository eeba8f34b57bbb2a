/*
 * Checks the WebSocket wire code purely in memory: frames are encoded and read back, fragments are
 * joined into messages, and compressed data is inflated. Much of it is about refusals, where input
 * that breaks the protocol must raise ProtocolError and input over a size limit MessageTooBig.
 */
#include <gtest/gtest.h>

#include "ws_wire.h"

using namespace vn::ws;

namespace {

TEST(WsWireTest, FramesRoundTripMaskedAndAcrossChunks) {
  // The sizes sit on the edges of the three length encodings: up to 125 fits the second header
  // byte, 126 to 65535 takes two more bytes, and 65536 needs eight.
  for (const qsizetype size : {0, 125, 126, 65535, 65536}) {
    const QByteArray payload(size, 'a');
    const QByteArray bytes = encodeFrame({true, false, Opcode::binary, payload}, true);
    FrameReader reader;
    // Half a frame must give none and lose nothing. For the empty payload the frame is 6 bytes, 2
    // of header and 4 of mask, so the cut falls inside the mask.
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
  // In order: the reserved opcode 3, a ping without FIN, a ping announcing 128 bytes where control
  // frames stop at 125, and a binary frame with RSV2 set. The lengths are explicit because the
  // data holds zero bytes.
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
  // An empty answer means that the extension was not granted, which is no error.
  EXPECT_FALSE(parseDeflateAnswer("").has_value());
  const auto p = parseDeflateAnswer("permessage-deflate; server_no_context_takeover; server_max_window_bits=10");
  ASSERT_TRUE(p.has_value());
  EXPECT_TRUE(p->serverNoContextTakeover);
  EXPECT_EQ(p->serverMaxWindowBits, 10);
  // An extension of another name, an unknown parameter and a window size outside the permitted
  // range are refused, not ignored.
  EXPECT_THROW(parseDeflateAnswer("x-webkit-deflate-frame"), ProtocolError);
  EXPECT_THROW(parseDeflateAnswer("permessage-deflate; bogus"), ProtocolError);
  EXPECT_THROW(parseDeflateAnswer("permessage-deflate; server_max_window_bits=20"), ProtocolError);
}

TEST(WsWireTest, InflateKeepsOrDropsTheContext) {
  const QByteArray a = "hello hello hello push channel";
  // Two messages go through the same inflater because keeping or dropping the context only matters
  // from the second one on.
  for (const bool noContext : {false, true}) {
    Inflater inflater(15, noContext);
    EXPECT_EQ(inflater.inflate(deflateMessage(a)), a);
    EXPECT_EQ(inflater.inflate(deflateMessage(a + a)), a + a);
  }
  Inflater broken(15, false);
  // These bytes open with deflate's reserved block type, so they can never be a valid stream.
  EXPECT_THROW(broken.inflate(QByteArray("\xff\xff\xff\xff", 4)), ProtocolError);
}

}  // namespace

namespace {

// Takes the opcode first, unlike Frame, whose order is fin, rsv1, opcode, payload.
Frame dataFrame(Opcode op, bool fin, const QByteArray& payload, bool rsv1 = false) {
  return Frame{fin, rsv1, op, payload};
}

TEST(WsMessageAssemblerTest, FragmentsAreCountedAgainstTheLimitAsTheyArrive) {
  // A limit of 10 bytes: a message of exactly 10 passes, one byte more is refused on the
  // fragment that crosses the limit, with the partial message and its memory dropped.
  MessageAssembler assembler(std::nullopt, 10);
  EXPECT_FALSE(assembler.add(dataFrame(Opcode::binary, false, "abcd")).has_value());
  EXPECT_FALSE(assembler.add(dataFrame(Opcode::continuation, false, "efgh")).has_value());
  EXPECT_EQ(assembler.add(dataFrame(Opcode::continuation, true, "ij")), QByteArray("abcdefghij"));
  // The buffer left with the finished message, so the assembler holds no memory between messages.
  EXPECT_EQ(assembler.bufferCapacity(), 0);

  EXPECT_FALSE(assembler.add(dataFrame(Opcode::binary, false, "abcdef")).has_value());
  EXPECT_GE(assembler.bufferCapacity(), 6);
  // 6 bytes are held and 5 arrive, which makes 11 against the limit of 10.
  EXPECT_THROW(assembler.add(dataFrame(Opcode::continuation, false, "ghijk")), MessageTooBig);
  EXPECT_EQ(assembler.bufferedBytes(), 0);
  EXPECT_EQ(assembler.bufferCapacity(), 0);
  // The refused message's remaining fragments no longer belong to any message.
  EXPECT_THROW(assembler.add(dataFrame(Opcode::continuation, true, "x")), ProtocolError);
  EXPECT_EQ(assembler.add(dataFrame(Opcode::text, true, "next")), QByteArray("next"));
  // A message in a single frame meets the same limit, although nothing was buffered before it.
  EXPECT_THROW(assembler.add(dataFrame(Opcode::binary, true, QByteArray(11, 'a'))), MessageTooBig);
}

TEST(WsMessageAssemblerTest, OutOfOrderFramesAreProtocolErrorsThatDropThePartialMessage) {
  struct Case {
    const char* what;
    QList<Frame> frames;  // the last one throws
  };
  const QList<Case> cases = {
      {"continuation first", {dataFrame(Opcode::continuation, true, "a")}},
      {"new message inside one", {dataFrame(Opcode::binary, false, "a"), dataFrame(Opcode::binary, true, "b")}},
      {"RSV1 on a continuation", {dataFrame(Opcode::binary, false, "a"), dataFrame(Opcode::continuation, true, "b", true)}},
      {"compressed without the extension", {dataFrame(Opcode::binary, true, "a", true)}},
  };
  for (const Case& c : cases) {
    MessageAssembler assembler;
    // Everything before the last frame has to be accepted; a case with one frame skips this loop.
    for (qsizetype i = 0; i + 1 < c.frames.size(); ++i) assembler.add(c.frames[i]);
    EXPECT_THROW(assembler.add(c.frames.last()), ProtocolError) << c.what;
    EXPECT_EQ(assembler.bufferCapacity(), 0) << c.what;
    // The error must not stick: a fresh message is accepted afterwards.
    EXPECT_EQ(assembler.add(dataFrame(Opcode::binary, true, "ok")), QByteArray("ok")) << c.what;
  }
}

TEST(WsMessageAssemblerTest, CompressedMessagesAreCappedOnceInflated) {
  // 4096 equal bytes pack into fewer than 100, so a limit on received bytes would never trip.
  // Limits of 4095 and 4096 show that the inflated size is what counts, to the byte.
  const QByteArray big(4096, 'z');
  const QByteArray packed = deflateMessage(big);
  ASSERT_LT(packed.size(), 100);
  MessageAssembler small(DeflateParams{}, 4095);
  EXPECT_THROW(small.add(dataFrame(Opcode::binary, true, packed, true)), MessageTooBig);
  MessageAssembler fits(DeflateParams{}, 4096);
  // Only the first fragment carries RSV1; it marks the whole message as compressed.
  EXPECT_FALSE(fits.add(dataFrame(Opcode::binary, false, packed.left(10), true)).has_value());
  EXPECT_EQ(fits.add(dataFrame(Opcode::continuation, true, packed.mid(10))), big);
}

TEST(WsWireTest, AFrameLongerThanTheLimitIsTooBigBeforeItsPayloadArrives) {
  FrameReader reader(1000);
  QByteArray head("\x82\x7e\x03\xe9", 4);  // binary, 1001 bytes, nothing of them yet
  reader.append(head);
  EXPECT_THROW(reader.next(), MessageTooBig);
}

}  // namespace
