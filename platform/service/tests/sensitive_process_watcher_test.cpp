// The demo's watch over the listed programs, against a process folder of this test's own.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include "ini_file.h"
#include "sensitive_process_watcher.h"

using namespace Qt::Literals::StringLiterals;
using vn::service_standin::IniFile;
using vn::service_standin::SensitiveProcessWatcher;

namespace {

class SensitiveProcessWatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.path() + u"/service.ini"_s;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(config.load(path));
    QDir().mkpath(proc());
  }
  QString proc() const { return folder.path() + u"/proc"_s; }
  void start(int pid, const QString& comm) {
    QDir().mkpath(proc() + u"/"_s + QString::number(pid));
    QFile file(proc() + u"/"_s + QString::number(pid) + u"/comm"_s);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(comm.toUtf8() + "\n");
  }
  void end(int pid) { QDir(proc() + u"/"_s + QString::number(pid)).removeRecursively(); }
  void set(const QString& key, const QString& value) { ASSERT_TRUE(config.setValue(u"Security"_s, key, value)); }
  QStringList scan(SensitiveProcessWatcher& watcher) {
    QStringList seen;
    for (const auto& report : watcher.scan(config)) {
      seen << report.process + (report.running ? u" running"_s : u" controlled"_s);
    }
    return seen;
  }

  QTemporaryDir folder;
  IniFile config;
};

TEST_F(SensitiveProcessWatcherTest, RunningDetectionReportsAListedProgramOnceUntilItEnds) {
  SensitiveProcessWatcher watcher(proc());
  set(u"process_run_list"_s, u"xeyes;calc.exe;"_s);
  start(100, u"xeyes"_s);
  start(7, u"bash"_s);
  EXPECT_TRUE(scan(watcher).isEmpty()) << "process_run is off";
  set(u"process_run"_s, u"1"_s);
  EXPECT_EQ(scan(watcher), QStringList{u"xeyes running"_s});
  EXPECT_TRUE(scan(watcher).isEmpty());
  // ".exe" is not part of the running name.
  start(101, u"calc"_s);
  EXPECT_EQ(scan(watcher), QStringList{u"calc.exe running"_s});
  end(100);
  EXPECT_TRUE(scan(watcher).isEmpty());
  start(102, u"xeyes"_s);
  EXPECT_EQ(scan(watcher), QStringList{u"xeyes running"_s});
}

TEST_F(SensitiveProcessWatcherTest, DuringControlTheSensitiveListIsReportedWithTheController) {
  SensitiveProcessWatcher watcher(proc());
  set(u"sensitive_process_list"_s, u"a-very-long-program-name.exe;"_s);
  start(200, u"a-very-long-pro"_s);  // the kernel keeps 15 characters
  EXPECT_TRUE(scan(watcher).isEmpty()) << "not controlled";
  watcher.setControlled(true);
  const auto reports = watcher.scan(config);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports.front().process, u"a-very-long-program-name.exe"_s);
  EXPECT_FALSE(reports.front().running);
  EXPECT_TRUE(reports.front().info.contains(u"\"cc_ip\":\"127.0.0.1\""_s)) << reports.front().info.toStdString();
  set(u"sensitive_process"_s, u"0"_s);
  watcher.setControlled(false);
  watcher.setControlled(true);
  EXPECT_TRUE(scan(watcher).isEmpty()) << "detection during control is off";
  set(u"sensitive_process"_s, QString());
  EXPECT_EQ(scan(watcher), QStringList{u"a-very-long-program-name.exe controlled"_s}) << "an empty value counts as on";
}

}  // namespace
