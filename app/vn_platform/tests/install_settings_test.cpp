/*
 * Checks where the installation settings are read from and how a value is looked up by section and
 * key. The environment variable VN_INSTALL_SETTINGS replaces the default file beside the programs,
 * which lets the later tests use files of their own.
 */
#include "install_settings.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "scoped_env.h"

using namespace Qt::Literals::StringLiterals;

using vn::test::ScopedEnv;

namespace {

TEST(InstallSettingsTest, TheBuildPlacesTheFileBesideThePrograms) {
  const QString expected =
      QDir(QCoreApplication::applicationDirPath()).canonicalPath() + u"/install-settings.ini"_s;
  // Holds only while VN_INSTALL_SETTINGS names no other file.
  EXPECT_EQ(vn::platform::installSettingsPath(), expected);
  EXPECT_TRUE(QFile::exists(expected));
}

TEST(InstallSettingsTest, ValuesComeFromTheNamedFileAndMissingOnesAreEmpty) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(u"settings.ini"_s);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Both sections use the same key, so a lookup that ignored the section would fail. The value
  // starts after the first equals sign and loses its outer blanks.
  file.write("[first]\nkey=abc=def\n\n[second]\nkey=  spaced  \n");
  file.close();

  ScopedEnv env("VN_INSTALL_SETTINGS", path.toUtf8());
  EXPECT_EQ(vn::platform::installSettingsPath(), path);
  EXPECT_EQ(vn::platform::installSetting(u"first"_s, u"key"_s), u"abc=def"_s);
  EXPECT_EQ(vn::platform::installSetting(u"second"_s, u"key"_s), u"spaced"_s);
  EXPECT_EQ(vn::platform::installSetting(u"first"_s, u"other"_s), QString());
  EXPECT_EQ(vn::platform::installSetting(u"third"_s, u"key"_s), QString());
}

// An absent file cannot be told from an absent key: both give an empty text.
TEST(InstallSettingsTest, AMissingFileReadsAsEmpty) {
  ScopedEnv env("VN_INSTALL_SETTINGS", "/nonexistent/install-settings.ini");
  EXPECT_EQ(vn::platform::installSetting(u"first"_s, u"key"_s), QString());
}

}  // namespace
