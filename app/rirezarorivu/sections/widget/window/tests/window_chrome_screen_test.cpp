// Runs the window-chrome cases (window_chrome_on_display.cpp) on a virtual display of their own
// with the openbox window manager, one group of cases per display, since minimising, maximising,
// the system resize and the system focus are the window manager's.

#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <sys/prctl.h>

#include <csignal>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// openbox on `display`, ready once it has claimed the screen.
class WindowManager final {
 public:
  explicit WindowManager(const vn::test::VirtualDisplay& display) {
    _process.setProcessEnvironment(display.environmentFor());
    _process.setProgram(u"openbox"_s);
    _process.setArguments({u"--sm-disable"_s});
    _process.setStandardOutputFile(QProcess::nullDevice());
    _process.setStandardErrorFile(QProcess::nullDevice());
    _process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    _process.start();
    if (!_process.waitForStarted(5000)) return;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
      QProcess probe;
      probe.setProcessEnvironment(display.environmentFor());
      probe.start(u"xprop"_s, {u"-root"_s, u"_NET_SUPPORTING_WM_CHECK"_s});
      probe.waitForFinished(2000);
      if (probe.readAllStandardOutput().contains("window id")) {
        // The check window comes before the manager has taken the screen over; let it finish.
        QThread::msleep(300);
        _ready = true;
        return;
      }
      QThread::msleep(50);
    }
  }
  ~WindowManager() {
    _process.terminate();
    if (!_process.waitForFinished(3000)) _process.kill();
  }
  bool ready() const { return _ready; }

 private:
  QProcess _process;
  bool _ready = false;
};

class WindowChromeScreenTest : public ::testing::TestWithParam<const char*> {};

TEST_P(WindowChromeScreenTest, CasesPassUnderAWindowManager) {
  vn::test::VirtualDisplay display;
  if (display.display().isEmpty()) GTEST_SKIP() << "no Xvfb";
  WindowManager manager(display);
  ASSERT_TRUE(manager.ready()) << "openbox did not start (scripts/install-deps installs it)";
  QProcess cases;
  cases.setProcessEnvironment(display.environmentFor());
  cases.setProcessChannelMode(QProcess::MergedChannels);
  cases.start(QString::fromUtf8(VN_CHROME_CASES), {u"--gtest_filter="_s + QString::fromLatin1(GetParam()) + u".*"_s});
  ASSERT_TRUE(cases.waitForFinished(120000));
  const QString output = QString::fromUtf8(cases.readAll());
  EXPECT_EQ(cases.exitStatus(), QProcess::NormalExit) << output.toStdString();
  EXPECT_EQ(cases.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains(u"[  PASSED  ]"_s)) << output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Groups, WindowChromeScreenTest,
                         ::testing::Values("TitleBarButtons", "FloatingTitle", "DragResize", "Focus", "DialogTitleBar"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
