/*
 * Checks the small conversion, map, date, debounce, text and form helpers, mostly through tables
 * of input and expected result. Tests that depend on the current time install a ManualTimeSource
 * through a ScopedTimeSource, which has to live as long as the calls it serves. The two time zone
 * tests change the TZ variable of the whole process and put it back at their end. Several helpers
 * look alike but treat the same input differently, and the tables fix those differences.
 */
#include <QtCore/QCborMap>
#include <QtCore/QJsonObject>
#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>

#include "date_size_extensions.h"
#include "generic_debounce.h"
#include "manual_time_source.h"
#include "multilingual.h"
#include "ordered_json.h"
#include "pexa_form_data.h"
#include "pexa_map.h"
#include "pexa_safe_convert.h"
#include "safe_cast.h"
#include "string_extensions.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct IntCase {
  QVariant input;
  qint64 expected;
};

// Fractions are cut towards zero, so -3.9 gives -3, and this holds for text too: "12.7" gives 12.
// A bool counts as no number and gives 0. 9007199254740993 is 2^53 + 1; reading it through a
// double would round it to a neighbour.
TEST(PexaSafeConvert, IntTable) {
  const IntCase cases[] = {
      {QVariant(), 0},          {QVariant(42), 42},        {QVariant(3.9), 3},
      {QVariant(-3.9), -3},     {QVariant(u"12.7"_s), 12}, {QVariant(u" 8 "_s), 8},
      {QVariant(u"abc"_s), 0},  {QVariant(true), 0},       {QVariant(u""_s), 0},
      {QVariant::fromValue(QCborValue(7)), 7},
      {QVariant(u"9007199254740993"_s), 9007199254740993LL},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pexaSafeInt(c.input), c.expected) << c.input.toString().toStdString();
  }
}

// A number is true when it is above zero, so 2 is true and -1 is not. The text match is
// case-sensitive: "true" passes and "TRUE" does not.
TEST(PexaSafeConvert, BoolAndDoubleTables) {
  EXPECT_FALSE(pexaSafeBool(QVariant()));
  EXPECT_TRUE(pexaSafeBool(QVariant(true)));
  EXPECT_TRUE(pexaSafeBool(QVariant(2)));
  EXPECT_FALSE(pexaSafeBool(QVariant(0)));
  EXPECT_FALSE(pexaSafeBool(QVariant(-1)));
  EXPECT_TRUE(pexaSafeBool(QVariant(u"1"_s)));
  EXPECT_TRUE(pexaSafeBool(QVariant(u"true"_s)));
  EXPECT_FALSE(pexaSafeBool(QVariant(u"TRUE"_s)));
  EXPECT_FALSE(pexaSafeBool(QVariant(u"yes"_s)));

  EXPECT_DOUBLE_EQ(pexaSafeDouble(QVariant()), 0.0);
  EXPECT_DOUBLE_EQ(pexaSafeDouble(QVariant(3)), 3.0);
  EXPECT_DOUBLE_EQ(pexaSafeDouble(QVariant(u" 2.5 "_s)), 2.5);
  EXPECT_DOUBLE_EQ(pexaSafeDouble(QVariant(u"x"_s)), 0.0);
}

// Zero and unreadable text both mean that there is no date. The largest 64-bit number of seconds
// gives none as well, since it would overflow when turned into milliseconds.
TEST(PexaSafeConvert, DateTimeFromSeconds) {
  EXPECT_FALSE(pexaSafeDateTimeWithSecond(QVariant()).has_value());
  EXPECT_FALSE(pexaSafeDateTimeWithSecond(QVariant(u"0"_s)).has_value());
  EXPECT_FALSE(pexaSafeDateTimeWithSecond(QVariant(u"abc"_s)).has_value());
  EXPECT_FALSE(pexaSafeDateTimeWithSecond(QVariant(std::numeric_limits<qint64>::max())).has_value());
  const auto value = pexaSafeDateTimeWithSecond(QVariant(u"1700000000"_s));
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(value->toSecsSinceEpoch(), 1700000000);
}

