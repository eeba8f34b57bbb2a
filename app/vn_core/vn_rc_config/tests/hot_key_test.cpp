#include <gtest/gtest.h>

#include <set>

#include "hot_key.h"

using namespace Qt::Literals::StringLiterals;
using namespace logical_key;

TEST(HotKeyTest, StoredTextsParseBackToTheirKeyLists) {
  struct Case {
    QString text;
    KeyLists expected;
  };
  const Case cases[] = {
      {u"8589935092+[49,50]"_s, {{kAlt}, {'1', '2'}}},
      {u"8589935092+113"_s, {{kAlt, 'q'}}},
      {u"8589935088+8589935092+4294967309"_s, {{kControl, kAlt, kEnter}}},
      {u"abc"_s, {}},
      {u"[49]"_s, {}},
      {u""_s, {}},
      {u"8589935092+999999+113"_s, {{kAlt, 'q'}}},        // undefined id dropped
      {u"8589935092+81"_s, {{kAlt}}},                      // upper-case Q is no key id
      {u"8589935092+[49,\"50\",null,999999]"_s, {{kAlt}, {'1', '2'}}},
      {u"8589935092+[49,x]"_s, {{kAlt}}},                  // alternatives that are not JSON
      {u"8589935092+[]"_s, {{kAlt}}},
      {u"8589934848+[48"_s, {{kSidedFirst}}},              // no closing bracket: no alternatives
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hot_key::getKeyList(c.text), c.expected) << c.text.toStdString();
  }
}

TEST(HotKeyTest, KeyListsStoreAsIdsJoinedWithPlusAndBracketedAlternatives) {
  EXPECT_EQ(hot_key::getValue({{kAlt, 'q'}, {}}), u"8589935092+113"_s);
  EXPECT_EQ(hot_key::getValue({{kAlt}, {'1', '2'}}), u"8589935092+[49,50]"_s);
  EXPECT_EQ(hot_key::getValue({}), QString());
  EXPECT_EQ(hot_key::getValue({{}, {'1'}}), QString());
  for (const QString& text : {u"8589935092+[49,50]"_s, u"8589935092+8589935090+119"_s}) {
    EXPECT_EQ(hot_key::getValue(hot_key::getKeyList(text)), text);
  }
}

TEST(HotKeyTest, DefaultsAndStorageKeys) {
  using H = HotKey;
  EXPECT_EQ(hot_key::defaultValue(H::switchScreenKey), u"8589935092+113"_s);
  EXPECT_EQ(hot_key::defaultValue(H::switchTabKey),
            u"8589935092+[49,50,51,52,53,54,55,56,57,48]"_s);
  EXPECT_EQ(hot_key::defaultValue(H::closeCurrentWindow), u"8589935092+8589935090+119"_s);
  EXPECT_EQ(hot_key::defaultValue(H::switchRemoteMouseKey), u"8589935088+8589935092+4294967309"_s);
  EXPECT_EQ(hot_key::defaultValue(H::startTextChat), QString());
  EXPECT_EQ(hot_key::storageKey(H::whilteBoardKey), u"whilte_board_key"_s);
  std::set<QString> keys;
  for (const HotKey key : hot_key::all()) {
    EXPECT_TRUE(keys.insert(hot_key::storageKey(key)).second);
  }
  EXPECT_EQ(keys.size(), 16u);
}

TEST(HotKeyTest, CombineAllExpandsOnlyANumberedKeyOfTwoLists) {
  EXPECT_EQ(hot_key::combineAll({{kAlt}, {'1', '2'}}, HotKeyType::multipleNumbers),
            (KeyLists{{kAlt, '1'}, {kAlt, '2'}}));
  EXPECT_EQ(hot_key::combineAll({{kAlt}, {'1'}, {'2'}}, HotKeyType::multipleNumbers), KeyLists{});
  EXPECT_EQ(hot_key::combineAll({{kAlt, 'q'}}, HotKeyType::single), (KeyLists{{kAlt, 'q'}}));
}

TEST(HotKeyTest, KeyboardMapCodesAreDistinctNonZeroAndReadBack) {
  std::set<int> codes;
  for (const KeyboardMapType type : keyboard_map::all()) {
    EXPECT_NE(keyboard_map::code(type), 0);
    EXPECT_TRUE(codes.insert(keyboard_map::code(type)).second);
    EXPECT_EQ(keyboard_map::fromString(keyboard_map::toString(type)), type);
    EXPECT_EQ(keyboard_map::fromCode(keyboard_map::code(type)), type);
  }
  EXPECT_EQ(keyboard_map::storageKey(KeyboardMapType::alt), u"key_mapping_alt"_s);
  EXPECT_FALSE(keyboard_map::fromCode(0).has_value());
  EXPECT_FALSE(keyboard_map::fromString(u"key=key_mapping_alt&value=x"_s).has_value());
  EXPECT_FALSE(keyboard_map::fromString(u"garbage"_s).has_value());
  // The key part alone, a value naming no member, and a value that is not decimal give none.
  EXPECT_FALSE(keyboard_map::fromString(u"key=key_mapping_alt"_s).has_value());
  EXPECT_FALSE(keyboard_map::fromString(u"key=key_mapping_alt&value=99"_s).has_value());
  EXPECT_FALSE(keyboard_map::fromString(u"value=0x3"_s).has_value());
  // Only the value counts: a mismatched key part still reads the member of the value.
  EXPECT_EQ(keyboard_map::fromString(u"key=key_mapping_ctrl&value="_s +
                                     QString::number(keyboard_map::code(KeyboardMapType::alt))),
            KeyboardMapType::alt);
}

TEST(HotKeyTest, FromStringReadsStorageKeysOnly) {
  for (const HotKey key : hot_key::all()) EXPECT_EQ(hot_key::fromString(hot_key::storageKey(key)), key);
  EXPECT_EQ(hot_key::fromString(u"video_key"_s), HotKey::videoKey);
  EXPECT_FALSE(hot_key::fromString(u"videoKey"_s).has_value());
  EXPECT_FALSE(hot_key::fromString(u""_s).has_value());
}
