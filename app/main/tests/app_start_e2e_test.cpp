/*
 * Starts the real application binary twice against one temporary directory and checks the log
 * files the two runs leave. Environment variables point the app's runtime, data, config and home
 * folders into that directory, so the log folder is the state both runs share. Each run is polled
 * until its log shows the logger is up, then terminated, and a local service it may have started
 * is ended too. The test then reads both files, the kept one and the current one, and compares
 * their opening lines by position.
 */
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "temp_dir_test.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class AppStartE2eTest : public vn::test::TempDirTest {
 protected:
  // One run of the main window, ended as a session end would end it.
  // `filesAfter`: how many log files the run leaves, so a run never mistakes the last one's file.
  void runOnce(int filesAfter) {
    QDir().mkpath(filePath(u"run"_s));
    QFile::setPermissions(filePath(u"run"_s), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"VN_RUNTIME_DIR"_s, filePath(u"run"_s));
    environment.insert(u"XDG_DATA_HOME"_s, filePath(u"data"_s));
    environment.insert(u"XDG_CONFIG_HOME"_s, filePath(u"config"_s));
    environment.insert(u"HOME"_s, filePath(u"home"_s));
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    QProcess app;
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start(QString::fromUtf8(VN_APP_PATH), {});
    ASSERT_TRUE(app.waitForStarted(5000));
    QElapsedTimer timer;
    timer.start();
    // Both conditions are needed: in the second run the first run's shell.log is still there and
    // already holds the marker text, so only the count of two shows that a new file was begun.
    // Running out of time is not reported here; the checks on the files show it.
    while ((QDir(logFolder()).entryList(QDir::Files).size() < filesAfter ||
            !readLog().contains(u"[app_helper] [initLogger] logging to "_s)) &&
           timer.elapsed() < 15000) {
      QThread::msleep(50);
    }
    // On Unix this sends SIGTERM. A process killed by the signal would give CrashExit, so the
    // checks below require the app to catch it and leave with code 0.
    app.terminate();
    ASSERT_TRUE(app.waitForFinished(10000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
    endStartedService();
  }

  // A run that got as far as starting the local service (a busy machine) leaves it behind, with
  // this test's output streams, which ctest then waits for until its time-out: the service found
  // on this run's socket is ended by the pid it answers with.
  void endStartedService() {
    const QByteArray path = QFile::encodeName(filePath(u"run/16308"_s));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for the terminating zero that the zeroed struct supplies, hence >=
    // and not >.
    if (size_t(path.size()) >= sizeof address.sun_path) return;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    ucred peer{};
    socklen_t size = sizeof peer;
    // The pid comes from the kernel's record of the peer, with no data exchanged. It must be
    // positive, since kill() with 0 would signal the test's own process group.
    const bool found = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.pid > 0;
    ::close(fd);
    if (!found) return;
    ::kill(peer.pid, SIGTERM);
    QElapsedTimer timer;
    timer.start();
    while (::kill(peer.pid, 0) == 0 && timer.elapsed() < 5000) QThread::msleep(20);
    // Signal 0 only tests that the process exists; SIGKILL follows if it outlasts the five
    // seconds.
    if (::kill(peer.pid, 0) == 0) ::kill(peer.pid, SIGKILL);
  }

  QString logFolder() const { return filePath(u"data/Pexa/Tarvel/log"_s); }
  QString readLog(const QString& name = u"shell.log"_s) const {
    QFile file(logFolder() + u'/' + name);
    // A file that can't be opened reads as empty, which the polling loop takes as not ready yet.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
};

}  // namespace

TEST_F(AppStartE2eTest, EveryStartBeginsAFileWithTheHeadBlock) {
  runOnce(1);
  // The kept name has whole seconds.
  QThread::msleep(1100);
  runOnce(2);
  // Digits sort before letters, so the kept file comes first and shell.log second.
  const QStringList files =
      QDir(logFolder()).entryList({u"*"_s}, QDir::Files | QDir::Hidden, QDir::Name);
  ASSERT_EQ(files.size(), 2) << files.join(u' ').toStdString();
  static const QRegularExpression keptName(u"^shell\\.\\d{8}-\\d{6}\\.log$"_s);
  EXPECT_TRUE(keptName.match(files.at(0)).hasMatch()) << files.at(0).toStdString();
  EXPECT_EQ(files.at(1), u"shell.log"_s);

  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    const QStringList lines = readLog(name).split(u'\n');
    ASSERT_GE(lines.size(), 14);
    EXPECT_EQ(lines.at(0), u"# ------------------------------ PackageInfo ------------------------------"_s);
    const QStringList packageKeys{u"appName"_s, u"buildNumber"_s, u"packageName"_s, u"version"_s};
    for (int i = 0; i < packageKeys.size(); ++i) {
      EXPECT_TRUE(lines.at(1 + i).startsWith(u"# "_s + packageKeys.at(i) + u" : "_s)) << lines.at(1 + i).toStdString();
    }
    EXPECT_EQ(lines.at(5), u"# ------------------------------ DeviceInfo ------------------------------"_s);
    const QStringList deviceKeys{u"computerName"_s, u"numberOfCores"_s, u"systemMemoryInMegabytes"_s,
                                 u"osName"_s, u"osVersion"_s, u"kernelRelease"_s};
    for (int i = 0; i < deviceKeys.size(); ++i) {
      EXPECT_TRUE(lines.at(6 + i).startsWith(u"# "_s + deviceKeys.at(i) + u" : "_s)) << lines.at(6 + i).toStdString();
    }
    EXPECT_EQ(lines.at(12), u"# "_s + QString(72, u'-'));
    EXPECT_EQ(lines.at(13), QString());
    // value() gives an empty string when index 14 is missing, so a log of exactly 14 lines fails
    // this check without an out-of-range access.
    EXPECT_TRUE(lines.value(14).contains(u" - info -  [app_helper] [initLogger] logging to "_s));
  }
}
