#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include "demo_host_files.h"
#include "temp_dir_test.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class DemoHostFilesTest : public vn::test::TempDirTest {
 protected:
  QString writeSeed(const QByteArray& json) {
    const QString path = filePath(u"seed.json"_s);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(json);
    return path;
  }
};

TEST_F(DemoHostFilesTest, EachHostGetsAHomeInItsOwnLayoutOnce) {
  const QString seed = writeSeed(R"({"hosts":[{"remote_id":"100000001","client":"linux"},
      {"remote_id":"100000003","client":"windows"},{"remote_id":"100000002","client":"mac"},
      {"remote_id":"../x","client":"linux"}]})");
  const QString root = seedDemoHostFiles(filePath(u"run"_s), seed);
  EXPECT_EQ(root, QDir(filePath(u"run"_s)).filePath(u"core-files"_s));
  EXPECT_TRUE(QFileInfo::exists(root + u"/100000001/home/demo/Documents/Welcome.txt"_s));
  EXPECT_TRUE(QFileInfo::exists(root + u"/100000003/C/Users/demo/Documents/Reports/quarterly.csv"_s));
  EXPECT_TRUE(QFileInfo::exists(root + u"/100000003/D/Projects/readme.md"_s));
  EXPECT_TRUE(QFileInfo::exists(root + u"/100000001/home/demo/.profile"_s));
  EXPECT_TRUE(QFileInfo::exists(root + u"/100000001/home/demo/Downloads/installer.iso.###"_s));
  EXPECT_TRUE(QFileInfo::exists(root + u"/100000002/Users/demo/Documents/Projects/2026/q1/drafts/old/notes/deep.txt"_s));
  EXPECT_FALSE(QFileInfo::exists(root + u"/100000001/D"_s)) << "a second drive only on Windows";
  EXPECT_EQ(QFileInfo(root + u"/100000002/Users/demo/Downloads/sample.bin"_s).size(), 16 * 1024);
  EXPECT_FALSE(QFileInfo::exists(filePath(u"run/x"_s)));

  // What a user moved or removed there stays as it is on the next start.
  QFile::remove(root + u"/100000001/home/demo/Documents/Welcome.txt"_s);
  seedDemoHostFiles(filePath(u"run"_s), seed);
  EXPECT_FALSE(QFileInfo::exists(root + u"/100000001/home/demo/Documents/Welcome.txt"_s));
}

TEST_F(DemoHostFilesTest, WithoutASeedTheFolderIsStillMade) {
  const QString root = seedDemoHostFiles(filePath(u"run"_s), filePath(u"none.json"_s));
  EXPECT_TRUE(QFileInfo(root).isDir());
}

}  // namespace
