#include <QtCore/QCborArray>

#include <gtest/gtest.h>

#include "cbor_frame.h"
#include "plugin_store_payload.h"

using namespace Qt::Literals::StringLiterals;
using vn::toolkit::cborMap;

namespace {

struct ReadCase {
  QCborValue value;
  std::optional<QString> text;  // none: refused
  std::optional<bool> flag;
  std::optional<qint64> number;
};

}  // namespace

TEST(PluginStorePayloadTest, ScalarsConvertLenientlyAndContainersAreRefused) {
  const QCborValue null(QCborValue::Null);
  const QList<ReadCase> cases = {
      {null, u""_s, false, 0},
      {u"12"_s, u"12"_s, true, 12},
      {u" 0 "_s, u" 0 "_s, false, 0},
      {u"Yes"_s, u"Yes"_s, true, 0},
      {u"TRUE"_s, u"TRUE"_s, true, 0},
      {u"abc"_s, u"abc"_s, false, 0},
      {7, u"7"_s, true, 7},
      {0, u"0"_s, false, 0},
      {3.9, u"3.9"_s, true, 3},
      {true, u"true"_s, true, std::nullopt},
      {QCborArray{1}, std::nullopt, std::nullopt, std::nullopt},
      {QCborMap(), std::nullopt, std::nullopt, std::nullopt},
      {QCborValue(QByteArray("x")), std::nullopt, std::nullopt, std::nullopt},
      {1e300, u"1e+300"_s, true, std::nullopt},
      {3.0, u"3.0"_s, true, 3},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(vn::toolkit::cborToJsonText(c.value).toStdString());
    const PluginStorePayload payload(cborMap(u"k"_s, c.value));
    if (c.text) {
      EXPECT_EQ(payload.text(u"k"_s), *c.text);
    } else {
      EXPECT_THROW(payload.text(u"k"_s), PluginStorePayloadError);
    }
    if (c.flag) {
      EXPECT_EQ(payload.flag(u"k"_s), *c.flag);
    } else {
      EXPECT_THROW(payload.flag(u"k"_s), PluginStorePayloadError);
    }
    if (c.number) {
      EXPECT_EQ(payload.number(u"k"_s), *c.number);
    } else {
      EXPECT_THROW(payload.number(u"k"_s), PluginStorePayloadError);
    }
  }
}

TEST(PluginStorePayloadTest, MissingKeysFailOptionalOnesGiveNoneAndErrorsNameOnlyTheKey) {
  const PluginStorePayload payload(cborMap(u"secret"_s, QCborArray{u"Pa55word"_s}, u"list"_s,
                                           QCborArray{u"a"_s, u"b"_s}, u"mixed"_s, QCborArray{u"a"_s, 1}));
  EXPECT_THROW(payload.text(u"absent"_s), PluginStorePayloadError);
  EXPECT_THROW(payload.value(u"absent"_s), PluginStorePayloadError);
  EXPECT_FALSE(payload.optionalText(u"absent"_s).has_value());
  EXPECT_FALSE(payload.optionalNumber(u"absent"_s).has_value());
  EXPECT_EQ(payload.optionalTextList(u"list"_s), (QStringList{u"a"_s, u"b"_s}));
  EXPECT_THROW(payload.optionalTextList(u"mixed"_s), PluginStorePayloadError);
  try {
    payload.text(u"secret"_s);
    FAIL() << "a list is no text";
  } catch (const PluginStorePayloadError& error) {
    EXPECT_NE(std::string(error.what()).find("\"secret\""), std::string::npos);
    EXPECT_EQ(std::string(error.what()).find("Pa55word"), std::string::npos);
  }
}