// The two casts part on "yes" and "2", which are true for SafeCast alone. Both accept "TRUE",
// unlike pexaSafeBool.
TEST(SafeCast, BothFormsTable) {
  struct BoolCase {
    QVariant input;
    bool first;
    bool second;
  };
  const BoolCase cases[] = {
      {QVariant(u"TRUE"_s), true, true}, {QVariant(u"yes"_s), true, false},
      {QVariant(u"2"_s), true, false},   {QVariant(u"0"_s), false, false},
      {QVariant(u"no"_s), false, false}, {QVariant(1.5), true, true},
      {QVariant(0), false, false},       {QVariant(false), false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SafeCast::toBool(c.input), c.first) << c.input.toString().toStdString();
    EXPECT_EQ(SafeCastCoreLink::toBool(c.input), c.second) << c.input.toString().toStdString();
  }
  // The second argument is the fallback for a null value.
  EXPECT_TRUE(SafeCast::toBool(QVariant(), true));
  EXPECT_TRUE(SafeCastCoreLink::toBool(QVariant(), true));
}

TEST(SafeCast, NumbersTextsAndMaps) {
  // A number with a fraction is cut to 3, but the text "3.9" in the next check is no integer and
  // gives the fallback 77. pexaSafeInt differs here, as it reads "12.7" as 12.
  EXPECT_EQ(SafeCast::toInt(QVariant(3.9)), 3);
  EXPECT_EQ(SafeCast::toInt(QVariant(u"3.9"_s), 77), 77);
  EXPECT_EQ(SafeCast::toInt(QVariant(u"42"_s)), 42);
  EXPECT_EQ(SafeCast::toInt(QVariant(true), 5), 5);
  EXPECT_DOUBLE_EQ(SafeCast::toDouble(QVariant(u"3.9"_s)), 3.9);
  EXPECT_DOUBLE_EQ(SafeCast::toDouble(QVariant(u"x"_s), 1.5), 1.5);
  EXPECT_EQ(SafeCast::toStringValue(QVariant(), u"d"_s), u"d"_s);
  EXPECT_EQ(SafeCastCoreLink::toStringValue(QVariant()), QString());
  EXPECT_EQ(SafeCast::toStringValue(QVariant(12)), u"12"_s);

  // One value that is not text empties the whole result instead of being left out, so a caller
  // gets all entries or none.
  const QVariantMap mixed{{u"a"_s, u"x"_s}, {u"b"_s, 1}};
  EXPECT_TRUE(SafeCast::toMapStringString(mixed).isEmpty());
  const QVariantMap texts{{u"a"_s, u"x"_s}, {u"b"_s, u"y"_s}};
  EXPECT_EQ(SafeCast::toMapStringString(texts).size(), 2);
  EXPECT_TRUE(SafeCast::toMapStringString(QVariant(u"x"_s)).isEmpty());
  EXPECT_TRUE(SafeCast::toMap(QVariant(3)).isEmpty());
  EXPECT_EQ(SafeCast::toMap(QVariant::fromValue(QCborMap{{u"k"_s, 1}})).value(u"k"_s).toInt(), 1);
  // Lists work the other way round: an element of the wrong type is skipped and the rest stay, so
  // 1, "a", 2 gives 1, 2.
  const QVariantList list{1, u"a"_s, 2};
  EXPECT_EQ(SafeCast::toList<int>(list), (QList<int>{1, 2}));

  // Null stays apart from text here: it gives no value at all, while a number is turned into its
  // text.
  EXPECT_FALSE(SafeCast::toJsonSafe(QVariant()).has_value());
  EXPECT_EQ(SafeCast::toJsonSafe(QVariant(u"t"_s)), u"t"_s);
  EXPECT_EQ(SafeCast::toJsonSafe(QVariant(404)), u"404"_s);
}

