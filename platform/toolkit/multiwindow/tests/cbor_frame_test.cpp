/*
 * Checks the layers a window message passes through, on byte arrays alone, with no socket or hub.
 * A frame is a four-byte big-endian length followed by one CBOR value; bytes go into a
 * CborFrameReader with append and come out through next, or through readEnvelope, which also
 * checks the envelope's numbers. A framing fault ends the reader for good, while a refused
 * envelope costs only its own frame. The launch input, the JSON text and the masking for the log
 * are tested beside them.
 */
#include <QtCore/QCborArray>

#include <gtest/gtest.h>

#include <limits>

#include "cbor_frame.h"
#include "hub_test_seam.h"
#include "multi_window_client.h"
#include "window_envelope.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::toolkit;

TEST(WindowFrameTest, ReassemblesFramesSplitAnywhere) {
  // The frames take 9 and 5 bytes, so the cuts run from 0 to 14 and fall inside both length
  // prefixes, inside both values and on the border between the frames.
  const QByteArray stream = encodeCborFrame(cborMap(u"k"_s, u"a"_s)) + encodeCborFrame(QCborValue(7));
  for (qsizetype cut = 0; cut <= stream.size(); ++cut) {
    CborFrameReader reader;
    reader.append(stream.left(cut));
    // Draining before the second append makes the reader hold a partial frame across calls to next
    // that return nothing.
    QList<QCborValue> values;
    while (auto value = reader.next()) values.append(*value);
    reader.append(stream.mid(cut));
    while (auto value = reader.next()) values.append(*value);
    // ASSERT rather than EXPECT, since at(1) below needs two values.
    ASSERT_EQ(values.size(), 2) << cut;
    EXPECT_EQ(values.at(1).toInteger(), 7);
    EXPECT_FALSE(reader.failed());
  }
}

TEST(WindowFrameTest, RefusesOversizedEmptyAndMalformedFrames) {
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  // The frame of 1 is 00 00 00 01 01. Raising the length to 2 and appending 01 gives 00 00 00 02
  // 01 01: the length is true, but the payload holds two CBOR values where one is allowed.
  QByteArray trailing = encodeCborFrame(QCborValue(1));
  trailing[3] = char(trailing[3] + 1);
  trailing.append('\x01');
  // Sizes are passed explicitly because the literals contain zero bytes, at which a plain C string
  // would end. The first length, 0x0101, is 257, one more than the limit of 256 given to the
  // reader below.
  for (const Case& c : {Case{"oversized", QByteArray("\x00\x00\x01\x01", 4) + QByteArray(300, 'x')},
                        Case{"empty", QByteArray("\x00\x00\x00\x00", 4)},
                        Case{"notCbor", QByteArray("\x00\x00\x00\x01\xff", 5)},
                        Case{"trailingBytes", trailing}}) {
    CborFrameReader reader(256);
    reader.append(c.bytes);
    EXPECT_FALSE(reader.next().has_value()) << c.name;
    EXPECT_TRUE(reader.failed()) << c.name;
    // Even a sound frame must yield nothing now: after a bad length the reader cannot tell where
    // the next frame starts.
    reader.append(encodeCborFrame(QCborValue(1)));
    EXPECT_FALSE(reader.next().has_value()) << c.name;  // nothing after a fault
  }
}

TEST(WindowFrameTest, JsonTextKeepsOrderAndKinds) {
  // The keys are deliberately unsorted, so sorting them would show. The double 2.0 must keep its
  // decimal part to stay apart from the integer 1, and the bytes "hi" become base64 under
  // "$bytes".
  const QCborMap map = cborMap(u"z"_s, 1, u"a"_s, 2.0, u"b"_s, QByteArray("hi"), u"n"_s,
                               QCborValue(QCborValue::Null), u"s"_s, u"q\"\n"_s, u"l"_s,
                               QCborArray{true, false});
  EXPECT_EQ(cborToJsonText(map),
            uR"({"z":1,"a":2.0,"b":{"$bytes":"aGk="},"n":null,"s":"q\"\n","l":[true,false]})"_s);
}

