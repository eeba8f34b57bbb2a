// The app-wide key-release dispatcher, fed real key events through a shown window.

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <memory>

#include "hardware_keyboard.h"

namespace hardware_keyboard_test {
namespace {

class HardwareKeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    field = std::make_unique<QLineEdit>();
    field->show();
    field->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(field.get()));
    field->setFocus();
  }
  QWindow* window() const { return field->windowHandle(); }

  std::unique_ptr<QLineEdit> field;
};

TEST_F(HardwareKeyboardTest, EveryHandlerSeesEveryReleaseAndTheKeyStillReachesTheFocusedField) {
  QList<int> first;
  QList<LogicalKeyId> second;
  auto a = HardwareKeyboard::instance().addHandler([&](const KeyReleaseEvent& e) { first << e.qtKey; });
  auto b = HardwareKeyboard::instance().addHandler([&](const KeyReleaseEvent& e) { second << e.logicalKey; });

  QTest::keyClick(window(), Qt::Key_A);
  QTest::keyClick(window(), Qt::Key_Down);
  QTest::keyPress(window(), Qt::Key_Up);  // a press alone is not dispatched

  EXPECT_EQ(first, (QList<int>{Qt::Key_A, Qt::Key_Down}));
  EXPECT_EQ(second, (QList<LogicalKeyId>{logical_key::fromCharacter(U'a'), logical_key::kArrowDown}));
  EXPECT_EQ(field->text(), QStringLiteral("a")) << "no handler consumes the key";
  QTest::keyRelease(window(), Qt::Key_Up);
  EXPECT_EQ(first.size(), 3);
}

TEST_F(HardwareKeyboardTest, ADroppedRegistrationHearsNothingMore) {
  int heard = 0;
  const int before = HardwareKeyboard::instance().handlerCount();
  {
    auto registration = HardwareKeyboard::instance().addHandler([&](const KeyReleaseEvent&) { ++heard; });
    EXPECT_EQ(HardwareKeyboard::instance().handlerCount(), before + 1);
    QTest::keyClick(window(), Qt::Key_Down);
  }
  QTest::keyClick(window(), Qt::Key_Down);
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(HardwareKeyboard::instance().handlerCount(), before);

  // Moved registrations keep one handler; resetting twice is harmless.
  auto moved = HardwareKeyboard::instance().addHandler([&](const KeyReleaseEvent&) { ++heard; });
  HardwareKeyboard::Registration kept = std::move(moved);
  EXPECT_FALSE(moved.isActive());
  QTest::keyClick(window(), Qt::Key_Up);
  EXPECT_EQ(heard, 2);
  kept.reset();
  kept.reset();
  EXPECT_EQ(HardwareKeyboard::instance().handlerCount(), before);
}

TEST_F(HardwareKeyboardTest, AHandlerThatDropsAnotherDuringAReleaseIsSafe) {
  QStringList order;
  HardwareKeyboard::Registration second;
  auto first = HardwareKeyboard::instance().addHandler([&](const KeyReleaseEvent&) {
    order << QStringLiteral("first");
    second.reset();
  });
  second = HardwareKeyboard::instance().addHandler([&](const KeyReleaseEvent&) { order << QStringLiteral("second"); });
  QTest::keyClick(window(), Qt::Key_Down);
  QTest::keyClick(window(), Qt::Key_Down);
  EXPECT_EQ(order, (QStringList{QStringLiteral("first"), QStringLiteral("first")}));
}

TEST_F(HardwareKeyboardTest, KeysAreNamedByTheLogicalLayer) {
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    LogicalKeyId expected;
  };
  const QList<Case> cases = {{Qt::Key_Up, {}, logical_key::kArrowUp},
                             {Qt::Key_Return, {}, logical_key::kEnter},
                             {Qt::Key_Enter, Qt::KeypadModifier, logical_key::kNumpadEnter},
                             {Qt::Key_F5, {}, logical_key::functionKey(5)},
                             {Qt::Key_7, Qt::KeypadModifier, logical_key::numpadKey(7)},
                             {Qt::Key_7, {}, logical_key::fromCharacter(U'7')},
                             {Qt::Key_unknown, {}, 0}};
  for (const Case& c : cases) {
    const QKeyEvent event(QEvent::KeyRelease, c.key, c.modifiers);
    EXPECT_EQ(HardwareKeyboard::logicalKeyOf(event), c.expected) << c.key;
  }
}

}  // namespace
}  // namespace hardware_keyboard_test
