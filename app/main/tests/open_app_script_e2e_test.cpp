// scripts/open-app, the step of scripts/run that opens the window: a newcomer's terminal shows the
// app's log, not its console of debug and trace lines.

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtNetwork/QLocalServer>
#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

#include "temp_dir_test.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(5000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

class OpenAppScriptTest : public vn::test::TempDirTest {};

TEST_F(OpenAppScriptTest, MapsTheWindowAndKeepsTheConsoleOffStandardError) {
  const QString runtime = filePath(u"run"_s);
  QDir().mkpath(runtime);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const QString& name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s}) {
    environment.remove(name);
  }
  environment.insert(u"VN_RUNTIME_DIR"_s, runtime);
  // The local service counts as running while its endpoint accepts: the app does not try to
  // start it (and end itself when it cannot).
  QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QLocalServer service;
  ASSERT_TRUE(service.listen(runtime + u"/16308"_s));
  environment.insert(u"HOME"_s, filePath(u"home"_s));
  environment.insert(u"XDG_DATA_HOME"_s, filePath(u"data"_s));
  environment.insert(u"XDG_CONFIG_HOME"_s, filePath(u"config"_s));
  QProcess script;
  script.setProcessEnvironment(environment);
  script.start(u"bash"_s, {QString::fromUtf8(VN_SOURCE_DIR) + u"/scripts/open-app"_s,
                           QString::fromUtf8(VN_APP_PATH)});
  ASSERT_TRUE(script.waitForStarted(5000));

  QString out;
  QString display;
  static const QRegularExpression started(u"started Xvfb on (:\\d+)"_s);
  ASSERT_TRUE(vn::test::waitUntil([&] {
    out += QString::fromUtf8(script.readAllStandardOutput());
    display = started.match(out).captured(1);
    return !display.isEmpty();
  })) << out.toStdString();
  const QString console = runtime + u"/app-console.log"_s;
  auto consoleText = [&console] {
    QFile file(console);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  };
  // Asked a few times a second: a client a millisecond would crowd the server the app needs.
  QElapsedTimer sinceAsked;
  EXPECT_TRUE(vn::test::waitUntil([&] {
    if (sinceAsked.isValid() && sinceAsked.elapsed() < 200) return false;
    sinceAsked.start();
    return run(u"xwininfo"_s, {u"-display"_s, display, u"-name"_s, u"迩晴远程控制"_s})
               .contains(u"Map State: IsViewable"_s) &&
           consoleText().contains(u"rpclient dllpath = "_s) &&
           consoleText().contains(u"[tray_manager_service] [_updateTrayMenu]"_s);
  }, 30000)) << consoleText().toStdString();

  script.terminate();  // as a user's stop: the script ends the app, then its Xvfb
  ASSERT_TRUE(script.waitForFinished(15000));
  EXPECT_EQ(script.exitCode(), 0);
  // Only the script speaks on the terminal: what the app and the libraries it loads write on
  // their standard output (the trace lines of their calls) is console too.
  out += QString::fromUtf8(script.readAllStandardOutput());
  for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts)) {
    EXPECT_TRUE(line.startsWith(u"scripts/run: "_s)) << "on the terminal: " << line.toStdString();
  }
  const QString err = QString::fromUtf8(script.readAllStandardError());
  for (const QString& line : {u"PStore(config) dir"_s, u"rpclient dllpath"_s, u"failed to open library"_s}) {
    EXPECT_FALSE(err.contains(line)) << line.toStdString() << "\n" << err.toStdString();
  }
  // The libraries the app opens are built with it.
  const QString kept = consoleText();
  EXPECT_FALSE(kept.contains(u"failed to open library"_s)) << kept.toStdString();
  EXPECT_FALSE(kept.contains(u"service library unavailable"_s)) << kept.toStdString();
  EXPECT_TRUE(kept.contains(u"PStore(config) dir"_s));
  // Its pictures and icon names are found beside it, as in an installed app.
  for (const QString& line : {u"icon names not loaded"_s, u"no picture in"_s}) {
    EXPECT_FALSE(kept.contains(line)) << line.toStdString() << "\n" << kept.toStdString();
  }
  EXPECT_EQ(QFile::permissions(console) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
  EXPECT_TRUE(run(u"xdpyinfo"_s, {u"-display"_s, display}).isEmpty());  // Xvfb is gone
}
