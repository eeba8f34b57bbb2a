#include <gtest/gtest.h>

#include <set>

#include "vn_rc_config_keys.h"
#include "vn_rc_config_load_table.h"

using namespace Qt::Literals::StringLiterals;

TEST(RcConfigKeysTest, NamesAreDistinctAndReadBackToTheirKey) {
  std::set<QString> seen;
  for (int i = 0; i < kVNRcConfigKeyCount; ++i) {
    const auto key = static_cast<VNRcConfigKeys>(i);
    const QString name = vnRcConfigKeyName(key);
    ASSERT_FALSE(name.isEmpty()) << i;
    EXPECT_TRUE(seen.insert(name).second) << name.toStdString();
    EXPECT_EQ(vnRcConfigKeyFromName(name), key) << name.toStdString();
  }
  EXPECT_EQ(kVNRcConfigKeyCount, 50);
}

TEST(RcConfigKeysTest, OrderAndSpellingAreTheNotificationContract) {
  const std::pair<int, QString> table[] = {
      {0, u"all"_s},
      {7, u"bindDevicelist"_s},
      {18, u"assistance"_s},
      {31, u"certificateVerify"_s},
      {42, u"syncClipboardByFastcode"_s},
      {49, u"enableRemotePrint"_s},
  };
  for (const auto& [index, name] : table) {
    EXPECT_EQ(vnRcConfigKeyName(static_cast<VNRcConfigKeys>(index)), name);
  }
  EXPECT_FALSE(vnRcConfigKeyFromName(u"AutoRun"_s).has_value());
  EXPECT_FALSE(vnRcConfigKeyFromName(QString()).has_value());
  EXPECT_TRUE(vnRcConfigKeyName(static_cast<VNRcConfigKeys>(kVNRcConfigKeyCount)).isEmpty());
}

TEST(RcConfigKeysTest, StoredTextsConvertByTheirForm) {
  using F = RcConfigRead::Form;
  struct Case {
    F form;
    QString stored;
    QVariant expected;
  };
  const Case cases[] = {
      {F::notZero, u"0"_s, false},       {F::notZero, u"1"_s, true},
      {F::notZero, u""_s, true},         {F::notZero, u"x"_s, true},
      {F::onlyOne, u"1"_s, true},        {F::onlyOne, u"2"_s, false},
      {F::onlyOne, u""_s, false},        {F::onlyZero, u"0"_s, true},
      {F::onlyZero, u"1"_s, false},      {F::onlyZero, u""_s, false},
      {F::optionalFlag, u"-1"_s, {}},    {F::optionalFlag, u"0"_s, false},
      {F::optionalFlag, u"7"_s, true},   {F::text, u" a "_s, u" a "_s},
      {F::semicolonList, u"a;;b;"_s, QStringList{u"a"_s, u"b"_s}},
      {F::semicolonList, u""_s, QStringList{}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rcConfigConvert(c.form, c.stored), c.expected)
        << static_cast<int>(c.form) << " " << c.stored.toStdString();
  }
}

TEST(RcConfigKeysTest, EveryServiceReadNamesADistinctSetting) {
  std::set<VNRcConfigKeys> keys;
  for (const RcConfigRead& read : rcConfigServiceReads()) {
    EXPECT_TRUE(keys.insert(read.key).second) << vnRcConfigKeyName(read.key).toStdString();
    EXPECT_FALSE(read.section.isEmpty());
    EXPECT_FALSE(read.name.isEmpty());
  }
}
