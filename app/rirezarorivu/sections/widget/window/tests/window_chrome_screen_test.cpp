// Runs the window-chrome cases (window_chrome_on_display.cpp) on a virtual display of their own
// with the openbox window manager, one group of cases per display, since minimising, maximising,
// the system resize and the system focus are the window manager's.

#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include "virtual_display.h"
#include "window_manager_session.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class WindowChromeScreenTest : public ::testing::TestWithParam<const char*> {};

TEST_P(WindowChromeScreenTest, CasesPassUnderAWindowManager) {
  vn::test::VirtualDisplay display;
  if (display.display().isEmpty()) GTEST_SKIP() << "no Xvfb";
  vn::test::WindowManagerSession manager(display);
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
                         ::testing::Values("TitleBarButtons", "FullScreen", "FloatingTitle", "DragResize", "Focus", "DialogTitleBar",
                                           "SubWindowTitleBar"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
