// The drop channel and the drop target widget, driven through "remotedesktop_drop" as the
// window's native side calls it.

#include <QtCore/QVariantList>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <chrono>

#include "await_task.h"
#include "console_print.h"
#include "method_channel.h"
#include "remote_drop_target.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

QVariant callDrop(const QString& method, const QVariant& arguments = {}) {
  return vn::test::awaitTask(vn::toolkit::MethodChannel(u"remotedesktop_drop"_s).invokeMethod(method, arguments), 2s);
}

class DropChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoteDesktopDrop::instance().init();
    RemoteDesktopDrop::instance().addListener(this, [this](const DropEvent& e) { events.append(dropEventText(e)); });
    vn::c_adapter::setConsolePrinter([this](const QString& line) { console.append(line); });
  }
  void TearDown() override {
    RemoteDesktopDrop::instance().removeListener(this);
    vn::c_adapter::setConsolePrinter({});
  }
  QStringList events;
  QStringList console;
};

TEST_F(DropChannelTest, PositionsCarryOverToExitAndDropOnceThenReset) {
  callDrop(u"exited"_s);
  callDrop(u"updated"_s, QVariantList{120.0, 80.0});
  callDrop(u"performOperation"_s, QVariantList{u"/a"_s});
  callDrop(u"performOperation_macos"_s, QVariantList{u"/b"_s, u"/c"_s});
  callDrop(u"entered"_s, QVariantList{1.5, 2.0, QVariantList{u"/x"_s}});
  EXPECT_EQ(events, (QStringList{u"DropExitEvent(QPointF(0, 0))"_s, u"DropUpdateEvent(QPointF(120, 80))"_s,
                                 u"DropDoneEvent(QPointF(120, 80), (/a))"_s,
                                 u"DropDoneEvent(QPointF(0, 0), (/b, /c))"_s,
                                 u"DropEnterEvent(QPointF(1.5, 2))"_s}));
}

TEST_F(DropChannelTest, UnknownMethodsAndMalformedArgumentsAreAnsweredWithNoValue) {
  EXPECT_FALSE(callDrop(u"foo"_s).isValid());
  ASSERT_EQ(console.size(), 1);
  EXPECT_TRUE(console[0].contains(u"_handleMethodChannel: "_s));
  EXPECT_TRUE(console[0].contains(u"foo not implement."_s));
  callDrop(u"updated"_s, QVariantList{5.0, 6.0});
  EXPECT_FALSE(callDrop(u"entered"_s, QVariantList{1.0}).isValid());
  EXPECT_FALSE(callDrop(u"performOperation"_s, QVariantList{qint64(3)}).isValid());
  callDrop(u"exited"_s);
  // The malformed calls sent nothing and kept the last position.
  EXPECT_EQ(events, (QStringList{u"DropUpdateEvent(QPointF(5, 6))"_s, u"DropExitEvent(QPointF(5, 6))"_s}));
}

TEST_F(DropChannelTest, ListenersAreKeptOncePerKeyInOrder) {
  QStringList order;
  int key1 = 0;
  int key2 = 0;
  RemoteDesktopDrop::instance().addListener(&key1, [&](const DropEvent&) { order.append(u"1"_s); });
  RemoteDesktopDrop::instance().addListener(&key2, [&](const DropEvent&) { order.append(u"2"_s); });
  RemoteDesktopDrop::instance().addListener(&key1, [&](const DropEvent&) { order.append(u"again"_s); });
  callDrop(u"exited"_s);
  RemoteDesktopDrop::instance().removeListener(&key1);
  RemoteDesktopDrop::instance().removeListener(&key2);
  EXPECT_EQ(order, (QStringList{u"1"_s, u"2"_s}));
}

struct TargetCalls {
  QStringList log;
  void attach(RemoteDropTarget& target) {
    target.onDragEntered = [this](const DropEventDetails& d) {
      log.append(u"enter %1,%2 %3"_s.arg(d.localPosition.x()).arg(d.localPosition.y()).arg(d.files.join(u";"_s)));
    };
    target.onDragUpdated = [this](const DropEventDetails& d) {
      log.append(u"update %1,%2"_s.arg(d.localPosition.x()).arg(d.localPosition.y()));
    };
    target.onDragExited = [this](const DropEventDetails& d) {
      log.append(u"exit %1,%2 %3x%4"_s.arg(d.localPosition.x()).arg(d.localPosition.y()).arg(d.size.width()).arg(
          d.size.height()));
    };
    target.onDragDone = [this](const DropDoneDetails& d) {
      log.append(u"done %1,%2 %3"_s.arg(d.localPosition.x()).arg(d.localPosition.y()).arg(d.files.join(u";"_s)));
    };
  }
};

class DropTargetWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(400, 300);
    target = new RemoteDropTarget(new QLabel(u"remote"_s), true, &window);
    target->setGeometry(50, 20, 200, 100);
    calls.attach(*target);
    window.show();
  }
  QWidget window;
  RemoteDropTarget* target = nullptr;
  TargetCalls calls;
};

TEST_F(DropTargetWidgetTest, EventsArriveInLocalCoordinatesAndTheStatusFollows) {
  callDrop(u"exited"_s);  // idle: nothing
  callDrop(u"entered"_s, QVariantList{60.0, 30.0, QVariantList{u"/f"_s}});
  EXPECT_EQ(target->status(), DragTargetStatus::enter);
  callDrop(u"updated"_s, QVariantList{500.0, 10.0});  // outside the target: still reported
  callDrop(u"performOperation"_s, QVariantList{u"/f"_s});
  EXPECT_EQ(target->status(), DragTargetStatus::update);
  callDrop(u"exited"_s);
  callDrop(u"exited"_s);
  EXPECT_EQ(calls.log, (QStringList{u"enter 10,10 /f"_s, u"update 450,-10"_s, u"done 450,-10 /f"_s,
                                    u"exit -50,-20 200x100"_s}));
}

TEST_F(DropTargetWidgetTest, DisablingDuringADragExitsOnceAndStopsListening) {
  callDrop(u"entered"_s, QVariantList{60.0, 30.0, QVariantList{}});
  target->setEnable(false);
  target->setEnable(false);
  callDrop(u"updated"_s, QVariantList{60.0, 30.0});
  EXPECT_EQ(calls.log, (QStringList{u"enter 10,10 "_s, u"exit 0,0 200x100"_s}));
  target->setEnable(true);
  callDrop(u"updated"_s, QVariantList{60.0, 30.0});
  EXPECT_EQ(calls.log.size(), 3);
}

TEST_F(DropTargetWidgetTest, AHiddenTargetDoesNothing) {
  window.hide();
  callDrop(u"entered"_s, QVariantList{60.0, 30.0, QVariantList{}});
  EXPECT_TRUE(calls.log.isEmpty());
  EXPECT_EQ(target->status(), DragTargetStatus::idle);
}

TEST(DropTargetPixelRatioTest, PhysicalPixelsAreDividedByTheRatio) {
  EXPECT_EQ(RemoteDropTarget::windowPointOf(QPointF(200, 100), 2.0), QPointF(100, 50));
  EXPECT_EQ(RemoteDropTarget::windowPointOf(QPointF(200, 100), 1.0), QPointF(200, 100));
}

}  // namespace
