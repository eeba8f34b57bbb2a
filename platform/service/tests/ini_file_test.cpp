#include <QtCore/QFile>

#include <gtest/gtest.h>

#include "ini_file.h"
#include "temp_dir_test.h"

using namespace Qt::Literals::StringLiterals;
using vn::service_standin::IniFile;

namespace {

QString readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class IniFileTest : public vn::test::TempDirTest {
 protected:
  QString write(const QByteArray& text) {
    const QString path = filePath(u"config.ini"_s);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
  }
};

TEST_F(IniFileTest, NamesAreComparedWithoutCaseAndValuesAreTexts) {
  IniFile ini;
  ASSERT_TRUE(ini.load(write("; comment\n[Base]\nMacAddress = 00-11\nempty=\n[Security]\nk=1\n")));
  EXPECT_EQ(ini.value(u"base"_s, u"macaddress"_s), u"00-11"_s);
  EXPECT_EQ(ini.value(u"BASE"_s, u"EMPTY"_s), u""_s);
  EXPECT_EQ(ini.value(u"security"_s, u"K"_s), u"1"_s);
  EXPECT_FALSE(ini.value(u"base"_s, u"k"_s).has_value());
  EXPECT_FALSE(ini.value(u"missing"_s, u"k"_s).has_value());
}

TEST_F(IniFileTest, WritesInPlaceOrAtTheEndOfTheSectionAndKeepsOtherLines) {
  const QString path = write("; comment\n[base]\na=1\n\n[other]\nb=2\n");
  IniFile ini;
  ASSERT_TRUE(ini.load(path));
  ASSERT_TRUE(ini.setValue(u"BASE"_s, u"A"_s, u"10"_s));
  ASSERT_TRUE(ini.setValue(u"base"_s, u"new"_s, u"x y"_s));
  ASSERT_TRUE(ini.setValue(u"third"_s, u"c"_s, u"3"_s));
  EXPECT_EQ(readAll(path), u"; comment\n[base]\na=10\nnew=x y\n\n[other]\nb=2\n[third]\nc=3\n"_s);
  IniFile again;
  ASSERT_TRUE(again.load(path));
  EXPECT_EQ(again.value(u"base"_s, u"new"_s), u"x y"_s);
}

TEST_F(IniFileTest, RefusesEntriesThatWouldBreakTheFile) {
  const QString path = write("[base]\na=1\n");
  IniFile ini;
  ASSERT_TRUE(ini.load(path));
  EXPECT_FALSE(ini.setValue(u"base"_s, u"a"_s, u"1\n[evil]\nb=2"_s));
  EXPECT_FALSE(ini.setValue(u"ba]se"_s, u"a"_s, u"1"_s));
  EXPECT_FALSE(ini.setValue(u"base"_s, u"a=b"_s, u"1"_s));
  EXPECT_FALSE(ini.setValue(u""_s, u"a"_s, u"1"_s));
  EXPECT_FALSE(ini.setValue(u"base"_s, u"  "_s, u"1"_s));
  EXPECT_EQ(readAll(path), u"[base]\na=1\n"_s);
}

TEST_F(IniFileTest, TheEmptyKeyIsAKeyOfItsOwn) {
  const QString path = write("[need_bind]\nalice=0\n");
  IniFile ini;
  ASSERT_TRUE(ini.load(path));
  EXPECT_FALSE(ini.value(u"need_bind"_s, u""_s).has_value());
  ASSERT_TRUE(ini.setValue(u"need_bind"_s, u""_s, u"1"_s));
  ASSERT_TRUE(ini.setValue(u"NEED_BIND"_s, u""_s, u"2"_s));
  EXPECT_EQ(readAll(path), u"[need_bind]\nalice=0\n=2\n"_s);
  IniFile again;
  ASSERT_TRUE(again.load(path));
  EXPECT_EQ(again.value(u"need_bind"_s, u""_s), u"2"_s);
  EXPECT_EQ(again.value(u"need_bind"_s, u"alice"_s), u"0"_s);
  EXPECT_FALSE(again.value(u"base"_s, u""_s).has_value());
}

TEST_F(IniFileTest, AMissingFileIsAnEmptyConfiguration) {
  IniFile ini;
  ASSERT_TRUE(ini.load(filePath(u"absent.ini"_s)));
  EXPECT_FALSE(ini.value(u"base"_s, u"a"_s).has_value());
  ASSERT_TRUE(ini.setValue(u"base"_s, u"a"_s, u"1"_s));
  EXPECT_EQ(readAll(filePath(u"absent.ini"_s)), u"[base]\na=1\n"_s);
}

}  // namespace
