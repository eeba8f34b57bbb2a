#include "window_e2e_fixture.h"
#include "wait_until.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

#include <sys/prctl.h>

#include <csignal>
#include <cstdio>
#include <unistd.h>

#include "app_main_window_manager.h"
#include "app_main_windows_listener_manager.h"
#include "app_window_manager.h"
#include "main_window_host.h"
#include "multi_window.h"
#include "vn_logger.h"
#include "window_identity.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class CapturingSink final : public ILogger {
 public:
  explicit CapturingSink(QStringList* lines) : _lines(lines) {}
  void logInfo(const QString& text) override { _lines->append(text); }
  void logDebug(const QString& text) override { _lines->append(text); }
  void logWarning(const QString& text) override { _lines->append(text); }
  void logError(const QString& text, const std::optional<QString>&) override { _lines->append(text); }
  void logRaw(const QString& text) override { _lines->append(text); }

 private:
  QStringList* _lines;
};

}  // namespace

void WindowE2eTest::SetUp() {
  qputenv("VN_WINDOW_TEST_SEAM", "1");
  _xvfb.setProgram(u"Xvfb"_s);
  _xvfb.setArguments({u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1280x800x24"_s,
                      u"-nolisten"_s, u"tcp"_s, u"-noreset"_s});
  _xvfb.setProcessChannelMode(QProcess::SeparateChannels);
  _xvfb.setStandardErrorFile(QProcess::nullDevice());
  // The display ends with this test process, also when the process dies.
  _xvfb.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  _xvfb.start();
  ASSERT_TRUE(_xvfb.waitForStarted(5000)) << "Xvfb is not installed";
  QByteArray number;
  QElapsedTimer timer;
  timer.start();
  while (!number.contains('\n') && timer.elapsed() < 10000) {
    _xvfb.waitForReadyRead(200);
    number += _xvfb.readAllStandardOutput();
  }
  ASSERT_TRUE(number.contains('\n')) << "Xvfb did not report its display";
  _display = u":"_s + QString::fromLatin1(number.trimmed());

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(u"DISPLAY"_s, _display);
  environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
  environment.remove(u"XAUTHORITY"_s);
  // Engines under test stay off any session bus of the machine.
  environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path=/nonexistent"_s);

  _sink = std::make_unique<CapturingSink>(&_mainLog);
  VnLogger::setImpl(_sink.get());
  AppMainWindowManager::share().clear();
  AppMainWindowsListenerManager::share().clear();
  AppWindowManager::share().resetForTest();

  _hub = std::make_unique<vn::toolkit::MultiWindowHub>();
  _hub->setAppPath(QString::fromUtf8(VN_APP_PATH));
  _hub->setChildEnvironment(environment);
  QString error;
  ASSERT_TRUE(_hub->listen(&error)) << error.toStdString();
  QObject::connect(_hub.get(), &vn::toolkit::MultiWindowHub::windowConnected,
                   [this](qint64 id) { _connected.append(id); });
  WindowIdentity::share().clear();
  followWindowIdentity(*_hub);
  vn::toolkit::MultiWindow::setInstance(_hub.get());
  AppWindowManager::share().init([this] {
    AppMainWindowsListenerManager& table = AppMainWindowsListenerManager::share();
    table.addMethodListener(u"methodLoggerMessage"_s, syncWindowMethod([this](const QCborMap& p) {
                              _mainLog.append(p.value(u"loggerMessage"_s).toString());
                              return QCborValue(QCborValue::Null);
                            }));
    table.addMethodListener(
        u"shared_preferences_get_data"_s, syncWindowMethod([this](const QCborMap& p) {
          const QString key = p.value(u"shared_preferences_key"_s).toString();
          if (!_preferences.contains(key)) return p.value(u"shared_preferences_default_value"_s);
          return QCborValue(_preferences.value(key));
        }));
  });
}

