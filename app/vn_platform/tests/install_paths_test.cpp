/*
 * Checks how library names and installation folders are derived, first for the running test
 * program and then for links made in a temporary folder that imitate a running program's link to
 * its own file.
 */
#include "install_paths.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(InstallPathsTest, LibraryNamesTakeTheLinuxForm) {
  EXPECT_EQ(vn::platform::libraryFileName(u"usage-stats"_s), u"libusage-stats.so"_s);
  EXPECT_EQ(vn::platform::libraryFileName(u"vn_core_link_plugin"_s), u"libvn_core_link_plugin.so"_s);
}

TEST(InstallPathsTest, FoldersHangOffTheExecutableNotTheWorkingDirectory) {
  const QString exeDir = QDir(QCoreApplication::applicationDirPath()).canonicalPath();
  const QString before = QDir::currentPath();
  // Moving to the root folder makes any path built from the working directory differ from the
  // expected ones.
  ASSERT_TRUE(QDir::setCurrent(QDir::rootPath()));
  EXPECT_EQ(vn::platform::installationDir(), exeDir);
  EXPECT_EQ(vn::platform::modulesDir(), exeDir + u'/' + vn::platform::modulesDirName());
  EXPECT_TRUE(vn::platform::modulesDirName().startsWith(u"plugins/linux/"_s));
  QDir parent(exeDir);
  parent.cdUp();
  EXPECT_EQ(vn::platform::configIniPath(), parent.absolutePath() + u"/config.ini"_s);
  EXPECT_EQ(vn::platform::installedLibraryPath(u"x"_s), exeDir + u"/libx.so"_s);
  // The working directory belongs to the whole process, so it is put back for the tests that
  // follow.
  QDir::setCurrent(before);
}

// A session engine started after an update replaced the app's file under the running app still
// finds its libraries beside the old image: the link to it then names a file that is gone.
TEST(InstallPathsTest, AProgramWhoseFileWasReplacedKeepsItsFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The temporary folder may itself lie behind a link; its canonical form keeps the text
  // comparisons exact.
  const QString folder = QDir(dir.path()).canonicalPath();
  QDir().mkpath(folder + u"/bin"_s);
  // Linux adds " (deleted)" to the link target of a running program whose file is gone. This link
  // dangles, so the folder has to come from the target's text.
  ASSERT_TRUE(QFile::link(folder + u"/bin/app (deleted)"_s, folder + u"/gone"_s));
  EXPECT_EQ(vn::platform::installationDirOf(folder + u"/gone"_s), folder + u"/bin"_s);

  QFile program(folder + u"/bin/app"_s);
  ASSERT_TRUE(program.open(QIODevice::WriteOnly));
  program.close();
  ASSERT_TRUE(QFile::link(folder + u"/bin/app"_s, folder + u"/running"_s));
  EXPECT_EQ(vn::platform::installationDirOf(folder + u"/running"_s), folder + u"/bin"_s);
}

}  // namespace
