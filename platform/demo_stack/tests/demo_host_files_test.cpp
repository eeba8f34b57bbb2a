/*
 * Runs seedDemoHostFiles against a fresh seed file in a temporary folder and compares the tree it
 * leaves on disk with an exact expected listing. Each test writes (or omits) a seed, calls the
 * function with a run folder, then reads back the layouts.json map and the template folders under
 * the returned root. The second test calls it twice on one run folder, so what the first call left
 * there is part of its input.
 */
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include "demo_host_files.h"
#include "temp_dir_test.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class DemoHostFilesTest : public vn::test::TempDirTest {
 protected:
  // The file object is destroyed on return, which flushes and closes it, so the seed is complete
  // on disk before the caller uses the path. A second call in the same test replaces the earlier
  // seed, because WriteOnly truncates.
  QString writeSeed(const QByteArray& json) {
    const QString path = filePath(u"seed.json"_s);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(json);
    return path;
  }
  // A missing or malformed file yields an empty object, so a comparison with expected hosts fails
  // rather than crashes.
  static QJsonObject layoutsOf(const QString& root) {
    QFile file(root + u"/#templates/layouts.json"_s);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).object();
  }
  // Folders are listed as well as files, and hidden entries too, since the templates hold .config
  // and .profile.
  static QStringList entriesUnder(const QString& folder) {
    QStringList entries;
    for (QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
         it.hasNext();) {
      entries << QDir(folder).relativeFilePath(it.next());
    }
    // The iterator promises no order, so callers must sort their expected list the same way.
    entries.sort();
    return entries;
  }
};

TEST_F(DemoHostFilesTest, OneHomePerLayoutAndEachHostsLayoutNoHostsFolder) {
  const QString seed = writeSeed(R"({"hosts":[{"remote_id":"100000001","client":"linux"},
      {"remote_id":"100000003","client":"windows"},{"remote_id":"100000002","client":"mac"},
      {"remote_id":100000004,"client":"android"},{"remote_id":"../x","client":"linux"},
      {"remote_id":"#templates","client":"linux"},{"remote_id":".hidden","client":"linux"},{"client":"linux"}]})");
  // Of the eight seed entries four survive: the numeric id 100000004 becomes a string key and its
  // android client maps to linux, while "../x", "#templates", ".hidden" and the entry with no id
  // are dropped.
  const QString root = seedDemoHostFiles(filePath(u"run"_s), seed);
  EXPECT_EQ(root, QDir(filePath(u"run"_s)).filePath(u"core-files"_s));
  EXPECT_EQ(layoutsOf(root), (QJsonObject{{u"100000001"_s, u"linux"_s}, {u"100000003"_s, u"windows"_s},
                                          {u"100000002"_s, u"mac"_s}, {u"100000004"_s, u"linux"_s}}))
      << "ids no session can map are left out; a system without a layout of its own gets the Linux one";
  EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{u"#templates"_s})
      << "a host's folder is made when the core first maps it";
  EXPECT_EQ(QDir(root + u"/#templates"_s).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList{u"layouts.json"_s, u"linux"_s, u"mac"_s, u"windows"_s}));
  // Joined to the root run/core-files, the id "../x" would land here, outside the root.
  EXPECT_FALSE(QFileInfo::exists(filePath(u"run/x"_s)));

  const QString templates = root + u"/#templates/"_s;
  const QStringList home{u"Documents"_s, u"Documents/Projects"_s, u"Documents/Projects/2026"_s,
                         u"Documents/Projects/2026/q1"_s, u"Documents/Projects/2026/q1/drafts"_s,
                         u"Documents/Projects/2026/q1/drafts/old"_s, u"Documents/Projects/2026/q1/drafts/old/notes"_s,
                         u"Documents/Projects/2026/q1/drafts/old/notes/deep.txt"_s, u"Documents/Reports"_s,
                         u"Documents/Reports/quarterly.csv"_s, u"Documents/Welcome.txt"_s, u"Downloads"_s,
                         u"Downloads/installer.iso.###"_s, u"Downloads/sample.bin"_s, u"Pictures"_s,
                         u"Pictures/beach.png"_s, u"Pictures/city.png"_s, u"Pictures/forest.jpg"_s,
                         u".config"_s, u".config/demo"_s, u".config/demo/settings.ini"_s, u".profile"_s};
  // The others column holds the parents of the home folder, plus the second drive for windows, as
  // the walk reports every folder on the way down.
  const struct {
    QString layout;
    QString homePath;
    QStringList others;
  } layouts[] = {{u"linux"_s, u"home/demo"_s, {u"home"_s}},
                 {u"mac"_s, u"Users/demo"_s, {u"Users"_s}},
                 {u"windows"_s, u"C/Users/demo"_s, {u"C"_s, u"C/Users"_s, u"D"_s, u"D/Projects"_s, u"D/Projects/readme.md"_s}}};
  for (const auto& c : layouts) {
    QStringList expected = c.others;
    // For linux this gives home, home/demo and the 22 home entries, 24 in all; a surplus file
    // fails the test just as a missing one does.
    expected << c.homePath;
    for (const QString& entry : home) expected << c.homePath + u'/' + entry;
    expected.sort();
    EXPECT_EQ(entriesUnder(templates + c.layout), expected) << c.layout.toStdString();
    EXPECT_EQ(QFileInfo(templates + c.layout + u'/' + c.homePath + u"/Downloads/sample.bin"_s).size(), 16 * 1024);
  }
  QFile picture(templates + u"mac/Users/demo/Pictures/beach.png"_s);
  ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
  // These are the first four bytes of the PNG signature.
  EXPECT_TRUE(picture.readAll().startsWith("\x89PNG"));
}

// A start after an earlier one leaves a host's folder and a template already there as they are,
// and names the seed's hosts as they are now.
TEST_F(DemoHostFilesTest, ALaterStartKeepsWhatIsThereAndNamesTheSeedsHostsAnew) {
  const QString root = seedDemoHostFiles(filePath(u"run"_s), writeSeed(R"({"hosts":[{"remote_id":"1","client":"mac"}]})"));
  // The deleted file serves as a marker: it would reappear if the second start rebuilt the mac
  // template.
  ASSERT_TRUE(QFile::remove(root + u"/#templates/mac/Users/demo/.profile"_s));
  QDir().mkpath(root + u"/1/Users/demo"_s);
  seedDemoHostFiles(filePath(u"run"_s), writeSeed(R"({"hosts":[{"remote_id":"2","client":"windows"}]})"));
  EXPECT_FALSE(QFileInfo::exists(root + u"/#templates/mac/Users/demo/.profile"_s));
  EXPECT_EQ(entriesUnder(root + u"/1"_s), (QStringList{u"Users"_s, u"Users/demo"_s}));
  // Host 1 has left the map although its folder stays, so the map is replaced, not merged.
  EXPECT_EQ(layoutsOf(root), (QJsonObject{{u"2"_s, u"windows"_s}}));
  // No entry whose name starts with # remains among the templates after the second start.
  EXPECT_EQ(QDir(root + u"/#templates"_s).entryList({u"#*"_s}, QDir::AllEntries | QDir::Hidden), QStringList());
}

// The seed path names a file that was never written.
TEST_F(DemoHostFilesTest, WithoutASeedTheTemplatesAreStillMade) {
  const QString root = seedDemoHostFiles(filePath(u"run"_s), filePath(u"none.json"_s));
  EXPECT_TRUE(QFileInfo(root).isDir());
  EXPECT_TRUE(QFileInfo::exists(root + u"/#templates/linux/home/demo/Documents/Welcome.txt"_s));
}

}  // namespace
