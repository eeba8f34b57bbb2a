/*
 * Checks how loosely typed request input becomes typed values: body, query and header maps through
 * ParamParser, JSON values through ModelUtils, and session id texts through ControllerUtils. Many
 * of the tests are tables, where a row pairs an input text with its expected result, a loop runs
 * the rows, and the input is printed when one fails. The helpers build inputs with Qt's JSON
 * reader, so values have the types a parsed body gives them. The body test also swaps the global
 * logger and has to put it back.
 */
#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QDateTime>
#include <QtCore/QTimeZone>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "controller_utils.h"
#include "model_utils.h"
#include "param_parser.h"
#include "qstring_print.h"
#include "recording_logger.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A JSON value as a request carries it (the reader keeps integers apart from reals).
QJsonValue json(const char* text) {
  // The bare value is wrapped in a list because a JSON document is read here as a list or an
  // object; element 0 is then the value itself. Text that does not parse gives an empty list, and
  // so an undefined value.
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + text + "]");
  return document.array().at(0);
}

// Text that is not a JSON object gives an empty object, so a mistyped row acts like a missing
// parameter.
QJsonObject params(const char* text) { return QJsonDocument::fromJson(text).object(); }

// The order counts: the enum test picks buttons by number, 4 being x2.
enum class Button { left, right, middle, x1, x2 };
const QList<std::pair<Button, QString>> kButtons = {
    {Button::left, u"left"_s}, {Button::right, u"right"_s}, {Button::middle, u"middle"_s},
    {Button::x1, u"x1"_s},     {Button::x2, u"x2"_s}};

}  // namespace

TEST(ParamParserTest, LimitIsACountFrom1To100) {
  // A missing, null or unreadable limit becomes 100, and a readable one is held to 1..100: "0" and
  // -4 rise to 1, 500 falls to 100. A fraction is cut, so 7.9 gives 7.
  const struct {
    const char* body;
    qint64 limit;
  } cases[] = {{"{}", 100},          {R"({"limit":"0"})", 1},   {R"({"limit":500})", 100}, {R"({"limit":7.9})", 7},
               {R"({"limit":"x"})", 100}, {R"({"limit":-4})", 1}, {R"({"limit":"42"})", 42}, {R"({"limit":null})", 100}};
  for (const auto& c : cases) EXPECT_EQ(ParamParser::parseInt(params(c.body), u"limit"_s), c.limit) << c.body;
  // The nullable form has neither the default nor the range: a missing limit stays empty and "0"
  // stays 0.
  EXPECT_EQ(ParamParser::parseNullInt(params("{}"), u"limit"_s), std::nullopt);
  EXPECT_EQ(ParamParser::parseNullInt(params(R"({"limit":"0"})"), u"limit"_s), 0);
}

TEST(ParamParserTest, TextsAreTrimmedPrintedFormsOfTheirValue) {
  // A whole number prints without a decimal point, and null reads as an empty text just like a
  // missing key. Only the nullable forms below tell a missing key apart.
  const QJsonObject p = params(R"({"a":"  12 ","b":123,"c":5.5,"d":true,"e":null,"f":0.25})");
  EXPECT_EQ(ParamParser::parseString(p, u"a"_s), u"12"_s);
  EXPECT_EQ(ParamParser::parseString(p, u"b"_s), u"123"_s);
  EXPECT_EQ(ParamParser::parseString(p, u"c"_s), u"5.5"_s);
  EXPECT_EQ(ParamParser::parseString(p, u"d"_s), u"true"_s);
  EXPECT_EQ(ParamParser::parseString(p, u"e"_s), u""_s);
  EXPECT_EQ(ParamParser::parseString(p, u"f"_s), u"0.25"_s);
  EXPECT_EQ(ParamParser::parseString(p, u"missing"_s), u""_s);
  EXPECT_EQ(ParamParser::parseNullString(p, u"missing"_s), std::nullopt);
  EXPECT_EQ(ParamParser::parseNullString(p, u"a"_s), u"12"_s);
  EXPECT_TRUE(ParamParser::parseBool(params(R"({"r":"TRUE"})"), u"r"_s));
  EXPECT_FALSE(ParamParser::parseBool(p, u"missing"_s));
  EXPECT_EQ(ParamParser::parseNullBool(p, u"missing"_s), std::nullopt);
  EXPECT_EQ(ParamParser::parseNullBool(p, u"d"_s), true);
}

