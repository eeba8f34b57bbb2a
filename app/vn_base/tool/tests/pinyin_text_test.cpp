/*
 * Checks on fixed samples that Chinese characters become toneless syllables separated by spaces
 * and that other text passes through.
 */
#include <gtest/gtest.h>

#include "pinyin_text.h"

using namespace Qt::Literals::StringLiterals;

TEST(PinyinTextTest, ConvertsChineseRunsAndKeepsEverythingElse) {
  struct Case {
    QString text;
    QString pinyin;
  };
  // A space also separates a Chinese run from its neighbours, as in "Q3 bao gao"; text without
  // Chinese gains none.
  const Case cases[] = {
      {u"张三"_s, u"zhang san"_s},
      {u"张三a.txt"_s, u"zhang san a.txt"_s},
      {u"Q3报告"_s, u"Q3 bao gao"_s},
      {u"alpha"_s, u"alpha"_s},
      {u""_s, u""_s},
  };
  for (const Case& c : cases) EXPECT_EQ(PinyinText::toPinyin(c.text), c.pinyin) << c.text.toStdString();
}

TEST(PinyinTextTest, FindsChineseOnlyInTheUnifiedIdeographBlock) {
  EXPECT_TRUE(PinyinText::containsChinese(u"a张"_s));
  EXPECT_FALSE(PinyinText::containsChinese(u"alpha"_s));
  EXPECT_FALSE(PinyinText::containsChinese(u"カタカナ"_s)) << "kana is no Chinese";
  EXPECT_EQ(PinyinText::pinyinOf(u"张"_s), u"zhang"_s);
  // A character without a reading gives an empty text, not itself.
  EXPECT_EQ(PinyinText::pinyinOf(u"#"_s), u""_s);
}
