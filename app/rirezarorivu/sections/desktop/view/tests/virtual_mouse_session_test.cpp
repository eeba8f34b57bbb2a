// The pointer-mode wheel as a layer of a running session on the stand-in core: hidden until the
// toolbar's wheel tap, between the remote screen and the toolbar, turns sent as wheel rolls.
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "bubble_menu_item_model.h"
#include "remote_desktop_widget.h"
#include "remote_desktop_widget_surface_view_pc.h"
#include "virtual_mouse_cursor_wheel_view.h"
#include "virtual_mouse_overlay.h"
#include "virtual_mouse_pointer_mode_widget.h"
#include "vm_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::test {
namespace {

class VirtualMouseSessionTest : public VmTest {};

TEST_F(VirtualMouseSessionTest, TheWheelTapShowsTheLayerUnderTheToolbarAndATurnRollsTheRemoteWheel) {
  connectDesktop(u"VW"_s);
  RemoteDesktopWidget::Params params;
  params.remoteId = u"VW"_s;
  params.windowKeyCode = u"tab-1"_s;
  params.multipleTabController = tabs;
  auto* widget = new RemoteDesktopWidget(std::move(params), window.get());
  window->resize(1280, 800);
  widget->resize(1280, 800);
  window->show();
  ASSERT_TRUE(StandinHarness::waitFor([&] { return widget->viewModel()->isStartupDone; }));
  RemoteDesktopVM& vm = *widget->viewModel();
  vm.enableControl = true;
  auto* layer = widget->findChild<VirtualMousePointerModeWidget*>();
  ASSERT_NE(layer, nullptr);
  // The cursor's layer is reserved but never built: the wheel is the virtual mouse users see.
  EXPECT_TRUE(widget->findChildren<VirtualMouseOverlay*>().isEmpty());
  EXPECT_EQ(widget->findChild<QWidget*>(u"virtualMouseCursorView"_s), nullptr);
  EXPECT_FALSE(layer->isVisible());

  auto tap = std::make_shared<BubbleMenuItemModel>();
  tap->tapType = BubbleMenuTapType::menuWheel;
  vm.handlingTapEvents(tap);
  ASSERT_TRUE(layer->isVisible());
  const QWidget* area = layer->parentWidget();
  EXPECT_EQ(layer->geometry(), area->rect());
  EXPECT_EQ(layer->wheelRect(), QRectF(area->width() - 240, area->height() - 240, 160, 160));
  // Above the remote screen, below the toolbar.
  const QObjectList& order = area->children();
  const auto* toolbar = area->findChild<QWidget*>(u"sessionBubbleMenu"_s, Qt::FindDirectChildrenOnly);
  ASSERT_NE(toolbar, nullptr);
  EXPECT_LT(order.indexOf(static_cast<QObject*>(widget->surfaceView())), order.indexOf(static_cast<QObject*>(layer)));
  EXPECT_LT(order.indexOf(static_cast<QObject*>(layer)), order.indexOf(static_cast<QObject*>(const_cast<QWidget*>(toolbar))));

  const qint64 mark = harness().mark();
  const QRectF box = layer->wheelRect();
  const double r = VirtualMouseCursorWheelView::ringRadiusForSide(box.width());
  const auto ring = [&](double degrees) {
    const double a = degrees * std::numbers::pi / 180;
    return box.center() + QPointF(r * std::sin(a), -r * std::cos(a));
  };
  QTest::mousePress(layer, Qt::LeftButton, {}, ring(0).toPoint());
  for (int d = 1; d <= 24; ++d) {
    QMouseEvent move(QEvent::MouseMove, ring(d), layer->mapToGlobal(ring(d)), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(layer, &move);
  }
  QTest::mouseRelease(layer, Qt::LeftButton, {}, ring(24).toPoint());
  const QList<QJsonArray> rolls = harness().argsOf(mark, u"control_desktop_send_mouse_button"_s);
  ASSERT_EQ(rolls.size(), 1);
  EXPECT_LE(rolls[0][6].toInt(), -40);
  EXPECT_GE(rolls[0][6].toInt(), -44);
  EXPECT_TRUE(layer->isVisible());

  QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(50, 50));
  EXPECT_FALSE(vm.showPointerModeWheel);
  EXPECT_FALSE(layer->isVisible());
}

}  // namespace
}  // namespace vn::test