TEST(WindowFrameTest, CallLogMasksSecretsOnly) {
  const QCborValue masked = maskSecrets(cborMap(
      u"proxy_password"_s, u"s3cr"_s, u"nested"_s, cborMap(u"token"_s, u"t"_s), u"name"_s, u"n"_s));
  const QString text = cborToJsonText(masked);
  EXPECT_FALSE(text.contains(u"s3cr"_s));
  // The key stays readable and only its value is replaced, so a log still shows that a password
  // was passed.
  EXPECT_TRUE(text.contains(u"\"proxy_password\":\"sha256:"_s));
  EXPECT_TRUE(text.contains(u"\"name\":\"n\""_s));
}

TEST(WindowFrameTest, LaunchInputNeedsAddressAndSecret) {
  // Line one is the address, line two the secret in hex, line three the host options. Everything
  // after that is the start JSON, which may itself contain line breaks, as here.
  const SubWindowLaunch launch =
      parseSubWindowLaunch("/run/hub.sock\n0a0b\n{\"x\":1}\n{\"rootType\":\n\"badgeChat\"}");
  EXPECT_TRUE(launch.valid);
  EXPECT_EQ(launch.hubAddress, u"/run/hub.sock"_s);
  // 0a is the byte of a line break; hex is what lets such a secret travel in a format split by
  // lines.
  EXPECT_EQ(launch.secret, QByteArray("\x0a\x0b", 2));
  EXPECT_EQ(launch.hostOptions.value(u"x"_s).toInteger(), 1);
  EXPECT_EQ(launch.startJson, u"{\"rootType\":\n\"badgeChat\"}"_s);
  EXPECT_FALSE(parseSubWindowLaunch("{\"rootType\":\"badgeChat\"}").valid);
  EXPECT_FALSE(parseSubWindowLaunch("").valid);
}

TEST(WindowEnvelopeTest, IntegersMustBeWholeNumbersInRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    QCborValue value;
    std::optional<qint64> expected;
  };
  // The two edges differ: -2^63 is exactly the lowest qint64, while 2^63 is one past the highest.
  // As a double the highest qint64 rounds up to 2^63, so a check against it with <= would let
  // twoTo63 through.
  for (const Case& c : {Case{"integer", QCborValue(7), 7}, Case{"wholeDouble", QCborValue(7.0), 7},
                        Case{"negative", QCborValue(-3), -3},
                        Case{"lowestDouble", QCborValue(-9223372036854775808.0),
                             std::numeric_limits<qint64>::min()},
                        Case{"twoTo63", QCborValue(9223372036854775808.0), std::nullopt},
                        Case{"nan", QCborValue(nan), std::nullopt},
                        Case{"infinity", QCborValue(-inf), std::nullopt},
                        Case{"huge", QCborValue(1e300), std::nullopt},
                        Case{"fraction", QCborValue(1.5), std::nullopt},
                        Case{"text", QCborValue(u"7"_s), std::nullopt},
                        Case{"absent", QCborValue(), std::nullopt}}) {
    EXPECT_EQ(integerIn(c.value), c.expected) << c.name;
  }
  // The optional arguments narrow the range: 0 is below a minimum of 1, and 4 is above a maximum
  // of 3.
  EXPECT_EQ(integerIn(QCborValue(0), 1), std::nullopt);
  EXPECT_EQ(integerIn(QCborValue(4), 0, 3), std::nullopt);
  // Pixels are read more leniently than ids: fractions are cut off, and an absent or non-numeric
  // value counts as 0. NaN and sizes that are too large are still refused.
  EXPECT_EQ(pixelsIn(QCborValue(12.9)), 12);
  EXPECT_EQ(pixelsIn(QCborValue()), 0);
  EXPECT_EQ(pixelsIn(QCborValue(u"x"_s)), 0);
  EXPECT_EQ(pixelsIn(QCborValue(1e10)), std::nullopt);
  EXPECT_EQ(pixelsIn(QCborValue(qint64(1) << 40)), std::nullopt);
  EXPECT_EQ(pixelsIn(QCborValue(nan)), std::nullopt);
}

