// Shortcut records: their JSON form, their labels, and the store's byte records of shortcuts,
// kinds and keys, read and written against fixed bytes.
#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QDateTime>
#include <QtCore/QVariantList>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "app_localizations.h"
#include "app_localizations_delegate.h"
#include "box_record_codec.h"
#include "box_store_error.h"
#include "ordered_json.h"
#include "rd_keyboard_shortcut_model.h"
#include "rd_shortcut_record_adapters.h"

using namespace Qt::Literals::StringLiterals;
namespace tables = app_localizations_tables;

namespace {

std::shared_ptr<const RdKeyboardKeyModel> key(qint64 code, const QString& label, const QString& macLabel = {}) {
  RdKeyboardKeyModel model;
  model.vkCode = code;
  model.text = label;
  model.abbreviatedText = label;
  if (!macLabel.isEmpty()) model.macosAbbreviatedText = macLabel;
  return std::make_shared<const RdKeyboardKeyModel>(model);
}

RdKeyboardShortcutModel custom(const QString& name, RdKeyboardShortcutModel::KeyList keys) {
  RdKeyboardShortcutModel shortcut;
  shortcut.id = u"shortcut_1_0"_s;
  shortcut.name = name;
  shortcut.vkCodes = std::move(keys);
  return shortcut;
}

TEST(RdKeyboardShortcutModelTest, DisplayNamesFollowKindNameAndKeysInThatOrder) {
  const auto ctrl = key(17, u"Ctrl"_s);
  const auto c = key(67, u"C"_s);
  const auto win = key(91, u"Win"_s, u"Cmd"_s);
  const AppLocalizations& en = tables::en();
  EXPECT_EQ(custom({}, {ctrl, c}).getDisplayName(en), u"Ctrl + C"_s);
  EXPECT_EQ(custom({}, {ctrl, c}).getDisplayName(en, std::nullopt, false), u""_s);
  EXPECT_EQ(custom(u"Copy"_s, {ctrl, c}).getDisplayName(en), u"Copy"_s);
  EXPECT_EQ(custom({}, {win, c}).getDisplayName(en, SystemType::macos), u"Cmd + C"_s);
  EXPECT_EQ(custom({}, {win, c}).getDisplayName(en), u"Win + C"_s);
  EXPECT_EQ(custom({}, {}).getDisplayName(en), u""_s);
  RdKeyboardShortcutModel preset = custom(u"x"_s, {ctrl, c});
  preset.shortcutType = RdShortcutType::shortcutCopy;
  EXPECT_EQ(preset.getDisplayName(en), en.copy());
  EXPECT_EQ(preset.getDisplayName(tables::zh()), tables::zh().copy());
  preset.shortcutType = RdShortcutType::shortcutCtrlAltDel;
  for (const AppLocalizations* language : {&tables::en(), &tables::zh(), &tables::ja(), &tables::th()}) {
    EXPECT_EQ(preset.getDisplayName(*language), u"Ctrl + Alt + Del"_s);
  }
  EXPECT_EQ(RdShortcutTypeExtension::toString(RdShortcutType::shortcutCopy), u"RdShortcutType.shortcutCopy"_s);
  EXPECT_EQ(RdShortcutTypeExtension::name(RdShortcutType::shortcutRefreshPage), u"shortcutRefreshPage"_s);
}

TEST(RdKeyboardShortcutModelTest, ToJsonWritesEightMembersInOrderWithLocalTimes) {
  RdKeyboardShortcutModel shortcut = custom(u"ab"_s, {key(17, u"Ctrl"_s)});
  const QDateTime at(QDate(2026, 3, 5), QTime(14, 7, 9, 123));
  shortcut.createTime = at;
  shortcut.updateTime = at.toUTC();
  const QByteArray json = vn::tool::orderedJson(QCborValue(shortcut.toJson()));
  EXPECT_EQ(vn::tool::orderedJsonObjectKeys(json),
            QStringList({u"id"_s, u"name"_s, u"shortcutType"_s, u"vkCodes"_s, u"description"_s, u"enabled"_s,
                         u"createTime"_s, u"updateTime"_s}));
  EXPECT_TRUE(json.contains(R"("createTime":"2026-03-05T14:07:09.123","updateTime":"2026-03-05T14:07:09.123")"))
      << json.toStdString();
  EXPECT_TRUE(json.contains(R"("shortcutType":"custom")"));
  EXPECT_TRUE(json.contains(R"("description":null,"enabled":true)"));

  const RdKeyboardShortcutModel back = RdKeyboardShortcutModel::fromJson(shortcut.toJson());
  EXPECT_EQ(back.id, shortcut.id);
  EXPECT_EQ(back.name, u"ab"_s);
  EXPECT_EQ(back.codes(), QList<qint64>({17}));
  EXPECT_EQ(back.vkCodes[0]->abbreviatedText, u"Ctrl"_s);
  EXPECT_EQ(back.createTime, at);
  EXPECT_EQ(back.updateTime, at);
  EXPECT_TRUE(back.enabled);
  EXPECT_EQ(back.toString(),
            u"RdKeyboardShortcutModel{id: shortcut_1_0, name: ab, shortcutType: RdShortcutType.custom, vkCodes: [17], "
            "enabled: true}"_s);
}

TEST(RdKeyboardShortcutModelTest, FromJsonIsTolerantExceptForKeysAndTimes) {
  const RdKeyboardShortcutModel unknown = RdKeyboardShortcutModel::fromJson(QCborMap{{u"shortcutType"_s, u"nope"_s}});
  EXPECT_EQ(unknown.shortcutType, RdShortcutType::custom);
  EXPECT_TRUE(unknown.id.isEmpty());
  EXPECT_TRUE(unknown.name.isEmpty());
  EXPECT_TRUE(unknown.vkCodes.isEmpty());
  EXPECT_FALSE(unknown.enabled);
  EXPECT_FALSE(unknown.createTime);
  EXPECT_EQ(RdKeyboardShortcutModel::fromJson(QCborMap{{u"shortcutType"_s, u"shortcutFind"_s}}).shortcutType,
            RdShortcutType::shortcutFind);

  struct EnabledCase {
    QCborValue value;
    bool enabled;
  } enabledCases[] = {{u"1"_s, true}, {u"true"_s, true}, {true, true}, {2, true}, {u"yes"_s, false}, {0, false}};
  for (const EnabledCase& c : enabledCases) {
    EXPECT_EQ(RdKeyboardShortcutModel::fromJson(QCborMap{{u"enabled"_s, c.value}}).enabled, c.enabled)
        << c.value.toDiagnosticNotation().toStdString();
  }
  const RdKeyboardShortcutModel keys = RdKeyboardShortcutModel::fromJson(
      QCborMap{{u"vkCodes"_s, QCborArray{QCborMap{{u"vkCode"_s, 17}}, 5, QCborMap{{u"vkCode"_s, 1}}}},
               {u"createTime"_s, QCborValue(QCborValue::Null)}});
  EXPECT_EQ(keys.codes(), QList<qint64>({17, 1}));
  EXPECT_TRUE(keys.isMouseShortcut());
  EXPECT_FALSE(keys.createTime);

  EXPECT_THROW(RdKeyboardShortcutModel::fromJson(QCborMap{{u"createTime"_s, u"yesterday"_s}}), std::invalid_argument);
  EXPECT_THROW(RdKeyboardShortcutModel::fromJson(QCborMap{{u"vkCodes"_s, u"17"_s}}), std::invalid_argument);
}

// The records of the box store, written by hand from the format.
class ShortcutRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registry.registerAdapter(std::make_shared<RdShortcutTypeAdapter>());
    registry.registerAdapter(std::make_shared<RdKeyboardShortcutModelAdapter>());
    registry.registerAdapter(std::make_shared<RdKeyboardKeyModelAdapter>());
  }

  QByteArray encode(const QVariant& value) {
    BoxBinaryWriter writer(registry);
    writer.write(value);
    return writer.bytes();
  }
  QVariant decode(const QByteArray& bytes) {
    BoxBinaryReader reader(registry, bytes);
    return reader.read();
  }

  static QByteArray text(const QByteArray& utf8) {
    QByteArray bytes("\x04", 1);
    const quint32 n = quint32(utf8.size());
    bytes.append(char(n & 0xFF)).append(char((n >> 8) & 0xFF)).append(char(0)).append(char(0));
    return bytes + utf8;
  }
  // An integer as the store writes it: a double.
  static QByteArray integer(const QByteArray& littleEndianDouble) { return QByteArray("\x01", 1) + littleEndianDouble; }

  // Key 17: field count 31, field 0 the code, 1 the text "Ctrl", the rest null.
  static QByteArray ctrlKeyRecord() {
    QByteArray bytes;
    bytes.append(char(54)).append(char(31)).append(char(0));
    bytes += integer(QByteArray::fromHex("0000000000003140"));  // 17.0
    bytes.append(char(1)) += text("Ctrl");
    for (int field = 2; field <= 30; ++field) bytes.append(char(field)).append(char(0));
    return bytes;
  }

  BoxTypeRegistry registry;
};