TEST(PexaMap, ReadersOnEveryMapKind) {
  // Four cases in one map: text holding a number, text that is no number, a plain number and an
  // explicit null.
  const QCborMap cbor{{u"i"_s, u"12"_s}, {u"x"_s, u"x"_s}, {u"b"_s, 1}, {u"n"_s, QCborValue()}};
  const PexaMap reader(cbor);
  EXPECT_EQ(reader.safeIntValue(u"i"_s), 12);
  // A key that is present but unreadable gives 0; an empty optional is kept for a key that is
  // missing, as the next check shows.
  EXPECT_EQ(reader.nullableIntValue(u"x"_s), 0);
  EXPECT_FALSE(reader.nullableIntValue(u"missing"_s).has_value());
  // An explicit null reads as no value through the nullable reader and as empty text through the
  // safe one.
  EXPECT_FALSE(reader.nullableStringValue(u"n"_s).has_value());
  EXPECT_EQ(reader.safeStringValue(u"n"_s), QString());
  EXPECT_TRUE(reader.safeBoolValue(u"b"_s));
  EXPECT_EQ(reader.nullableBoolValue(u"b"_s), true);

  const PexaMap fromVariant(QVariantMap{{u"d"_s, u"1.5"_s}, {u"t"_s, 1700000000}});
  EXPECT_DOUBLE_EQ(fromVariant.safeDoubleValue(u"d"_s), 1.5);
  EXPECT_EQ(fromVariant.nullableDateTimeValue(u"t"_s)->toSecsSinceEpoch(), 1700000000);
  const PexaMap fromJson(QJsonObject{{u"s"_s, 3}});
  EXPECT_EQ(fromJson.safeStringValue(u"s"_s), u"3"_s);
  // Without a converter the stored type must already be the one asked for, so the number 3 gives
  // nothing. The converter in the next check receives the raw value and may turn it into text.
  EXPECT_EQ(fromJson.nullableValue<QString>(u"s"_s), std::nullopt);
  EXPECT_EQ(fromJson.nullableValue<QString>(
                u"s"_s, [](const QVariant& v) -> QString { return v.toString() + u"!"_s; }),
            u"3!"_s);
}

// Units step by 1024: 1536 / 1024 = 1.50 KB, while 1023 is still below the step and stays in
// bytes. The LL on the first factor makes the product 64-bit, since 3 GB does not fit into a
// 32-bit int.
TEST(SizeAndDates, FormatSpaceSize) {
  EXPECT_EQ(ExtensionSpaceSizeOnInt::formatSpaceSize(1536, 2), u"1.50 KB"_s);
  EXPECT_EQ(ExtensionSpaceSizeOnInt::formatSpaceSize(1023, 2), u"1023.00 B"_s);
  EXPECT_EQ(ExtensionSpaceSizeOnInt::formatSpaceSize(0, 0), u"0 B"_s);
  EXPECT_EQ(ExtensionSpaceSizeOnInt::formatSpaceSize(1024LL * 1024 * 1024 * 3, 1), u"3.0 GB"_s);
  EXPECT_EQ(ExtensionFormatDateTime::format(QDateTime(QDate(2024, 3, 5), QTime(7, 9)),
                                            u"yyyy/MM/dd HH:mm"_s),
            u"2024/03/05 07:09"_s);
}

