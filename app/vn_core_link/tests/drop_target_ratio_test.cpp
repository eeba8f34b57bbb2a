// The drop target on a screen with device pixel ratio 2: the window's physical pixels are halved
// before they become local coordinates.

#include <QtCore/QVariantList>

#include <gtest/gtest.h>

#include <chrono>

#include "await_task.h"
#include "method_channel.h"
#include "remote_drop_target.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Before the application object exists, so every screen has ratio 2.
const bool ratioSet = qputenv("QT_SCALE_FACTOR", "2");

TEST(DropTargetRatioTest, AnEventAt200x100ReachesTheTargetAsWindowPoint100x50) {
  ASSERT_TRUE(ratioSet);
  QWidget window;
  window.resize(300, 200);
  auto* target = new RemoteDropTarget(nullptr, true, &window);
  target->setGeometry(10, 10, 200, 100);
  window.show();
  ASSERT_DOUBLE_EQ(target->devicePixelRatioF(), 2.0);
  QPointF local;
  target->onDragEntered = [&](const DropEventDetails& d) { local = d.localPosition; };
  vn::test::awaitTask(vn::toolkit::MethodChannel(u"remotedesktop_drop"_s)
                          .invokeMethod(u"entered"_s, QVariantList{200.0, 100.0, QVariantList{}}),
                      2s);
  EXPECT_EQ(local, QPointF(90, 40));
}

}  // namespace
