/*
 * Checks that JSON text parsed into CBOR values keeps its written key order and is written back
 * the same way. QJsonDocument serves as the reference for values and their types, while keysOf and
 * kindsOf turn parsed values into something easy to compare. The remaining tests cover repeated
 * keys, reading the top-level keys alone, and the error text for input that is refused.
 */
#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "ordered_json.h"

using namespace Qt::Literals::StringLiterals;
using vn::tool::orderedJson;
using vn::tool::orderedJsonObjectKeys;
using vn::tool::parseOrderedJson;

namespace {

// Follows the map's own iteration order without sorting, so the result shows the order in which
// the parser stored the keys.
QStringList keysOf(const QCborMap& map) {
  QStringList keys;
  for (auto it = map.constBegin(); it != map.constEnd(); ++it) keys.append(it.key().toString());
  return keys;
}

// The kinds of every value, depth first, in a fixed (sorted) key order.
QString kindsOf(const QCborValue& value) {
  if (value.isMap()) {
    QString out;
    // The JSON copy supplies nothing but the sorted key list. The values come from the CBOR map,
    // so their types are those the parser chose. {"b":1,"a":[1.5]} gives "{a=[514,];b=0;}", with
    // 514 for a double and 0 for an integer.
    const QJsonObject sorted = value.toMap().toJsonObject();
    for (const QString& key : sorted.keys()) out += key + u'=' + kindsOf(value.toMap().value(key)) + u';';
    return u'{' + out + u'}';
  }
  if (value.isArray()) {
    QString out;
    for (const QCborValue& item : value.toArray()) out += kindsOf(item) + u',';
    return u'[' + out + u']';
  }
  return QString::number(int(value.type()));
}

TEST(OrderedJsonParse, KeepsTheKeyOrderOfTheText) {
  // The texts are already compact, so writing them back must give the same bytes. Keys such as z,
  // m, k are out of alphabetical order, which a sorting container would reveal.
  for (const char* text : {R"({"rootType":"homeRightAd","keyCode":"homeRightAd","picUrl":"p"})",
                           R"({"z":{"b":[1,{"y":null,"x":true}],"a":false},"m":-5,"k":1.5})",
                           R"({})", R"([])", R"([{"b":1,"a":2},[]])"}) {
    const std::optional<QCborValue> parsed = parseOrderedJson(QByteArray(text));
    ASSERT_TRUE(parsed.has_value()) << text;
    EXPECT_EQ(orderedJson(*parsed), QByteArray(text));
  }
  // A byte order mark and whitespace around the tokens are accepted, and neither comes back in the
  // output.
  const std::optional<QCborValue> spaced = parseOrderedJson("\xEF\xBB\xBF { \"b\" :\n[ 1 ,2 ] ,\t\"a\":{ } }\r\n");
  ASSERT_TRUE(spaced.has_value());
  EXPECT_EQ(orderedJson(*spaced), QByteArray(R"({"b":[1,2],"a":{}})"));
}

TEST(OrderedJsonParse, ValuesAndKindsAreThoseOfQJsonDocument) {
  // The numbers sit on the edges of the integer types: 9007199254740993 is 2^53 + 1, which a
  // double cannot hold, "huge" is above the 64-bit signed maximum and "low" is its minimum.
  for (const char* text :
       {R"({"i":1,"n":-7,"zero":-0,"d":1.0,"e":1e2,"big":9007199254740993,"huge":12345678901234567890,"low":-9223372036854775808,"frac":0.1})",
        R"({"s":"\u00e9\ud83d\ude00\/\b\f\n\r\t\"\\","raw":"é中","empty":""})",
        R"({"l":[true,false,null,"x",[{}]],"o":{"deep":{"deeper":[0.5]}}})"}) {
    const std::optional<QCborValue> parsed = parseOrderedJson(QByteArray(text));
    ASSERT_TRUE(parsed.has_value()) << text;
    const QJsonObject qt = QJsonDocument::fromJson(QByteArray(text)).object();
    EXPECT_EQ(parsed->toMap().toJsonObject(), qt) << text;
    // Compares the stored types as well as the values, so a number must be an integer or a double
    // exactly where Qt makes it one.
    EXPECT_EQ(kindsOf(*parsed), kindsOf(QCborValue::fromJsonValue(qt))) << text;
  }
}

TEST(OrderedJsonParse, RepeatedKeyKeepsItsFirstPlaceAndLastValue) {
  const std::optional<QCborValue> parsed = parseOrderedJson(R"({"a":1,"b":2,"a":3})");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(keysOf(parsed->toMap()), (QStringList{u"a"_s, u"b"_s}));
  EXPECT_EQ(parsed->toMap().value(u"a"_s).toInteger(),
            QJsonDocument::fromJson(R"({"a":1,"b":2,"a":3})").object().value(u"a"_s).toInteger());
}

TEST(OrderedJsonParse, ObjectKeysStandInTheirWrittenOrderEachOnce) {
  // Keys of nested objects are left out, escapes are decoded before repeats are dropped, and an
  // array, a cut-off object or an empty text gives an empty list.
  const struct {
    QByteArray text;
    QStringList keys;
  } cases[] = {
      {R"({"z":{"y":1,"x":[{"w":2}]},"a":"q\"uote","m":null})", {u"z"_s, u"a"_s, u"m"_s}},
      {R"({"k\u00e9":1,"b":2,"k\u00e9":3})", {u"ké"_s, u"b"_s}},
      {"{}", {}},
      {R"(["a","b"])", {}},
      {R"({"a":1)", {}},
      {"", {}},
  };
  for (const auto& row : cases) EXPECT_EQ(orderedJsonObjectKeys(row.text), row.keys) << row.text.constData();
}

TEST(OrderedJsonParse, TextThatIsNotJsonGivesNothingAndAReason) {
  // Each text breaks a different rule, among them a byte that is not UTF-8, a leading zero, a
  // trailing comma and 2000 brackets that are opened but not closed.
  for (const QByteArray& text : {QByteArray("{oops"), QByteArray(), QByteArray(R"({"a":1}x)"),
                                 QByteArray("{\"a\":\"\xff\"}"), QByteArray(R"({"a":01})"),
                                 QByteArray(R"([1,])"), QByteArray(2000, '[')}) {
    // Declared inside the loop so that a reason left by an earlier text cannot satisfy the check
    // for this one.
    QString error;
    EXPECT_FALSE(parseOrderedJson(text, &error).has_value()) << text.left(40).constData();
    EXPECT_FALSE(error.isEmpty()) << text.left(40).constData();
  }
}

}  // namespace