TEST(ParamParserTest, OnlyAJsonObjectBodyGivesParametersAndOnlyNonJsonIsLogged) {
  vn::test::RecordingLogger log;
  VnLogger::setImpl(&log);
  // No body, an empty one and valid JSON of another kind all give no parameters silently. Only
  // text that breaks the JSON grammar, such as the cut-off object in the last row, is logged.
  const struct {
    std::optional<QString> body;
    bool logged;
  } cases[] = {{std::nullopt, false}, {u""_s, false},        {u"[1,2]"_s, false}, {u"42"_s, false},
               {u"\"text\""_s, false}, {u"{}"_s, false},      {u"not json"_s, true}, {u"{\"a\":"_s, true}};
  for (const auto& c : cases) {
    // Without this the last row could pass on the line logged by the row before it.
    log.clear();
    HttpRequestTask task;
    task.body = c.body;
    EXPECT_TRUE(ParamParser::getBodyParams(task).isEmpty()) << c.body.value_or(u"(none)"_s).toStdString();
    EXPECT_EQ(log.contains(u"[ParamParser] parseBodyParams error: "_s), c.logged) << c.body.value_or(u"(none)"_s).toStdString();
  }
  HttpRequestTask task;
  task.body = uR"({"name":"pc","n":1})"_s;
  EXPECT_EQ(ParamParser::getBodyParams(task).value(u"name"_s).toString(), u"pc"_s);
  // The body, the query and the headers are separate sources in one task, and each getter is
  // checked against its own.
  task.queryParameters = {{u"keyword"_s, u"a b"_s}};
  task.headers = {{u"x-http-timeout"_s, u"5"_s}};
  EXPECT_EQ(ParamParser::getQueryParams(task).value(u"keyword"_s).toString(), u"a b"_s);
  EXPECT_EQ(ParamParser::getHeaderParams(task).value(u"x-http-timeout"_s).toString(), u"5"_s);
  // The logger is a local of this test, so the global pointer must let go of it before it is
  // destroyed.
  VnLogger::setImpl(nullptr);
}