TEST_F(ShortcutRecordsTest, AShortcutRecordHasItsFieldsInTheWrittenOrderZeroOneSevenTwoToSix) {
  RdKeyboardShortcutModel shortcut;
  shortcut.id = u"7"_s;
  shortcut.name = u"n"_s;
  shortcut.shortcutType = RdShortcutType::shortcutCtrlAltDel;
  RdKeyboardKeyModel ctrl;
  ctrl.vkCode = 17;
  ctrl.text = u"Ctrl"_s;
  shortcut.vkCodes = {std::make_shared<const RdKeyboardKeyModel>(ctrl)};
  shortcut.createTime = QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC);

  QByteArray expected;
  expected.append(char(52)).append(char(8));
  expected.append(char(0)) += text("7");
  expected.append(char(1)) += text("n");
  expected.append(char(7)).append(char(53)).append(char(14));
  expected.append(char(2)).append(char(10)) += QByteArray::fromHex("01000000") + ctrlKeyRecord();
  expected.append(char(3)).append(char(0));
  expected.append(char(4)).append(char(3)).append(char(1));
  expected.append(char(5)).append(char(18)) += QByteArray::fromHex("000000000040" "8f40") + QByteArray("\x01", 1);
  expected.append(char(6)).append(char(0));

  EXPECT_EQ(encode(QVariant::fromValue(shortcut)).toHex(' '), expected.toHex(' '));
  const RdKeyboardShortcutModel back = decode(expected).value<RdKeyboardShortcutModel>();
  EXPECT_EQ(back.id, u"7"_s);
  EXPECT_EQ(back.name, u"n"_s);
  EXPECT_EQ(back.shortcutType, RdShortcutType::shortcutCtrlAltDel);
  EXPECT_EQ(back.codes(), QList<qint64>({17}));
  EXPECT_EQ(back.vkCodes[0]->text, u"Ctrl"_s);
  EXPECT_TRUE(back.enabled);
  EXPECT_FALSE(back.description);
  EXPECT_EQ(back.createTime, QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC));
  EXPECT_FALSE(back.updateTime);
}

