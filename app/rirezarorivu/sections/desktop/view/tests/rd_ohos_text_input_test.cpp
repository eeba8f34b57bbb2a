// The local input-method field on the stand-in core: finished text goes out as whole strings,
// composing text stays, Backspace and Enter go as keys, shortcuts' characters are dropped, and the
// field keeps the focus except while the floating menu has it.
#include <QtCore/QJsonArray>
#include <QtGui/QInputMethodEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include "subview/ohos_text_input_logic.h"
#include "subview/rd_ohos_text_input_widget.h"
#include "vm_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::test {
namespace {

class OhosTextInputTest : public VmTest {
 protected:
  std::shared_ptr<RemoteDesktopVM> session(const QString& id) {
    auto connector = connectDesktop(id);
    pid = connector ? connector->_pluginId().value_or(-1) : -1;
    auto vm = makeVm(id);
    vm->enableControl = true;
    mark = harness().mark();
    return vm;
  }
  QList<QJsonArray> texts() const { return harness().argsOf(mark, u"control_desktop_send_key_string"_s); }
  QList<QJsonArray> keys() const { return harness().argsOf(mark, u"control_desktop_send_key_with_vkey"_s); }
  static void compose(QWidget& field, const QString& preedit, const QString& commit = {}) {
    QInputMethodEvent event(preedit, {});
    if (!commit.isNull()) event.setCommitString(commit);
    QApplication::sendEvent(&field, &event);
  }
  qint64 pid = -1;
  qint64 mark = 0;
};

TEST(OhosTextInputLogicTest, TextNeedsNoCompositionAndOnlyShortcutModifiersCount) {
  EXPECT_TRUE(OhosTextInputLogic::shouldSendText(u"a"_s, -1, -1));
  EXPECT_FALSE(OhosTextInputLogic::shouldSendText(QString(), -1, -1));
  EXPECT_FALSE(OhosTextInputLogic::shouldSendText(u"ni"_s, 0, 2));
  // A range with one negative end is no composition.
  EXPECT_TRUE(OhosTextInputLogic::shouldSendText(u"a"_s, 0, -1));
  using namespace logical_key;
  EXPECT_FALSE(OhosTextInputLogic::isHookModifierPressed({kShiftLeft, kShiftRight}));
  for (const LogicalKeyId key : {kControlLeft, kControlRight, kAltLeft, kAltRight, kMetaLeft, kMetaRight}) {
    EXPECT_TRUE(OhosTextInputLogic::isHookModifierPressed({kShiftLeft, key}));
  }
}

TEST_F(OhosTextInputTest, LettersGoOneByOneAndCompositionsOnlyWhenCommitted) {
  auto vm = session(u"IME1"_s);
  RdOhosTextInputWidget field(vm, window.get());
  EXPECT_EQ(field.geometry(), QRect(10, 50, 350, 50));
  EXPECT_TRUE(field.testAttribute(Qt::WA_TransparentForMouseEvents));
  QTest::keyClicks(&field, u"abc"_s);
  ASSERT_EQ(texts().size(), 3);
  for (const QJsonArray& text : texts()) EXPECT_EQ(text.at(2).toInt(), 1);
  EXPECT_TRUE(field.text().isEmpty());
  // Pinyin before a candidate is chosen: nothing; the chosen characters as one text of length 2.
  compose(field, u"ni"_s);
  compose(field, u"nihao"_s);
  EXPECT_TRUE(field.isComposing());
  EXPECT_EQ(texts().size(), 3);
  compose(field, QString(), u"你好"_s);
  EXPECT_FALSE(field.isComposing());
  ASSERT_EQ(texts().size(), 4);
  EXPECT_EQ(texts().last().at(2).toInt(), 2);
  EXPECT_TRUE(field.text().isEmpty());
  // No text or key label reaches the call log in the clear.
  EXPECT_TRUE(texts().last().at(1).toString().startsWith(u"sha256:"_s));
}

TEST_F(OhosTextInputTest, BackspaceAndEnterGoAsKeysOutsideACompositionOnly) {
  auto vm = session(u"IME2"_s);
  RdOhosTextInputWidget field(vm, window.get());
  QTest::keyClick(&field, Qt::Key_Backspace);
  QTest::keyClick(&field, Qt::Key_Return);
  EXPECT_EQ(keys(), (QList<QJsonArray>{QJsonArray{pid, 8, 0, 1, 0}, QJsonArray{pid, 8, 1, 0, 0},
                                       QJsonArray{pid, 13, 0, 1, 0}, QJsonArray{pid, 13, 1, 0, 0}}));
  compose(field, u"ni"_s);
  QTest::keyClick(&field, Qt::Key_Backspace);
  QTest::keyClick(&field, Qt::Key_Enter);
  EXPECT_EQ(keys().size(), 4);
  EXPECT_TRUE(texts().isEmpty());
}

TEST_F(OhosTextInputTest, AShortcutsCharacterIsDroppedAndTheCheckStillSeesTheKeys) {
  auto vm = session(u"IME3"_s);
  RdOhosTextInputWidget field(vm, window.get());
  QKeyEvent control(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, 0, 0xffe3, 0);
  QApplication::sendEvent(&field, &control);
  EXPECT_TRUE(vm->getPressedKeys().contains(logical_key::kControlLeft));
  // A character typed while Control is held (as an input method may commit it) is not sent.
  compose(field, QString(), u"c"_s);
  EXPECT_TRUE(field.text().isEmpty());
  QKeyEvent released(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier, 0, 0xffe3, 0);
  QApplication::sendEvent(&field, &released);
  EXPECT_TRUE(vm->getPressedKeys().isEmpty());
  compose(field, QString(), u"c"_s);
  EXPECT_EQ(texts().size(), 1);
}

TEST_F(OhosTextInputTest, TheFieldKeepsTheFocusExceptForTheMenu) {
  auto vm = session(u"IME4"_s);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  window->activateWindow();
  auto* field = new RdOhosTextInputWidget(vm, window.get());
  field->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }));
  auto* menu = new QLineEdit(window.get());
  menu->show();
  // The menu opens and takes the focus: the field leaves it there.
  vm->isBubbleMenuOpen = true;
  menu->setFocus();
  QTest::qWait(20);
  EXPECT_TRUE(menu->hasFocus());
  // Closed: the field takes it back on the view model's change.
  vm->isBubbleMenuOpen = false;
  Q_EMIT vm->changed();
  EXPECT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }));
  // Any other loss of the focus is taken back too.
  menu->setFocus();
  EXPECT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }));
  delete field;
}

}  // namespace
}  // namespace vn::test
