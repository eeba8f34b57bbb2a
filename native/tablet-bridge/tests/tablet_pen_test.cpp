#include "tablet_test_fixture.h"

#include <QtGui/QPointingDevice>
#include <QtGui/QTabletEvent>
#include <QtGui/QWindow>

namespace tablet_plugin::test {

namespace {

// Pointer flags and pen masks as the pointer messages carry them.
constexpr int kInRange = 0x2;
constexpr int kInContact = 0x4;
constexpr int kSecondButton = 0x20;
constexpr int kBarrel = 0x1;
constexpr int kInverted = 0x2;
constexpr int kEraser = 0x4;
constexpr int kMaskPressure = 0x1;
constexpr int kMaskRotation = 0x2;
constexpr int kMaskTiltX = 0x4;
constexpr int kMaskTiltY = 0x8;

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

QByteArray penFields(int pointerFlags, int penFlags, int penMask, int pressure, int tiltX, int tiltY,
                     int rotation, int clientX, int clientY, const char* message = "update") {
  return QStringLiteral(R"("type":"pen","message":"%1","pointerFlags":%2,"penFlags":%3,"penMask":%4,)"
                        R"("pressure":%5,"tiltX":%6,"tiltY":%7,"rotation":%8,"clientX":%9,"clientY":%10)")
      .arg(QLatin1String(message))
      .arg(pointerFlags)
      .arg(penFlags)
      .arg(penMask)
      .arg(pressure)
      .arg(tiltX)
      .arg(tiltY)
      .arg(rotation)
      .arg(clientX)
      .arg(clientY)
      .toUtf8();
}

}  // namespace

class TabletPenTest : public TabletBridgeTest {
 protected:
  void stream() {
    listen();
    EXPECT_EQ(call(u"startListening"_s), QVariant(true));
  }
};

TEST_F(TabletPenTest, AHoveringPenWithBarrelButtonBecomesOneRecordAndIsConsumed) {
  stream();
  inject(penFields(kInRange, kBarrel, kMaskPressure | kMaskTiltX, 512, 30, 77, 90, -10, 20));

  ASSERT_EQ(events.size(), 1);
  const QByteArray record = events.first();
  ASSERT_EQ(record.size(), 31);
  EXPECT_EQ(record.left(2), hex("f6ff"));    // x = -10
  EXPECT_EQ(record.mid(2, 2), hex("1400"));  // y = 20
  EXPECT_EQ(record[4], 0);                   // in contact
  EXPECT_EQ(record[5], 1);                   // in range
  EXPECT_EQ(record[6], 1);                   // barrel
  EXPECT_EQ(record.mid(7, 3), hex("000000"));
  EXPECT_EQ(record.mid(10, 5), hex("0000000000"));
  EXPECT_EQ(record.mid(15, 4), hex("1e000000"));  // tilt x
  EXPECT_EQ(record.mid(19, 4), hex("00000000"));  // tilt y not in the mask
  EXPECT_EQ(record.mid(23, 4), hex("00020000"));  // pressure 512
  EXPECT_EQ(record.mid(27, 4), hex("00000000"));  // rotation not in the mask
  EXPECT_EQ(view->inputEvents, 0);
}

TEST_F(TabletPenTest, RecordFieldsFollowFlagsAndMasks) {
  struct Case {
    int pointerFlags, penFlags, penMask, pressure, tiltX, tiltY, rotation, x, y;
    const char* expected;
  };
  const Case cases[] = {
      // pressed with the barrel button, every value reported
      {kInRange | kInContact, kBarrel, 0xF, 1024, -5, 7, 359, 3, 4,
       "030004000101010000000000000000fbffffff070000000004000067010000"},
      // inverted eraser touching, second button, no values reported
      {kInRange | kInContact | kSecondButton, kInverted | kEraser, 0, 800, 10, 10, 10, 0, -3,
       "0000fdff010100010101000000000000000000000000000000000000000000"},
      // no pressure reported gives pressure 0
      {kInRange, 0, kMaskTiltY | kMaskRotation, 300, 0, -60, 45, 319, 239,
       "3f01ef00000100000000000000000000000000c4ffffff000000002d000000"},
  };
  stream();
  for (const Case& c : cases) {
    inject(penFields(c.pointerFlags, c.penFlags, c.penMask, c.pressure, c.tiltX, c.tiltY, c.rotation, c.x, c.y));
  }
  ASSERT_EQ(events.size(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(events[i].toHex(), QByteArray(cases[i].expected)) << "case " << i;
  }
  EXPECT_EQ(view->inputEvents, 0);
}

TEST_F(TabletPenTest, MouseAndTouchReachTheViewWithoutEvents) {
  stream();
  inject(R"("type":"mouse","message":"down","pointerFlags":22,"clientX":5,"clientY":5)");
  inject(R"("type":"touch","message":"down","pointerFlags":6,"clientX":6,"clientY":6)");
  EXPECT_EQ(view->inputEvents, 2);
  EXPECT_TRUE(events.isEmpty());

  // Real Qt mouse input takes the same way.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(8, 8), view->mapToGlobal(QPointF(8, 8)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(view->windowHandle(), &press);
  EXPECT_EQ(view->inputEvents, 3);
  EXPECT_TRUE(events.isEmpty());
}

TEST_F(TabletPenTest, QtTabletInputBecomesRecords) {
  stream();
  const QPointingDevice device(u"test stylus"_s, 7001, QInputDevice::DeviceType::Stylus,
                               QPointingDevice::PointerType::Pen,
                               QInputDevice::Capability::Position | QInputDevice::Capability::Pressure |
                                   QInputDevice::Capability::XTilt,
                               1, 2);
  const QPointF local(12, 34);
  QTabletEvent move(QEvent::TabletMove, &device, local, view->mapToGlobal(local), 0.5, 30, 0, 0, 0, 0,
                    Qt::NoModifier, Qt::NoButton, Qt::MiddleButton);
  QCoreApplication::sendEvent(view->windowHandle(), &move);

  ASSERT_TRUE(waitUntil([&] { return events.size() == 1; }));
  EXPECT_EQ(events[0].toHex(), QByteArray("0c00220000010100000000000000001e000000000000000002000000000000"));
  EXPECT_EQ(view->inputEvents, 0);
}

TEST_F(TabletPenTest, HookFollowsListenCancelAndStop) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(call(u"startListening"_s), QVariant(true));  // nobody listens yet: nothing installed
  EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string());

