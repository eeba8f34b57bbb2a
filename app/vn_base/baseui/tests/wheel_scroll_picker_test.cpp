// The wheel picker's clamps and sizes, its one-row steps by mouse wheel and drag, and the panel's
// two lines around the middle row.

#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include "time_picker/pexa_wheel_scroll_picker.h"
#include "wait_until.h"

using vn::test::waitUntil;

namespace {

QStringList six() { return {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                            QStringLiteral("4"), QStringLiteral("5")}; }

struct Wheel {
  explicit Wheel(int initial, int visible = 5) {
    PexaWheelScrollPicker::Options options;
    options.items = six();
    options.initialIndex = initial;
    options.onChanged = [this](int index) { changes.append(index); };
    options.textColor = Qt::gray;
    options.visibleCount = visible;
    options.itemSuffix = QStringLiteral("V");
    picker = std::make_unique<PexaWheelScrollPicker>(options);
  }
  void notch(int angle) {
    QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(picker.get(), &event);
  }
  void mouse(QEvent::Type type, double y) {
    QMouseEvent event(type, QPointF(10, y), QPointF(10, y), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(picker.get(), &event);
  }
  bool settled() const { return !picker->isAnimating(); }
  std::unique_ptr<PexaWheelScrollPicker> picker;
  QList<int> changes;
};

TEST(WheelScrollPickerTest, TheInitialRowIsClampedAndTheCountMadeOdd) {
  const std::pair<int, int> cases[] = {{10, 5}, {-1, 0}, {3, 3}};
  for (const auto& [initial, expected] : cases) {
    Wheel wheel(initial);
    EXPECT_EQ(wheel.picker->selectedIndex(), expected) << initial;
    EXPECT_TRUE(wheel.changes.isEmpty()) << "creation reports nothing";
  }
  Wheel four(0, 4);
  EXPECT_EQ(four.picker->visibleCount(), 5);
  EXPECT_EQ(four.picker->height(), 220);
  EXPECT_EQ(four.picker->rowText(0), QStringLiteral("0V"));
  EXPECT_GT(four.picker->width(), 32);
  EXPECT_DOUBLE_EQ(PexaWheelScrollPicker::rowOpacity(0, 5), 1.0);
  EXPECT_DOUBLE_EQ(PexaWheelScrollPicker::rowOpacity(1, 5), 0.6);
  EXPECT_DOUBLE_EQ(PexaWheelScrollPicker::rowOpacity(-3, 5), 0.2);

  PexaWheelScrollPickerPanel panel({.visibleCount = 4, .dividerColor = Qt::gray, .child = new QWidget});
  EXPECT_EQ(panel.height(), 220);
  EXPECT_EQ(panel.dividerPositions(), std::make_pair(88, 132));
}

TEST(WheelScrollPickerTest, NotchesAndDragStepsMoveOneRowEach) {
  Wheel wheel(4);
  wheel.notch(-120);
  ASSERT_TRUE(waitUntil([&] { return wheel.settled(); }));
  EXPECT_EQ(wheel.picker->selectedIndex(), 5);
  EXPECT_EQ(wheel.changes, QList<int>{5});
  // On the last row a further notch down changes nothing.
  wheel.notch(-120);
  ASSERT_TRUE(waitUntil([&] { return wheel.settled(); }));
  EXPECT_EQ(wheel.changes, QList<int>{5});
  wheel.notch(120);
  ASSERT_TRUE(waitUntil([&] { return wheel.settled(); }));
  EXPECT_EQ(wheel.picker->selectedIndex(), 4);

  // Three upward drag steps, each waited for: three rows back.
  wheel.mouse(QEvent::MouseButtonPress, 100);
  for (int step = 1; step <= 3; ++step) {
    wheel.mouse(QEvent::MouseMove, 100 - 5 * step);
    ASSERT_TRUE(waitUntil([&] { return wheel.settled(); }));
  }
  wheel.mouse(QEvent::MouseButtonRelease, 85);
  EXPECT_EQ(wheel.picker->selectedIndex(), 1);
  EXPECT_DOUBLE_EQ(wheel.picker->offset(), 44.0);
}

}  // namespace
