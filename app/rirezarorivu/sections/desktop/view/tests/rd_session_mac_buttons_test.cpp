// The macOS desktop-switch buttons of a real session widget on the stand-in core: shown only for a
// macOS host, each press switching the remote desktop to its side.
#include <QtCore/QJsonArray>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "remote_desktop_widget.h"
#include "subview/rd_mac_os_desktop_switch_buttons.h"
#include "vm_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::test {
namespace {

class MacButtonsSessionTest : public VmTest {
 protected:
  RemoteDesktopWidget* openSession(const QString& id, const QString& platform) {
    auto connector = connectDesktop(id);
    EXPECT_TRUE(connector);
    pid = connector ? connector->_pluginId().value_or(-1) : -1;
    if (connector) connector->host()->expressInfo->osInfo = QCborMap{{u"platform"_s, platform}};
    RemoteDesktopWidget::Params params;
    params.remoteId = id;
    params.windowKeyCode = u"tab-1"_s;
    params.multipleTabController = tabs;
    auto* widget = new RemoteDesktopWidget(std::move(params), window.get());
    window->resize(1000, 600);
    widget->resize(1000, 600);
    window->show();
    EXPECT_TRUE(StandinHarness::waitFor([&] { return widget->viewModel()->isStartupDone; }));
    widget->viewModel()->enableControl = true;
    return widget;
  }
  qint64 pid = -1;
};

TEST_F(MacButtonsSessionTest, OnAMacHostTheEdgeButtonsSwitchTheRemoteDesktopLeftAndRight) {
  RemoteDesktopWidget* widget = openSession(u"MAC1"_s, u"macos"_s);
  auto* buttons = widget->findChild<MacOsDesktopSwitchButtons*>();
  ASSERT_NE(buttons, nullptr);
  buttons->refresh();
  ASSERT_TRUE(buttons->leftButton()->isVisible());
  ASSERT_TRUE(buttons->rightButton()->isVisible());
  const qint64 mark = harness().mark();
  QTest::mouseClick(buttons->leftButton(), Qt::LeftButton, {}, buttons->leftButton()->rect().center());
  QTest::mouseClick(buttons->rightButton(), Qt::LeftButton, {}, buttons->rightButton()->rect().center());
  const QList<QJsonArray> calls = harness().argsOf(mark, u"control_desktop_mission_center"_s);
  ASSERT_EQ(calls.size(), 2);
  EXPECT_EQ(calls[0], QJsonArray({pid, 3}));
  EXPECT_EQ(calls[1], QJsonArray({pid, 4}));
}

TEST_F(MacButtonsSessionTest, AWindowsHostHasNoEdgeButtons) {
  RemoteDesktopWidget* widget = openSession(u"WIN1"_s, u"windows"_s);
  auto* buttons = widget->findChild<MacOsDesktopSwitchButtons*>();
  ASSERT_NE(buttons, nullptr);
  buttons->refresh();
  EXPECT_FALSE(buttons->leftButton()->isVisible());
  EXPECT_FALSE(buttons->rightButton()->isVisible());
}

}  // namespace
}  // namespace vn::test
