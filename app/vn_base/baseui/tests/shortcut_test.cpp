// ShortcutBlocker around real fields, with real key events through Qt's shortcut handling.

#include <QtGui/QKeyEvent>
#include <QtGui/QShortcut>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

#include <stdexcept>

#include "kit_test_support.h"
#include "shortcut/shortcut_blocker.h"

using namespace Qt::Literals::StringLiterals;
using vn::kit::test::KitTest;

namespace {

// Counts the key presses that reach it, other than the modifier keys pressed on their own.
class CountingField final : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  int keys = 0;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const int key = event->key();
    if (key != Qt::Key_Control && key != Qt::Key_Shift && key != Qt::Key_Alt && key != Qt::Key_Meta) ++keys;
    QLineEdit::keyPressEvent(event);
  }
};

class ShortcutTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    showRoot();
    windowUndo = new QShortcut(QKeySequence(u"Ctrl+Z"_s), root());
    windowUndo->setContext(Qt::WindowShortcut);
    QObject::connect(windowUndo, &QShortcut::activated, [this] { ++windowUndos; });
  }

  ShortcutBlocker* blocker(QList<ShortcutRule> rules) {
    field = new CountingField;
    auto* made = new ShortcutBlocker({.child = field, .rules = std::move(rules)}, root());
    made->setGeometry(10, 10, 200, 30);
    made->show();
    return made;
  }
  static void press(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(widget, key, modifiers);
  }

  CountingField* field = nullptr;
  QShortcut* windowUndo = nullptr;
  int windowUndos = 0;
};

}  // namespace

TEST_F(ShortcutTest, UndoIsSwallowedInsideTheChildAndWorksOutsideIt) {
  blocker(ShortcutRule::undoRules());
  field->setFocus();
  QTest::keyClicks(field, u"ab"_s);
  const int keys = field->keys;
  press(field, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(field->text(), u"ab"_s);
  EXPECT_EQ(field->keys, keys) << "the field sees no key";
  EXPECT_EQ(windowUndos, 0) << "nothing above the field acts on it either";
  // Other combinations and Z alone reach the field.
  press(field, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(field->keys, keys + 1);
  press(field, Qt::Key_Z);
  EXPECT_EQ(field->text(), u"abz"_s);

  // Outside the child the combination works as usual.
  auto* outside = new QLineEdit(root());
  outside->move(10, 100);
  outside->show();
  outside->setFocus();
  QTest::keyClicks(outside, u"cd"_s);
  press(outside, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(outside->text(), u""_s) << "undone";
}

TEST_F(ShortcutTest, NoRulesLeaveTheChildAlone) {
  ShortcutBlocker* made = blocker({});
  EXPECT_TRUE(made->shortcuts().isEmpty());
  field->setFocus();
  QTest::keyClicks(field, u"ab"_s);
  press(field, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(field->text(), u""_s);
}

TEST_F(ShortcutTest, EitherControlKeyOfASidedRuleIsBlocked) {
  const LogicalKeyId z = logical_key::fromCharacter(U'z');
  blocker({{.keySet = [z] { return ShortcutRule::createKeySet({logical_key::kControlLeft, z}); }}});
  field->setFocus();
  QTest::keyClicks(field, u"ab"_s);
  press(field, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(field->text(), u"ab"_s);
  // Control with Shift is another combination.
  press(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_GT(field->keys, 2);
}

TEST_F(ShortcutTest, KeySetsHoldOneToFourKeys) {
  const LogicalKeyId z = logical_key::fromCharacter(U'z');
  using logical_key::kAlt;
  using logical_key::kControl;
  using logical_key::kMeta;
  using logical_key::kShift;
  EXPECT_EQ(ShortcutRule::createKeySet({z, kControl}), ShortcutRule::createKeySet({kControl, z}));
  EXPECT_EQ(ShortcutRule::createKeySet({kControl, kShift, kAlt, z}).size(), 4);
  EXPECT_THROW(ShortcutRule::createKeySet({}), std::invalid_argument);
  EXPECT_THROW(ShortcutRule::createKeySet({kControl, kShift, kAlt, kMeta, z}), std::invalid_argument);
  // A blocker with such a rule is not made and leaves the child with its caller.
  auto* child = new QLineEdit;
  const ShortcutRule five{.keySet = [=] { return ShortcutRule::createKeySet({kControl, kShift, kAlt, kMeta, z}); }};
  EXPECT_THROW(ShortcutBlocker({.child = child, .rules = {five}}), std::invalid_argument);
  EXPECT_EQ(child->parentWidget(), nullptr);
  delete child;
  // Nor does a blocker change when given one later.
  ShortcutBlocker* made = blocker(ShortcutRule::undoRules());
  EXPECT_THROW(made->setOptions({.child = field, .rules = {five}}), std::invalid_argument);
  EXPECT_EQ(made->shortcuts().size(), 1);
}

TEST_F(ShortcutTest, RulesWithTheSameKeysAreOneEntryOfTheLaterRule) {
  const LogicalKeyId z = logical_key::fromCharacter(U'z');
  const ShortcutRule manual{.keySet = [z] { return ShortcutRule::createKeySet({logical_key::kControl, z}); }};
  const ShortcutRule undo = ShortcutRule::undoRules().front();
  ShortcutBlocker* made = blocker({manual, undo});
  ASSERT_EQ(made->shortcuts().size(), 1);
  EXPECT_TRUE(made->shortcuts().front().second.isPlatformAgnostic);
  made->setOptions({.child = field, .rules = {undo, manual}});
  ASSERT_EQ(made->shortcuts().size(), 1);
  EXPECT_FALSE(made->shortcuts().front().second.isPlatformAgnostic);
}