void WindowE2eTest::TearDown() {
  if (HasFailure()) {
    std::fprintf(stderr, "--- call log\n%s\n--- main log\n%s\n", callLogLines().join(u'\n').toUtf8().constData(),
                 _mainLog.join(u'\n').toUtf8().constData());
    for (const qint64 id : std::as_const(_connected)) {
      std::fprintf(stderr, "--- window %lld\n%s\n", id, childStderr(id).toUtf8().constData());
    }
  }
  vn::toolkit::MultiWindow::setInstance(nullptr);
  _hub.reset();
  WindowIdentity::share().clear();
  VnLogger::setImpl(nullptr);
  _xvfb.terminate();
  _xvfb.waitForFinished(3000);
}

bool WindowE2eTest::waitUntil(const std::function<bool()>& done, int timeoutMs) {
  return vn::test::waitUntil(done, timeoutMs);
}

WindowE2eTest::CtlResult WindowE2eTest::ctl(const QStringList& arguments) {
  QProcess process;
  process.start(QString::fromUtf8(VN_WIN_CTL_PATH), arguments);
  CtlResult result;
  if (!process.waitForStarted(5000)) return result;
  waitUntil([&process] { return process.state() == QProcess::NotRunning; }, 30000);
  result.exitCode = process.exitCode();
  result.out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
  result.err = QString::fromUtf8(process.readAllStandardError()).trimmed();
  return result;
}

QList<qint64> WindowE2eTest::childPids() {
  QList<qint64> pids;
  const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs);
  for (const QString& entry : entries) {
    bool ok = false;
    const qint64 pid = entry.toLongLong(&ok);
    if (!ok) continue;
    QFile stat(u"/proc/"_s + entry + u"/stat"_s);
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() > 1 && fields.at(1).toLongLong() == qint64(getpid())) {
      QFile cmdline(u"/proc/"_s + entry + u"/cmdline"_s);
      if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains("multi_window")) {
        pids.append(pid);
      }
    }
  }
  return pids;
}

QList<QStringList> WindowE2eTest::childCommandLines() {
  QList<QStringList> lines;
  for (const qint64 pid : childPids()) {
    QFile cmdline(u"/proc/"_s + QString::number(pid) + u"/cmdline"_s);
    if (!cmdline.open(QIODevice::ReadOnly)) continue;
    QStringList args;
    for (const QByteArray& part : cmdline.readAll().split('\0')) {
      if (!part.isEmpty()) args.append(QString::fromUtf8(part));
    }
    lines.append(args);
  }
  return lines;
}

qint64 WindowE2eTest::waitForWindow(qint64 id) {
  if (!waitUntil([&] { return _connected.contains(id); })) return 0;
  qint64 xid = 0;
  waitUntil([&] {
    try {
      vn::toolkit::WindowController controller(*_hub, id);
      bool finished = false;
      [](vn::toolkit::WindowController c, qint64* out, bool* done) -> QCoro::Task<> {
        try {
          *out = co_await c.nativeHandle();
        } catch (...) {
        }
        *done = true;
      }(controller, &xid, &finished);
      waitUntil([&] { return finished; }, 5000);
    } catch (...) {
    }
    return xid != 0 && xwininfo(xid).contains(u"IsViewable"_s);
  });
  return xid;
}

QString WindowE2eTest::xwininfo(qint64 xid) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(u"DISPLAY"_s, _display);
  process.setProcessEnvironment(environment);
  process.start(u"xwininfo"_s, {u"-id"_s, QString::number(xid)});
  process.waitForFinished(5000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList WindowE2eTest::callLogLines() const {
  QFile log(qEnvironmentVariable("VN_RUNTIME_DIR") + u"/window-calls.jsonl"_s);
  if (!log.open(QIODevice::ReadOnly)) return {};
  QStringList lines = QString::fromUtf8(log.readAll()).split(u'\n');
  lines.removeAll(QString());
  return lines;
}

QString WindowE2eTest::childStderr(qint64 id) const {
  QFile file(qEnvironmentVariable("VN_RUNTIME_DIR") + u"/window-"_s + QString::number(id) +
             u".stderr"_s);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