TEST(ModelUtilsTest, BoolsIntsAndDoublesAreReadLeniently) {
  // An empty optional means the value does not convert. As a bool, a text is true only if it
  // spells "true" in any case, with no trimming, so " true" and "1" are false, while a number is
  // true unless zero. As an int, a real is cut toward zero (-3.7 gives -3), but a text must be a
  // whole number: "12.5" gives a double and no int.
  const struct {
    const char* in;
    std::optional<bool> b;
    std::optional<qint64> i;
    std::optional<double> d;
  } cases[] = {
      {R"("TRUE")", true, std::nullopt, std::nullopt}, {R"(" true")", false, std::nullopt, std::nullopt},
      {R"("1")", false, 1, 1.0},                      {"1", true, 1, 1.0},
      {"0.0", false, 0, 0.0},                          {"[]", std::nullopt, std::nullopt, std::nullopt},
      {R"("12")", false, 12, 12.0},                    {R"("12.5")", false, std::nullopt, 12.5},
      {"-3.7", true, -3, -3.7},                        {"null", std::nullopt, std::nullopt, std::nullopt},
      {"false", false, std::nullopt, std::nullopt},    {R"("abc")", false, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    const QJsonValue v = json(c.in);
    EXPECT_EQ(ModelUtils::toBool(v), c.b) << c.in;
    EXPECT_EQ(ModelUtils::toInt(v), c.i) << c.in;
    EXPECT_EQ(ModelUtils::toDouble(v), c.d) << c.in;
  }
  // The non-null forms replace a failed conversion with the given fallback, here 9, or with 0 when
  // none is given.
  EXPECT_EQ(ModelUtils::toNonNullInt(json("null"), 9), 9);
  EXPECT_EQ(ModelUtils::toNonNullDouble(json(R"("x")")), 0.0);
}

TEST(ModelUtilsTest, EnumsByIndexOrNameButNeverByDigitText) {
  // A number is an index into the list, so 4 is the last button and 5 is past the end and gives
  // the fallback. A fraction or a bool gives the fallback too. Names match in any case.
  const struct {
    const char* in;
    Button out;
  } cases[] = {{R"("Right")", Button::right}, {"4", Button::x2},   {"5", Button::middle}, {R"("2")", Button::middle},
               {"null", Button::middle},      {"1.5", Button::middle}, {R"("X1")", Button::x1}, {"true", Button::middle}};
  for (const auto& c : cases) EXPECT_EQ(ModelUtils::parseEnum(json(c.in), kButtons, Button::middle), c.out) << c.in;
}

TEST(ModelUtilsTest, ListsKeepTheirOrderAndDropWhatDoesNotConvert) {
  // Null and the empty text are dropped and 3 becomes "3", but a lone space stays, since items are
  // not trimmed.
  EXPECT_EQ(ModelUtils::parseStringList(json(R"(["a",null,"",3," "])")), (QStringList{u"a"_s, u"3"_s, u" "_s}));
  EXPECT_TRUE(ModelUtils::parseStringList(json(R"("a")")).isEmpty());
  // The converter decides what stays: an item for which it returns no value is left out. Here "x"
  // goes and 3.9 is cut to 3, so four items give three.
  const QList<qint64> ints = ModelUtils::parseList<qint64>(
      json(R"([1,"2","x",3.9])"), [](const QJsonValue& v) { return ModelUtils::toInt(v); });
  EXPECT_EQ(ints, (QList<qint64>{1, 2, 3}));
  EXPECT_TRUE(ModelUtils::parseList<qint64>(json("{}"), [](const QJsonValue& v) { return ModelUtils::toInt(v); })
                  .isEmpty());
}

TEST(ModelUtilsTest, CoordinatesFromObjectsPairsAndTexts) {
  // Both numbers must be there and readable, or there is no point at all. A text is split at its
  // commas, spaces around a number do no harm, and parts after the second are ignored: "1,2,3"
  // gives (1, 2).
  const struct {
    const char* in;
    std::optional<QPointF> out;
  } cases[] = {
      {R"({"x":10,"y":"20.5"})", QPointF(10, 20.5)}, {"[10,20.5]", QPointF(10, 20.5)},
      {R"("10, 20.5")", QPointF(10, 20.5)},          {R"("1,2,3")", QPointF(1, 2)},
      {R"("10")", std::nullopt},                     {"[1]", std::nullopt},
      {R"({"x":1})", std::nullopt},                  {R"("a,b")", std::nullopt},
      {"null", std::nullopt},                        {"5", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ModelUtils::parseCoordinates(json(c.in)), c.out) << c.in;
}

TEST(ModelUtilsTest, KeysSplitIntoModifiersRegularAndUnknown) {
  const ModelUtils::KeySplit a = ModelUtils::splitKeys({u"ctrl"_s, u"F5"_s, u"PgDn"_s});
  EXPECT_EQ(a.modifiers, QStringList{u"ctrl"_s});
  EXPECT_EQ(a.regular, QStringList{u"F5"_s});
  EXPECT_EQ(a.unknown, QStringList{u"PgDn"_s});
  // Modifiers come back in lower case, while regular keys keep their case and their repeats, so a
  // typed "S", "s", "s" is not shortened. Names are not trimmed, which makes " a" unknown.
  const ModelUtils::KeySplit b = ModelUtils::splitKeys({u"Ctrl"_s, u"Shift"_s, u"S"_s, u"s"_s, u"s"_s, u" a"_s});
  EXPECT_EQ(b.modifiers, (QStringList{u"ctrl"_s, u"shift"_s}));
  EXPECT_EQ(b.regular, (QStringList{u"S"_s, u"s"_s, u"s"_s}));
  EXPECT_EQ(b.unknown, QStringList{u" a"_s});
  EXPECT_EQ(ModelUtils::splitKeys({u"F24"_s, u"f25"_s, u"ScrollLock"_s}).unknown, QStringList{u"f25"_s});
}

TEST(ModelUtilsTest, SanitizedPayloadsDecodeObjectTextsAndStringifyKeys) {
  QCborMap inner;
  inner.insert(u"obj"_s, uR"({"k":{"n":1}})"_s);
  inner.insert(u"arr"_s, u"[1,2]"_s);
  // CBOR allows integer keys, JSON does not: the entry must move to the text key "1" and leave
  // nothing under the integer.
  inner.insert(qint64(1), u"one"_s);
  inner.insert(u"when"_s, QCborValue(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), QTimeZone::utc())));
  // List items are cleaned like map values: the object text is decoded, while the real and the
  // null pass unchanged.
  inner.insert(u"list"_s, QCborArray{u"{\"a\":true}"_s, 2.5, QCborValue(QCborValue::Null)});
  const QCborMap out = ModelUtils::sanitizeJson(inner).toMap();
  EXPECT_EQ(out.value(u"obj"_s).toMap().value(u"k"_s).toMap().value(u"n"_s).toInteger(), 1);
  EXPECT_EQ(out.value(u"arr"_s).toString(), u"[1,2]"_s);
  EXPECT_EQ(out.value(u"1"_s).toString(), u"one"_s);
  EXPECT_TRUE(out.value(qint64(1)).isUndefined());
  EXPECT_EQ(out.value(u"when"_s).toString(), u"2026-01-02T03:04:05.000Z"_s);
  const QCborArray list = out.value(u"list"_s).toArray();
  EXPECT_TRUE(list.at(0).toMap().value(u"a"_s).toBool());
  EXPECT_EQ(list.at(1).toDouble(), 2.5);
  EXPECT_TRUE(list.at(2).isNull());
}

TEST(ControllerUtilsTest, CheckSessionAnswers110ForWhatDoesNotParse) {
  // An empty result means the session id parsed and the caller may go on; otherwise the result is
  // the answer to send.
  EXPECT_FALSE(ControllerUtils::checkSession(u"r=1;p=desktop;t=desktop;h=remoteId;"_s, u"1"_s));
  const std::optional<HttpResult> bad = ControllerUtils::checkSession(u"r=1;p=desktop"_s, u"1"_s);
  // The lines below dereference the result, so the test has to stop here when it is empty.
  ASSERT_TRUE(bad);
  // The refusal travels in the body's code, 110, under an HTTP status of 200.
  EXPECT_EQ(bad->statusCode, 200);
  EXPECT_EQ(bad->body.toObject().value(u"code"_s).toInt(), 110);
  EXPECT_EQ(bad->body.toObject().value(u"message"_s).toString(), u"Invalid session_id"_s);
}