TEST(WindowEnvelopeTest, ReaderRefusesFramesWithBadNumbersAndReadsOn) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    QCborMap envelope;
  };
  // Besides the top-level ids, the numbers inside a host request's arguments "a" are checked,
  // according to the operation in "o". A call id of 0 is refused just like a missing one.
  const QList<Case> refused = {
      {"replyNaN", cborMap(u"k"_s, u"reply"_s, u"c"_s, nan)},
      {"callWithoutId", cborMap(u"k"_s, u"call"_s, u"t"_s, 0, u"m"_s, u"m"_s)},
      {"callIdZero", cborMap(u"k"_s, u"call"_s, u"c"_s, 0, u"t"_s, 0)},
      {"targetHuge", cborMap(u"k"_s, u"call"_s, u"c"_s, 1, u"t"_s, 1e300)},
      {"senderNegative", cborMap(u"k"_s, u"call"_s, u"c"_s, 1, u"f"_s, -1)},
      {"helloWindowNaN", cborMap(u"k"_s, u"hello"_s, u"w"_s, nan)},
      {"controlFromFraction", cborMap(u"k"_s, u"ctl"_s, u"from"_s, 0.5)},
      {"hostWindowFarBelow", cborMap(u"k"_s, u"host"_s, u"c"_s, 1, u"o"_s, u"window"_s, u"a"_s,
                                     cborMap(u"w"_s, -1e300))},
      {"hostWindowMissing", cborMap(u"k"_s, u"host"_s, u"c"_s, 1, u"o"_s, u"window"_s)},
      {"attachedParentNaN", cborMap(u"k"_s, u"host"_s, u"c"_s, 1, u"o"_s, u"createAttached"_s,
                                    u"a"_s, cborMap(u"parent"_s, nan))},
      {"attachedHeightHuge", cborMap(u"k"_s, u"host"_s, u"c"_s, 1, u"o"_s, u"createAttached"_s,
                                     u"a"_s, cborMap(u"h"_s, 1e300))},
  };
  // The target 3.0 is a whole double and therefore accepted; the comparison below also shows that
  // the envelope is handed on unchanged.
  const QCborMap sound = cborMap(u"k"_s, u"call"_s, u"c"_s, 2, u"t"_s, 3.0, u"m"_s, u"m"_s);
  for (const Case& c : refused) {
    CborFrameReader reader;
    // Both frames arrive in one append, so the second read succeeds only if the refused frame was
    // consumed exactly to its end.
    reader.append(encodeCborFrame(c.envelope) + encodeCborFrame(sound));
    const EnvelopeRead first = readEnvelope(reader);
    EXPECT_EQ(first.status, EnvelopeRead::Status::refused) << c.name;
    EXPECT_FALSE(first.reason.isEmpty()) << c.name;
    const EnvelopeRead second = readEnvelope(reader);
    EXPECT_EQ(second.status, EnvelopeRead::Status::envelope) << c.name;
    EXPECT_EQ(second.envelope, sound) << c.name;
    // Incomplete, not broken: the reader is empty and could take more bytes.
    EXPECT_EQ(readEnvelope(reader).status, EnvelopeRead::Status::incomplete) << c.name;
  }
  // A kind the peer made up never reaches the log line.
  CborFrameReader made;
  made.append(encodeCborFrame(cborMap(u"k"_s, u"<script>"_s, u"c"_s, nan)));
  const EnvelopeRead read = readEnvelope(made);
  EXPECT_EQ(read.status, EnvelopeRead::Status::refused);
  EXPECT_FALSE(read.reason.contains(u"script"_s));
  // Framing faults and frames that are no envelope break the connection.
  CborFrameReader broken;
  // A lone NaN is valid CBOR in a valid frame, but it is not a map, so the result is broken rather
  // than refused.
  broken.append(encodeCborFrame(QCborValue(nan)));
  EXPECT_EQ(readEnvelope(broken).status, EnvelopeRead::Status::broken);
}
