// The probe's folder-listing commands: a saved listing sorted and named as the file panes show it.

#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Disks, folders, files, dot names and Chinese names in the core's JSON, not in any order.
constexpr char kListing[] = R"({"full_path":"/w","is_dir":true,"items":[
  {"file_name":"b.txt","file_ext":"txt","data_len":30,"last_write_time":500},
  {"file_name":"src","is_dir":true,"last_write_time":100},
  {"file_name":"D:","is_dir":true,"drive_type":3,"last_write_time":50},
  {"file_name":"张三.doc","file_ext":"doc","data_len":10,"last_write_time":300},
  {"file_name":".cache","is_dir":true,"last_write_time":700},
  {"file_name":"李四.doc","file_ext":"doc","data_len":20,"last_write_time":400},
  {"file_name":"Zeta","data_len":40,"last_write_time":200},
  {"file_name":"alpha","data_len":25,"last_write_time":600},
  {"file_name":"Music","is_dir":true,"full_path":"/home/alice/Music","last_write_time":800}]})";

class ListingProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    QFile file(listing());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kListing);
  }
  QString listing() const { return folder.filePath(u"listing.json"_s); }

  // One probe run per command set: what it printed, a line each.
  QStringList run(const QStringList& commands) {
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"VN_RUNTIME_DIR"_s, folder.path());
    probe.setProcessEnvironment(env);
    probe.start(QString::fromUtf8(VN_PLUGINMGR_PROBE_PATH), {});
    EXPECT_TRUE(probe.waitForStarted(5000));
    probe.write((commands.join(u'\n') + u'\n').toUtf8());
    probe.closeWriteChannel();
    EXPECT_TRUE(probe.waitForFinished(20'000)) << probe.readAllStandardError().toStdString();
    return QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  }

  QTemporaryDir folder;
};

}  // namespace

TEST_F(ListingProbeTest, SortsEachKeyAndDirectionAsThePanesShowIt) {
  const QString music = u"音乐"_s;  // the build's default language names the standard folder
  struct Case {
    QString args;
    QStringList order;
  };
  const QList<Case> cases = {
      // A Chinese name against a Latin one by code units, two Chinese names by their pinyin.
      {u"name desc linux"_s, {u"D:"_s, music, u"src"_s, u"张三.doc"_s, u"李四.doc"_s, u"b.txt"_s, u"alpha"_s, u"Zeta"_s}},
      {u"time desc linux"_s, {u"alpha"_s, u"b.txt"_s, u"李四.doc"_s, u"张三.doc"_s, u"Zeta"_s, music, u"src"_s, u"D:"_s}},
      // The type word of a file without extension is the language's "File" (文件 here).
      {u"kind desc linux"_s, {u"alpha"_s, u"Zeta"_s, u"b.txt"_s, u"李四.doc"_s, u"张三.doc"_s, u"src"_s, music, u"D:"_s}},
      {u"size asc linux"_s, {u"D:"_s, u"src"_s, music, u"张三.doc"_s, u"李四.doc"_s, u"alpha"_s, u"b.txt"_s, u"Zeta"_s}},
      {u"size desc linux"_s, {u"Zeta"_s, u"b.txt"_s, u"alpha"_s, u"李四.doc"_s, u"张三.doc"_s, u"src"_s, music, u"D:"_s}},
      {u"name asc hidden linux"_s,
       {u"D:"_s, u".cache"_s, u"src"_s, music, u"Zeta"_s, u"alpha"_s, u"b.txt"_s, u"李四.doc"_s, u"张三.doc"_s}},
      // No attribute bit: the dot name shows on a Windows side, and Music is a plain name there.
      {u"name asc windows"_s,
       {u"D:"_s, u".cache"_s, u"Music"_s, u"src"_s, u"Zeta"_s, u"alpha"_s, u"b.txt"_s, u"李四.doc"_s, u"张三.doc"_s}},
  };
  QStringList commands;
  for (const Case& c : cases) commands << u"sort "_s + listing() + u" "_s + c.args.section(u' ', 0, 1) + u" "_s +
                                               c.args.section(u' ', 2);
  const QStringList printed = run(commands);
  qsizetype at = 0;
  for (const Case& c : cases) {
    ASSERT_LT(at, printed.size()) << printed.join(u'\n').toStdString();
    EXPECT_EQ(printed[at], u"sort "_s + QString::number(c.order.size())) << c.args.toStdString();
    EXPECT_EQ(printed.mid(at + 1, c.order.size()), c.order) << c.args.toStdString();
    at += 1 + c.order.size();
  }
}

TEST_F(ListingProbeTest, NamesBySystemAndBadInput) {
  const QStringList printed = run({u"names "_s + listing() + u" macos"_s, u"names "_s + listing() + u" plan9"_s,
                                   u"sort "_s + folder.filePath(u"none.json"_s) + u" name asc"_s,
                                   u"sort "_s + listing() + u" colour asc"_s});
  ASSERT_GE(printed.size(), 10) << printed.join(u'\n').toStdString();
  EXPECT_EQ(printed[0], u"names 9"_s);
  EXPECT_TRUE(printed.contains(u"Music\t音乐"_s));
  EXPECT_TRUE(printed.contains(u"alpha\talpha"_s));
  EXPECT_EQ(printed[10], u"error: unknown system: plan9"_s);
  EXPECT_TRUE(printed[11].startsWith(u"error: cannot read "_s)) << printed[11].toStdString();
  EXPECT_TRUE(printed[12].startsWith(u"error: usage: sort"_s));
}
