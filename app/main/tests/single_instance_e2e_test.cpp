// Real `app` processes: a second start hands over to the first and ends; the USB-over-IP helper
// runs beside the main window without the mutex.
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtNetwork/QLocalServer>

#include <gtest/gtest.h>

#include "temp_dir_test.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class SingleInstanceE2eTest : public vn::test::TempDirTest {
 protected:
  void SetUp() override {
    vn::test::TempDirTest::SetUp();
    QDir().mkpath(filePath(u"run"_s));
    QFile::setPermissions(filePath(u"run"_s), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The local service counts as running while its endpoint accepts.
    ASSERT_TRUE(_service.listen(filePath(u"run/16308"_s)));
    _environment = QProcessEnvironment::systemEnvironment();
    _environment.insert(u"VN_RUNTIME_DIR"_s, filePath(u"run"_s));
    _environment.insert(u"XDG_DATA_HOME"_s, filePath(u"data"_s));
    _environment.insert(u"XDG_CONFIG_HOME"_s, filePath(u"config"_s));
    _environment.insert(u"HOME"_s, filePath(u"home"_s));
    _environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    // The shell helper's call log comes from its test parts, which the program loads only when told.
    _environment.insert(u"VN_TEST_MODULES"_s, QString::fromUtf8(VN_TEST_PARTS_PATH));
  }
  void TearDown() override {
    for (QProcess* process : {&_first, &_second}) {
      if (process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!process->waitForFinished(10000)) process->kill();
      }
    }
  }

  void start(QProcess& process, const QStringList& args) {
    process.setProcessEnvironment(_environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QString::fromUtf8(VN_APP_PATH), args);
    ASSERT_TRUE(process.waitForStarted(5000));
    _pids[&process] = process.processId();
  }

  // The shell helper's calls of one process: "method <arguments JSON>".
  QStringList callsOf(const QProcess& process) const {
    QFile file(filePath(u"run/shell-helper-calls.jsonl"_s));
    QStringList calls;
    if (!file.open(QIODevice::ReadOnly)) return calls;
    for (const QByteArray& line : file.readAll().split('\n')) {
      const QJsonObject call = QJsonDocument::fromJson(line).object();
      // Taken at the start: a process that ended has no id any more.
      if (call.value(u"pid"_s).toInteger() != _pids.value(&process, -1) || call.contains(u"event"_s)) continue;
      calls << call.value(u"method"_s).toString() + u' ' +
                   QString::fromUtf8(QJsonDocument(call.value(u"arguments"_s).toObject()).toJson(QJsonDocument::Compact));
    }
    return calls;
  }
  static QStringList methods(const QStringList& calls) {
    QStringList names;
    for (const QString& call : calls) names << call.section(u' ', 0, 0);
    return names;
  }
  QString logFolder() const { return filePath(u"data/Pexa/Tarvel/log"_s); }

  QLocalServer _service;
  QProcessEnvironment _environment;
  QProcess _first;
  QProcess _second;
  QHash<const QProcess*, qint64> _pids;
};

TEST_F(SingleInstanceE2eTest, ASecondStartBringsTheFirstForwardAndEndsThreeSecondsLater) {
  start(_first, {});
  ASSERT_TRUE(vn::test::waitUntil([&] { return methods(callsOf(_first)).contains(u"saveWindowHandle"_s); }, 20000))
      << callsOf(_first).join(u'\n').toStdString();

  QElapsedTimer elapsed;
  elapsed.start();
  start(_second, {});
  ASSERT_TRUE(_second.waitForFinished(20000));
  // It waited (the 3 s timer is a coarse one: within 5 %).
  EXPECT_GE(elapsed.elapsed(), 2800);
  EXPECT_EQ(_second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(_second.exitCode(), 0);
  const QStringList calls = callsOf(_second);
  // The service runs, so the UAC check comes first.
  EXPECT_EQ(methods(calls), (QStringList{u"uacCheck"_s, u"appMutex"_s, u"showAlreadyWindows"_s}));
  EXPECT_EQ(calls.value(1), uR"(appMutex {"mutexName":"Local\\831C3494-0399-4BC6-B9D8-9702E1F7ED07","release":false})"_s);
  // The first instance is still the one that runs.
  EXPECT_EQ(_first.state(), QProcess::Running);
}

TEST_F(SingleInstanceE2eTest, TheUsbIpHelperRunsBesideTheMainWindowInItsOwnLogFile) {
  start(_first, {});
  ASSERT_TRUE(vn::test::waitUntil([&] { return methods(callsOf(_first)).contains(u"saveWindowHandle"_s); }, 20000));
  start(_second, {u"--mod=remote_plugin"_s, u"--ownerId=o1"_s});
  static const QRegularExpression helperLog(u"^usbip\\.\\d{8}-\\d{6}\\.log$"_s);
  EXPECT_TRUE(vn::test::waitUntil([&] {
    const QStringList files = QDir(logFolder()).entryList(QDir::Files);
    return std::any_of(files.cbegin(), files.cend(), [](const QString& name) { return helperLog.match(name).hasMatch(); });
  }, 20000)) << QDir(logFolder()).entryList(QDir::Files).join(u',').toStdString();
  EXPECT_EQ(_second.state(), QProcess::Running);
  EXPECT_FALSE(methods(callsOf(_second)).contains(u"appMutex"_s)) << callsOf(_second).join(u'\n').toStdString();
}

TEST_F(SingleInstanceE2eTest, WithoutTheTestPartsTheProgramWritesNoCallLogAndServesNoControlSocket) {
  // As a user starts it: no test parts, and none of the window hub's test seam either.
  _environment.remove(u"VN_TEST_MODULES"_s);
  _environment.remove(u"VN_WINDOW_TEST_SEAM"_s);
  _environment.insert(u"VN_SHELL_HELPER_TEST_SEAM"_s, u"1"_s);
  _environment.insert(u"VN_RUNNER_TEST_SEAM"_s, u"1"_s);
  start(_first, {});
  ASSERT_TRUE(vn::test::waitUntil([&] {
    const QStringList files = QDir(logFolder()).entryList(QDir::Files);
    return !files.isEmpty();
  }, 20000)) << "the program did not start";
  // Long enough for the start-up's shell-helper calls (the mutex, the window handle).
  QElapsedTimer settle;
  settle.start();
  vn::test::waitUntil([&] { return settle.elapsed() > 3000; }, 5000);
  EXPECT_EQ(_first.state(), QProcess::Running);
  const QStringList left = QDir(filePath(u"run"_s)).entryList({u"*-calls.jsonl"_s, u"*-ctl.sock"_s}, QDir::Files | QDir::System);
  EXPECT_TRUE(left.isEmpty()) << left.join(u',').toStdString();
}

}  // namespace
