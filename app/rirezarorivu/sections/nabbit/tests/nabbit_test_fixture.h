#pragma once

// The agent stand-in installed in a private program folder, its data folder under a private
// APPDATA, and the app's log recorded.

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>

#include <gtest/gtest.h>

#include <list>
#include <memory>

#include "nabbit_process_manager.h"
#include "recording_logger.h"
#include "vn_path_provider.h"
#include "vn_logger.h"
#include "wait_until.h"

namespace nabbit_test {

using namespace Qt::Literals::StringLiterals;

// The first of `count` loopback ports in a row that are free now (kept listening in `hold` when
// given), or -1. The agent's own port bases and the tool server's fixed range meet whatever else on
// the machine holds those ports (another app's agent, another test run's), so tests take theirs here.
inline int freePortRun(int count, std::list<QTcpServer>* hold = nullptr) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) continue;
    const int first = probe.serverPort();
    probe.close();
    if (first + count - 1 > 65535) continue;
    std::list<QTcpServer> servers;
    bool all = true;
    for (int i = 0; i < count && all; ++i) all = servers.emplace_back().listen(QHostAddress::LocalHost, quint16(first + i));
    if (!all) continue;
    if (hold != nullptr) hold->splice(hold->end(), servers);
    return first;
  }
  return -1;
}

class NabbitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp.isValid());
    VnLogger::setImpl(&log);
    PathRoots roots;
    roots.appDataRoaming = temp.filePath(u"roaming"_s);
    VnPathProvider::init(roots);
    programFolder = temp.filePath(u"plugins/Nabbit/Nabbit"_s);
    QDir().mkpath(programFolder);
    const QString exe = NabbitProcessManager::getExePath(programFolder);
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(VN_NABBIT_STANDIN), exe));
    QFile(exe).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The agent inherits the app's environment: its data folder and a display it needs not.
    qputenv("APPDATA", temp.filePath(u"appdata"_s).toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Packages are fetched and unpacked in the temporary folder, whose "vn-nabbit-*" folders the
    // tests count: a folder of the test's own keeps those of tests running beside it out of the count.
    savedTmpdir = qgetenv("TMPDIR");
    QDir().mkpath(temp.filePath(u"tmp"_s));
    qputenv("TMPDIR", temp.filePath(u"tmp"_s).toLocal8Bit());
    process = std::make_unique<NabbitProcessManager>();
    process->setProgramFolderForTest(programFolder);
    // Ports found free now, thirty in a row: the agent's three searches start ten apart in them.
    portBase = freePortRun(30);
    ASSERT_GT(portBase, 0) << "no thirty free loopback ports in a row";
    process->setPortBases(portBase, portBase + 10, portBase + 20);
  }
  void TearDown() override {
    process.reset();
    qunsetenv("VN_NABBIT_STANDIN_NO_LINK");
    if (savedTmpdir.isEmpty()) {
      qunsetenv("TMPDIR");
    } else {
      qputenv("TMPDIR", savedTmpdir);
    }
    VnLogger::setImpl(nullptr);
  }

  QString dataFolder() const { return temp.filePath(u"appdata/nabbit"_s); }
  // The stand-in's log lines, oldest first.
  QList<QJsonObject> agentLog() const {
    QList<QJsonObject> lines;
    QFile file(dataFolder() + u"/nabbit-standin.jsonl"_s);
    if (!file.open(QIODevice::ReadOnly)) return lines;
    for (const QByteArray& line : file.readAll().split('\n')) {
      const QJsonDocument document = QJsonDocument::fromJson(line);
      if (document.isObject()) lines << document.object();
    }
    return lines;
  }
  QList<QJsonObject> agentLines(const QString& key) const {
    QList<QJsonObject> found;
    for (const QJsonObject& line : agentLog()) {
      if (line.contains(key)) found << line;
    }
    return found;
  }
  // The messages the stand-in received, in order.
  QList<QJsonObject> received() const {
    QList<QJsonObject> found;
    for (const QJsonObject& line : agentLines(u"received"_s)) found << line.value(u"received"_s).toObject();
    return found;
  }
  // One command of the control tool; its answer line.
  QJsonObject ctl(const QJsonObject& command, int* exitCode = nullptr) const {
    QProcess tool;
    tool.start(QString::fromUtf8(VN_NABBIT_CTL),
               {u"--socket"_s, dataFolder() + u"/ctl.sock"_s,
                QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact))});
    // The answer may need the app's event loop (the link's handlers run on it).
    vn::test::waitUntil([&] { return tool.state() == QProcess::NotRunning; }, 60000);
    if (exitCode) *exitCode = tool.exitCode();
    return QJsonDocument::fromJson(tool.readAllStandardOutput()).object();
  }
  bool agentListening() const {
    return vn::test::waitUntil([&] { return QFile::exists(dataFolder() + u"/ctl.sock"_s); }, 10000);
  }

  QTemporaryDir temp;
  QByteArray savedTmpdir;
  vn::test::RecordingLogger log;
  QString programFolder;
  int portBase = -1;
  std::unique_ptr<NabbitProcessManager> process;
};

}  // namespace nabbit_test
