// Runs the main frame's screen cases (main_frame_on_display.cpp) on a virtual display of their
// own with the openbox window manager, one group per display.

#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include "virtual_display.h"
#include "window_manager_session.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Starts the separate screen-case program once per group, each time on a fresh virtual display
// with its own window manager, and turns its exit status, exit code and output into one result.
// Without a display the test is skipped, while a missing window manager fails it.
class MainFrameScreenTest : public ::testing::TestWithParam<const char*> {};

TEST_P(MainFrameScreenTest, CasesPassUnderAWindowManager) {
  vn::test::VirtualDisplay display;
  if (display.display().isEmpty()) GTEST_SKIP() << "no Xvfb";
  vn::test::WindowManagerSession manager(display);
  ASSERT_TRUE(manager.ready()) << "openbox did not start (scripts/install-deps installs it)";
  QProcess cases;
  cases.setProcessEnvironment(display.environmentFor());
  cases.setProcessChannelMode(QProcess::MergedChannels);
  // The dot ends the suite name: "Rail.*" does not match RailDot, which therefore needs its own
  // entry in the list below.
  cases.start(QString::fromUtf8(VN_MAIN_FRAME_CASES), {u"--gtest_filter="_s + QString::fromLatin1(GetParam()) + u".*"_s});
  ASSERT_TRUE(cases.waitForFinished(150000));
  const QString output = QString::fromUtf8(cases.readAll());
  EXPECT_EQ(cases.exitStatus(), QProcess::NormalExit) << output.toStdString();
  EXPECT_EQ(cases.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains(u"[  PASSED  ]"_s)) << output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Groups, MainFrameScreenTest, ::testing::Values("Rail", "Caption", "TopBarOnDisplay", "RailDot"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
