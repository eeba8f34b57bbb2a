#include <QtCore/QCborArray>

#include <gtest/gtest.h>

#include "cbor_frame.h"
#include "hub_test_seam.h"
#include "multi_window_client.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::toolkit;

TEST(WindowFrameTest, ReassemblesFramesSplitAnywhere) {
  const QByteArray stream = encodeCborFrame(cborMap(u"k"_s, u"a"_s)) + encodeCborFrame(QCborValue(7));
  for (qsizetype cut = 0; cut <= stream.size(); ++cut) {
    CborFrameReader reader;
    reader.append(stream.left(cut));
    QList<QCborValue> values;
    while (auto value = reader.next()) values.append(*value);
    reader.append(stream.mid(cut));
    while (auto value = reader.next()) values.append(*value);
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
  QByteArray trailing = encodeCborFrame(QCborValue(1));
  trailing[3] = char(trailing[3] + 1);
  trailing.append('\x01');
  for (const Case& c : {Case{"oversized", QByteArray("\x00\x00\x01\x01", 4) + QByteArray(300, 'x')},
                        Case{"empty", QByteArray("\x00\x00\x00\x00", 4)},
                        Case{"notCbor", QByteArray("\x00\x00\x00\x01\xff", 5)},
                        Case{"trailingBytes", trailing}}) {
    CborFrameReader reader(256);
    reader.append(c.bytes);
    EXPECT_FALSE(reader.next().has_value()) << c.name;
    EXPECT_TRUE(reader.failed()) << c.name;
    reader.append(encodeCborFrame(QCborValue(1)));
    EXPECT_FALSE(reader.next().has_value()) << c.name;  // nothing after a fault
  }
}

TEST(WindowFrameTest, JsonTextKeepsOrderAndKinds) {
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
  EXPECT_TRUE(text.contains(u"\"proxy_password\":\"sha256:"_s));
  EXPECT_TRUE(text.contains(u"\"name\":\"n\""_s));
}

TEST(WindowFrameTest, LaunchInputNeedsAddressAndSecret) {
  const SubWindowLaunch launch =
      parseSubWindowLaunch("/run/hub.sock\n0a0b\n{\"x\":1}\n{\"rootType\":\n\"badgeChat\"}");
  EXPECT_TRUE(launch.valid);
  EXPECT_EQ(launch.hubAddress, u"/run/hub.sock"_s);
  EXPECT_EQ(launch.secret, QByteArray("\x0a\x0b", 2));
  EXPECT_EQ(launch.hostOptions.value(u"x"_s).toInteger(), 1);
  EXPECT_EQ(launch.startJson, u"{\"rootType\":\n\"badgeChat\"}"_s);
  EXPECT_FALSE(parseSubWindowLaunch("{\"rootType\":\"badgeChat\"}").valid);
  EXPECT_FALSE(parseSubWindowLaunch("").valid);
}