TEST_F(ShortcutRecordsTest, FieldsAreKnownByNumberAndRequiredOnesMustBeThere) {
  // Fields in another order, an unknown field 9, a duplicate name that replaces the first.
  QByteArray reordered;
  reordered.append(char(52)).append(char(7));
  reordered.append(char(7)).append(char(53)).append(char(25));  // out of range: the first kind
  reordered.append(char(4)).append(char(3)).append(char(0));
  reordered.append(char(9)) += text("ignored");
  reordered.append(char(2)).append(char(10)) += QByteArray::fromHex("00000000");
  reordered.append(char(1)) += text("old");
  reordered.append(char(0)) += text("id");
  reordered.append(char(1)) += text("new");
  const RdKeyboardShortcutModel read = decode(reordered).value<RdKeyboardShortcutModel>();
  EXPECT_EQ(read.name, u"new"_s);
  EXPECT_EQ(read.shortcutType, RdShortcutType::shortcutCopy);
  EXPECT_FALSE(read.enabled);
  EXPECT_TRUE(read.vkCodes.isEmpty());

  QByteArray noId;
  noId.append(char(52)).append(char(4));
  noId.append(char(1)) += text("n");
  noId.append(char(2)).append(char(10)) += QByteArray::fromHex("00000000");
  noId.append(char(4)).append(char(3)).append(char(1));
  noId.append(char(7)).append(char(53)).append(char(2));
  EXPECT_THROW(decode(noId), BoxStoreError);
  QByteArray nullId = noId;
  nullId[1] = char(5);
  nullId.append(char(0)).append(char(0));
  EXPECT_THROW(decode(nullId), BoxStoreError);
  QByteArray withId = noId;
  withId[1] = char(5);
  withId.append(char(0)) += text("i");
  EXPECT_EQ(decode(withId).value<RdKeyboardShortcutModel>().shortcutType, RdShortcutType::shortcutCut);

  QByteArray cut = reordered;
  cut.chop(2);
  EXPECT_THROW(decode(cut), BoxStoreError);

  QByteArray onlyCode;
  onlyCode.append(char(54)).append(char(1)).append(char(0)) += integer(QByteArray::fromHex("0000000000405040"));  // 65
  const RdKeyboardKeyModel a = decode(onlyCode).value<RdKeyboardKeyModel>();
  EXPECT_EQ(a.vkCode, 65);
  EXPECT_FALSE(a.text);
  EXPECT_EQ(decode(QByteArray::fromHex("3501")).value<RdShortcutType>(), RdShortcutType::shortcutPaste);
  EXPECT_EQ(decode(QByteArray::fromHex("3500")).value<RdShortcutType>(), RdShortcutType::shortcutCopy);
}

TEST_F(ShortcutRecordsTest, AKeyWithAnIconCannotBeWrittenAndRegistrationsAreChecked) {
  RdKeyboardKeyModel key;
  key.vkCode = 91;
  key.icon = PexaIconData(0xE692);
  try {
    encode(QVariant::fromValue(key));
    FAIL() << "a key with an icon was written";
  } catch (const BoxStoreError& error) {
    EXPECT_TRUE(error.message().startsWith(u"Cannot write, unknown type: "_s)) << error.what();
  }
  key.icon = PexaIconData();
  EXPECT_EQ(decode(encode(QVariant::fromValue(key))).value<RdKeyboardKeyModel>().vkCode, 91);

  try {
    registry.registerAdapter(std::make_shared<RdKeyboardShortcutModelAdapter>());
    FAIL() << "a second registration was accepted";
  } catch (const BoxStoreError& error) {
    EXPECT_EQ(error.message(), u"There is already a TypeAdapter for typeId 20."_s);
  }
  EXPECT_THROW(decode(QByteArray::fromHex("3700")), BoxStoreError);  // type id 23 is nobody's
}

}  // namespace
