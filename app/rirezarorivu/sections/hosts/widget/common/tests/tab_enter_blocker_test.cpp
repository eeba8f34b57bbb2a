// The key guard of the verification-code inputs, driven by real key events on a focused field.
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include "kit_test_support.h"
#include "tab_enter_blocker.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class EnterCountingField final : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  int enters = 0;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) ++enters;
    QLineEdit::keyPressEvent(event);
  }
};

class TabEnterBlockerTest : public vn::kit::test::KitTest {
 public:
  void build(bool block, bool handleEnter) {
    auto* area = new QWidget();
    auto* column = new QVBoxLayout(area);
    first = new EnterCountingField(area);
    second = new QLineEdit(area);
    column->addWidget(first);
    column->addWidget(second);
    auto* layout = new QVBoxLayout(root());
    guard = new TabEnterBlocker(area, {.isBlock = block, .handleEnter = handleEnter,
                                       .onTab = [this] { ++tabs; }, .onEnter = [this] { ++enters; }},
                                root());
    layout->addWidget(guard);
    showRoot();
    first->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(first->hasFocus());
  }
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false) {
    QTest::sendKeyEvent(QTest::KeyAction::Press, QApplication::focusWidget(), key, QString(), modifiers);
    if (autoRepeat) {
      QKeyEvent repeat(QEvent::KeyPress, key, modifiers, QString(), true);
      QApplication::sendEvent(QApplication::focusWidget(), &repeat);
    }
    QTest::sendKeyEvent(QTest::KeyAction::Release, QApplication::focusWidget(), key, QString(), modifiers);
  }

  TabEnterBlocker* guard = nullptr;
  EnterCountingField* first = nullptr;
  QLineEdit* second = nullptr;
  int tabs = 0;
  int enters = 0;
};

TEST_F(TabEnterBlockerTest, BlockingWithoutEnterSwallowsTabAndLetsEnterReachTheField) {
  build(true, false);
  press(Qt::Key_Tab);
  EXPECT_TRUE(first->hasFocus()) << "Tab did not move the focus";
  EXPECT_EQ(tabs, 0);
  press(Qt::Key_Return);
  EXPECT_EQ(first->enters, 1);
  EXPECT_EQ(enters, 0);
  EXPECT_EQ(guard->focusPolicy(), Qt::NoFocus);
}

TEST_F(TabEnterBlockerTest, BlockingWithEnterSwallowsBothKeys) {
  build(true, true);
  press(Qt::Key_Tab);
  press(Qt::Key_Return);
  press(Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_TRUE(first->hasFocus());
  EXPECT_EQ(first->enters, 0);
  EXPECT_EQ(tabs + enters, 0);
}

TEST_F(TabEnterBlockerTest, NotBlockingTabAndBothEntersRunTheirActionsRepeatsIncluded) {
  build(false, true);
  press(Qt::Key_Tab);
  EXPECT_EQ(tabs, 1);
  EXPECT_TRUE(first->hasFocus());
  press(Qt::Key_Return);
  press(Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(enters, 2);
  EXPECT_EQ(first->enters, 0);
  press(Qt::Key_Tab, Qt::NoModifier, true);
  press(Qt::Key_Return, Qt::NoModifier, true);
  EXPECT_EQ(tabs, 3);
  EXPECT_EQ(enters, 4);
  // Other keys are the field's own.
  QTest::keyClick(first, 'a');
  EXPECT_EQ(first->text(), u"a"_s);
}

TEST_F(TabEnterBlockerTest, NotBlockingWithoutEnterLeavesEnterToTheField) {
  build(false, false);
  press(Qt::Key_Return);
  EXPECT_EQ(first->enters, 1);
  EXPECT_EQ(enters, 0);
  press(Qt::Key_Tab);
  EXPECT_EQ(tabs, 1);
}

}  // namespace
