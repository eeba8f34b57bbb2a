#include "channel_exceptions.h"
#include "standard_codec.h"

#include <QtCore/QDateTime>
#include <QtCore/QRandomGenerator>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtCore/QVariantHash>
#include <QtCore/QVariantMap>

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace vn::toolkit {
namespace {

QVariant everyKind() {
  QVariantMap inner{{u"k"_s, QVariantList{QVariant(), true, qint64(-1)}}};
  return QVariantMap{
      {u"null"_s, QVariant()},
      {u"true"_s, true},
      {u"false"_s, false},
      {u"int"_s, qint64(42)},
      {u"min"_s, std::numeric_limits<qint64>::min()},
      {u"max"_s, std::numeric_limits<qint64>::max()},
      {u"double"_s, -0.125},
      {u"text"_s, u"h\u00e9llo \u4e2d\u6587 \U0001F600"_s},
      {u"bom"_s, u"\uFEFFleading mark"_s},
      {u"emptyText"_s, QString()},
      {u"bytes"_s, QByteArray("\x00\x01\xff", 3)},
      {u"emptyBytes"_s, QByteArray()},
      {u"list"_s, QVariantList{1, u"two"_s, QVariantList{}}},
      {u"map"_s, inner},
      {u"emptyMap"_s, QVariantMap()},
  };
}

TEST(StandardCodecTest, EveryValueKindRoundTrips) {
  const QVariant value = everyKind();
  const QVariant back = StandardCodec::decode(StandardCodec::encode(value));
  EXPECT_EQ(back, value);
  const QVariantMap map = back.toMap();
  EXPECT_EQ(map.value(u"int"_s).typeId(), QMetaType::LongLong);
  EXPECT_EQ(map.value(u"bytes"_s).typeId(), QMetaType::QByteArray);
  EXPECT_EQ(map.value(u"text"_s).typeId(), QMetaType::QString);
  EXPECT_EQ(map.value(u"bom"_s).toString(), u"\uFEFFleading mark"_s);
  EXPECT_FALSE(map.value(u"null"_s).isValid());
}

TEST(StandardCodecTest, OtherQtFormsOfTheSameKindsAreAccepted) {
  struct Case {
    QVariant in;
    QVariant expected;
  };
  const Case cases[] = {
      {QVariant(7), QVariant::fromValue(qint64(7))},
      {QVariant(7u), QVariant::fromValue(qint64(7))},
      {QVariant::fromValue(quint64(9)), QVariant::fromValue(qint64(9))},
      {QVariant(1.5f), QVariant(1.5)},
      {QVariant::fromValue(nullptr), QVariant()},
      {QStringList{u"a"_s, u"b"_s}, QVariantList{u"a"_s, u"b"_s}},
      {QVariantHash{{u"b"_s, 2}, {u"a"_s, 1}}, QVariantMap{{u"a"_s, qint64(1)}, {u"b"_s, qint64(2)}}},
  };
  for (const Case& c : cases) {
    const QVariant back = StandardCodec::decode(StandardCodec::encode(c.in));
    EXPECT_EQ(back, c.expected) << c.in.typeName();
    EXPECT_EQ(back.typeId(), c.expected.typeId()) << c.in.typeName();
  }
}

TEST(StandardCodecTest, UnsupportedValuesGiveAnErrorNamingTheType) {
  const QVariant cases[] = {
      QDateTime::currentDateTimeUtc(),
      QUrl(u"https://example.invalid"_s),
      QVariantList{1, QVariantMap{{u"deep"_s, QUrl()}}},
      QVariant::fromValue(std::numeric_limits<quint64>::max()),
  };
  for (const QVariant& v : cases) {
    try {
      StandardCodec::encode(v);
      ADD_FAILURE() << "encoded " << v.typeName();
    } catch (const CodecError& e) {
      EXPECT_FALSE(e.message().isEmpty());
    }
  }
  try {
    StandardCodec::encode(QUrl());
  } catch (const CodecError& e) {
    EXPECT_TRUE(e.message().contains(u"QUrl"_s)) << e.what();
  }
}

TEST(StandardCodecTest, MalformedBytesGiveAClearError) {
  const QByteArray good = StandardCodec::encode(everyKind());
  QByteArray badUtf8 = StandardCodec::encode(u"ab"_s);
  badUtf8[badUtf8.size() - 1] = char(0xc3);
  QByteArray nonTextKey;
  nonTextKey.append(char(8)).append(char(1)).append(StandardCodec::encode(1)).append(char(0));
  QByteArray tooDeep;
  for (int i = 0; i <= StandardCodec::maxDepth(); ++i) {
    tooDeep.append(char(7)).append(char(1));
  }
  tooDeep.append(char(0));

  struct Case {
    const char* what;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"empty", QByteArray()},
      {"truncated", good.left(good.size() - 1)},
      {"trailing byte", good + QByteArray(1, '\0')},
      {"unknown tag", QByteArray(1, char(0x7f))},
      {"short integer", QByteArray("\x03\x01\x02", 3)},
      {"size beyond the data", QByteArray("\x06\x7f\x01", 3)},
      {"endless size field", QByteArray("\x06\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01", 12)},
      {"list count beyond the data", QByteArray("\x07\xff\xff\xff\xff\x0f", 6)},
      {"invalid UTF-8", badUtf8},
      {"map key not text", nonTextKey},
      {"too deep", tooDeep},
  };
  for (const Case& c : cases) {
    try {
      StandardCodec::decode(c.bytes);
      ADD_FAILURE() << c.what << " decoded";
    } catch (const CodecError& e) {
      EXPECT_TRUE(e.message().startsWith(u"malformed channel value"_s)) << c.what << ": " << e.what();
    }
  }
}

// Every prefix and many random corruptions of a valid encoding either decode or give CodecError.
TEST(StandardCodecTest, CorruptedBytesNeverCrash) {
  const QByteArray good = StandardCodec::encode(everyKind());
  int failures = 0;
  const auto tryDecode = [&](const QByteArray& bytes) {
    try {
      StandardCodec::decode(bytes);
    } catch (const CodecError&) {
      ++failures;
    }
  };
  for (qsizetype n = 0; n < good.size(); ++n) {
    tryDecode(good.left(n));
  }
  EXPECT_EQ(failures, good.size());
  QRandomGenerator random(12345);
  for (int i = 0; i < 3000; ++i) {
    QByteArray bytes = good;
    for (int flips = 1 + int(random.bounded(4)); flips > 0; --flips) {
      bytes[qsizetype(random.bounded(int(bytes.size())))] = char(random.bounded(256));
    }
    tryDecode(bytes);
  }
}

TEST(StandardCodecTest, EnvelopesCarryCallsResultsAndErrors) {
  const MethodCall call = StandardCodec::decodeMethodCall(
      StandardCodec::encodeMethodCall({u"open"_s, QVariantList{1, u"x"_s}}));
  EXPECT_EQ(call.method, u"open"_s);
  EXPECT_EQ(call.arguments, (QVariantList{qint64(1), u"x"_s}));

  EXPECT_EQ(StandardCodec::decodeEnvelope(StandardCodec::encodeSuccessEnvelope(u"ok"_s)), u"ok"_s);
  try {
    StandardCodec::decodeEnvelope(
        StandardCodec::encodeErrorEnvelope(u"E42"_s, u"went wrong"_s, QVariantMap{{u"n"_s, 1}}));
    ADD_FAILURE() << "no exception";
  } catch (const PlatformException& e) {
    EXPECT_EQ(e.code(), u"E42"_s);
    EXPECT_EQ(e.message(), u"went wrong"_s);
    EXPECT_EQ(e.details(), (QVariantMap{{u"n"_s, qint64(1)}}));
    EXPECT_STREQ(e.what(), "E42: went wrong");
  }
  EXPECT_THROW(StandardCodec::decodeEnvelope(QByteArray(1, char(2))), CodecError);
  EXPECT_THROW(StandardCodec::decodeMethodCall(StandardCodec::encode(1)), CodecError);
}

}  // namespace
}  // namespace vn::toolkit