// The time stamp is the Unix time whatever the machine's zone.
TEST(SizeAndDates, CurrentTimeStampIgnoresTheZone) {
  const QByteArray oldTz = qgetenv("TZ");
  // The clock is set in milliseconds; the expected stamp is in whole seconds, with the last 456 ms
  // dropped.
  const auto manual = std::make_shared<vn::toolkit::ManualTimeSource>(1'700'000'123'456);
  const vn::toolkit::ScopedTimeSource scoped(manual);
  for (const char* zone : {"UTC", "Asia/Shanghai", "America/New_York"}) {
    qputenv("TZ", zone);
    // The C library has to be told to read TZ again, otherwise the new zone might not take effect.
    tzset();
    // EXPECT and not ASSERT, because a fatal failure would leave the function before TZ is
    // restored below.
    EXPECT_EQ(ExtensionFormatDateTime::getCurrentTimeStamp(), 1'700'000'123) << zone;
  }
  if (oldTz.isEmpty()) {
    qunsetenv("TZ");
  } else {
    qputenv("TZ", oldTz);
  }
  // Applies the restored zone, so that later tests in this process run in the original one.
  tzset();
}

// A transfer's date is the day of the machine's own zone, wherever the machine is.
TEST(SizeAndDates, TransferDatesAreTheLocalDay) {
  const QByteArray oldTz = qgetenv("TZ");
  // The same second falls on different days: 22:13 UTC on the 14th is 06:13 on the 15th in
  // Shanghai (+8) but 17:13 on the 14th in New York (-5). Berlin is given an earlier second, 21:56
  // UTC, which is 22:56 there and so still the 14th. Second 0 is 16:00 on the last day of 1969 in
  // Los Angeles.
  const struct {
    const char* zone;
    qint64 seconds;
    QString day;
  } cases[] = {
      // 1'700'000'000 is 2023-11-14 22:13:20 UTC.
      {"UTC", 1'700'000'000, u"2023/11/14"_s},
      {"Asia/Shanghai", 1'700'000'000, u"2023/11/15"_s},
      {"America/New_York", 1'700'000'000, u"2023/11/14"_s},
      {"Europe/Berlin", 1'699'999'000, u"2023/11/14"_s},
      {"Pacific/Auckland", 1'700'000'000, u"2023/11/15"_s},
      {"America/Los_Angeles", 0, u"1969/12/31"_s},
  };
  for (const auto& c : cases) {
    qputenv("TZ", c.zone);
    tzset();
    EXPECT_EQ(ExtensionDateFormatOnInt::formatDateTime(c.seconds), c.day) << c.zone << " " << c.seconds;
  }
  if (oldTz.isEmpty()) {
    qunsetenv("TZ");
  } else {
    qputenv("TZ", oldTz);
  }
  tzset();
}

// The wait is 100 ms and starts again with each call. The second call comes at 50 ms, so nothing
// has run at 149 and the action runs at 150.
TEST(Debounce, BurstRunsOnceAfterTheLastCall) {
  const auto manual = std::make_shared<vn::toolkit::ManualTimeSource>();
  const vn::toolkit::ScopedTimeSource scoped(manual);
  int runs = 0;
  // The address of this variable is the key that groups calls; its value plays no part.
  int identity = 0;
  GenericDebounceExtension::debounce(&identity, [&runs] { ++runs; });
  manual->advance(50);
  GenericDebounceExtension::debounce(&identity, [&runs] { ++runs; });
  manual->advance(99);
  EXPECT_EQ(runs, 0);
  manual->advance(1);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(GenericDebounceExtension::isPending(&identity));
  manual->advance(500);
  EXPECT_EQ(runs, 1);

  // Another address has its own wait, so neither call replaces the other: 1 + 1 + 10 = 12.
  int other = 0;
  GenericDebounceExtension::debounce(&identity, [&runs] { ++runs; });
  GenericDebounceExtension::debounce(&other, [&runs] { runs += 10; });
  // Lets both actions run before the function returns; they hold a reference to the local runs.
  manual->advance(100);
  EXPECT_EQ(runs, 12);
}

TEST(Strings, PathsHashesAndJson) {
  EXPECT_EQ(HashString::pexaMd5(u"abc"_s), u"900150983cd24fb0d6963f7d28e17f72"_s);
  // Given text is hashed as it is, so the result equals that of pexaMd5. Without text the hash is
  // of a random string, so the next check can fix nothing but its length, 32 hexadecimal digits.
  EXPECT_EQ(generateMd5(u"abc"_s), u"900150983cd24fb0d6963f7d28e17f72"_s);
  EXPECT_EQ(generateMd5().size(), 32);
  EXPECT_NE(generateRandomString(), generateRandomString());
  EXPECT_TRUE(StringCheck::containsChinese(u"ab\u4e2d"_s));
  EXPECT_FALSE(StringCheck::containsChinese(u"abc"_s));
  // The expected "/" holds on platforms whose separator is the slash.
  EXPECT_EQ(ExtensionFilePathOnString::toPlatformPath(u"a\\b/c"_s), u"a/b/c"_s);
  EXPECT_EQ(ExtensionFilePathOnString::splitFilePath(u"C:\\a\\b"_s),
            (QStringList{u"C:"_s, u"a"_s, u"b"_s}));
  EXPECT_EQ(ExtensionFilePathOnString::splitFilePath(u"/"_s, false), QStringList{u"/"_s});
  EXPECT_EQ(UrlString::tryToJson(u"{\"a\":1}"_s)->value(u"a"_s).toInt(), 1);
  // Valid JSON that is not an object is refused just like broken text.
  EXPECT_FALSE(UrlString::tryToJson(u"[1]"_s).has_value());
  EXPECT_FALSE(UrlString::tryToJson(u"{oops"_s).has_value());
}

// Names with brackets become nested maps, and both user[...] fields end up under one "user" entry.
// A file is described by name, type and size, 5 for "hello", without its content. The exact bytes
// are compared, so the order in which fields were added matters too.
TEST(FormDataAndJson, NestedFieldsFilesAndOrder) {
  PexaFormData form;
  form.addField(u"user[name]"_s, u"a"_s);
  form.addField(u"user[age]"_s, u"3"_s);
  form.addField(u"plain"_s, u"p"_s);
  form.addFile({u"file"_s, u"x.txt"_s, u"text/plain; charset=utf-8"_s, QByteArray("hello")});
  EXPECT_EQ(vn::tool::orderedJson(QCborValue(PexaFormData::toMap(form))),
            QByteArray(R"({"user":{"name":"a","age":"3"},"plain":"p","file":{"filename":"x.txt","contentType":"text/plain; charset=utf-8","length":5}})"));
  EXPECT_EQ(vn::tool::orderedJson(QCborValue(QCborMap{{u"z"_s, 1.5}, {u"a"_s, QCborValue()}})),
            QByteArray(R"({"z":1.5,"a":null})"));
}

// Traditional text is chosen by territory (Taiwan) or by script (Hant). English returns its own
// text, here empty, and does not fall back, while Japanese, which has no text of its own, gets
// zh_cn.
TEST(MultilingualText, PicksByLocale) {
  const Multilingual text = Multilingual::fromMap({{u"zh_cn"_s, u"s"_s}, {u"zh_tw"_s, u"t"_s}});
  EXPECT_EQ(text.getCurrentLanguage(QLocale(QLocale::Chinese, QLocale::Taiwan)), u"t"_s);
  EXPECT_EQ(text.getCurrentLanguage(QLocale(u"zh_Hant"_s)), u"t"_s);
  EXPECT_EQ(text.getCurrentLanguage(QLocale(QLocale::Chinese, QLocale::China)), u"s"_s);
  EXPECT_EQ(text.getCurrentLanguage(QLocale(QLocale::English)), QString());
  EXPECT_EQ(text.getCurrentLanguage(QLocale(QLocale::Japanese)), u"s"_s);
  EXPECT_EQ(toString(PlatformType::macos), u"PlatformType.macos"_s);
}

// Values that are not a map leave all three texts empty. Inside a map a number is turned into its
// text, so 5 gives "5", and a null entry gives empty text.
TEST(MultilingualText, ReadsAnyValue) {
  const struct {
    QVariant value;
    QString zhCn, zhTw, en;
  } rows[] = {
      {QVariantList{1, 2}, {}, {}, {}},
      {QVariant(u"text"_s), {}, {}, {}},
      {QVariantMap{{u"zh_cn"_s, 5}, {u"en"_s, QVariant()}, {u"zh_tw"_s, u"t"_s}}, u"5"_s, u"t"_s, {}},
  };
  for (const auto& row : rows) {
    const Multilingual text = Multilingual::fromJson(row.value);
    EXPECT_EQ(text.zh_cn, row.zhCn);
    EXPECT_EQ(text.zh_tw, row.zhTw);
    EXPECT_EQ(text.en, row.en);
  }
}

}  // namespace