  testing::internal::CaptureStderr();
  listen();
  const std::string installed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(installed.rfind("[tablet_plugin] SetWindowSubclass installed, hwnd=", 0), 0u) << installed;

  inject(penFields(kInRange, 0, 0, 0, 0, 0, 0, 1, 1));
  EXPECT_EQ(events.size(), 1);

  // After cancel pen input passes to the view and the hook stays.
  testing::internal::CaptureStderr();
  subscription->cancel();
  settle();
  inject(penFields(kInRange, 0, 0, 0, 0, 0, 0, 2, 2));
  EXPECT_EQ(events.size(), 1);
  EXPECT_EQ(view->inputEvents, 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string());

  testing::internal::CaptureStderr();
  EXPECT_EQ(call(u"stopListening"_s), QVariant(true));
  const std::string removed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(removed.rfind("[tablet_plugin] RemoveWindowSubclass, hwnd=", 0), 0u) << removed;

  // Without a hook stopListening writes nothing, and a new listen does not install it again.
  testing::internal::CaptureStderr();
  EXPECT_EQ(call(u"stopListening"_s), QVariant(true));
  listen();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string());
}

TEST_F(TabletPenTest, ANewListenerGetsTheRecords) {
  stream();
  listen();  // replaces the first listener
  inject(penFields(kInRange, 0, 0, 0, 0, 0, 0, 1, 1));
  EXPECT_EQ(events.size(), 1);
}

TEST_F(TabletPenTest, EngineShutdownRemovesTheHook) {
  stream();
  testing::internal::CaptureStderr();
  subscription.reset();
  runner.reset();
  const std::string removed = testing::internal::GetCapturedStderr();
  EXPECT_NE(removed.find("[tablet_plugin] RemoveWindowSubclass, hwnd="), std::string::npos) << removed;
  // The window no longer has a procedure: pen input reaches the view.
  ASSERT_EQ(control("{\"cmd\":\"inject\"," + penFields(kInRange, 0, 0, 0, 0, 0, 0, 1, 1) + "}"),
            QByteArray("{\"ok\":true}"));
  EXPECT_TRUE(waitUntil([&] { return view->inputEvents == 1; }));
}

class TabletWithoutViewTest : public TabletBridgeTest {
 protected:
  TabletWithoutViewTest() { withView = false; }
};

TEST_F(TabletWithoutViewTest, StartListeningAnswersTrueWhenTheHookCannotBeInstalled) {
  listen();
  testing::internal::CaptureStderr();
  EXPECT_EQ(call(u"startListening"_s), QVariant(true));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[tablet_plugin] StartListening: UikitView is null\n");
}

TEST_F(TabletPenTest, RejectsMalformedInjections) {
  stream();
  EXPECT_EQ(control("not json"), QByteArray(R"({"error":"not a JSON object","ok":false})"));
  EXPECT_EQ(control(R"({"cmd":"inject","message":"sideways"})"), QByteArray(R"({"error":"unknown message","ok":false})"));
  EXPECT_EQ(control(R"({"cmd":"fly"})"), QByteArray(R"({"error":"unknown command","ok":false})"));
}

}  // namespace tablet_plugin::test
