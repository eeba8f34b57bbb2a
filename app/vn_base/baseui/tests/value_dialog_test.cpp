// The value-editing dialog on the test router: Save's enabled state and Enter, the field's
// filters, the caller's completion keeping the dialog with an error or closing it, and the ways
// out that never save.

#include <QtGui/QClipboard>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include "button/pexa_button.h"
#include "dialog/modify_value_dialog.h"
#include "dialog/modify_value_dialog_host_p.h"
#include "dialog/pexa_alert_dialog.h"
#include "dialog/pexa_alert_dialog_header.h"
#include "input/pexa_input.h"
#include "kit/kit_text.h"
#include "kit/kit_theme.h"
#include "routed_kit_test.h"

using namespace Qt::Literals::StringLiterals;
using vn::kit::ModifyValueDialogHost;
using vn::kit::test::RoutedKitTest;

namespace {

QCoro::Task<> watchClose(QCoro::Task<> task, std::shared_ptr<bool> closed) {
  co_await std::move(task);
  *closed = true;
}

class ValueDialogTest : public RoutedKitTest {
 protected:
  // Shows the dialog for "Desk" and returns its card; saves are recorded, and answered by
  // `answer` when set (else kept in `pending`).
  ModifyValueDialogHost* open(ModifyValueDialogOptions options = {}, QString value = u"Desk"_s) {
    showAt({1280, 720});
    passLock();
    closed = std::make_shared<bool>(false);
    watchClose(showModifyValueDialog(
                   [this](const QString& saved, std::function<void(ModifyValueCompletion)> done) {
                     saves.append(saved);
                     pending = std::move(done);
                   },
                   router, value, u"Rename"_s, options),
               closed);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    auto* host = router->topWidget()->findChild<ModifyValueDialogHost*>();
    EXPECT_NE(host, nullptr);
    return host;
  }

  static QLineEdit* editor(ModifyValueDialogHost* host) { return host->field()->lineEdit(); }

  static void typeInto(ModifyValueDialogHost* host, const QString& text) {
    QLineEdit* edit = editor(host);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
  }

  static void paste(ModifyValueDialogHost* host, const QString& text) {
    QApplication::clipboard()->setText(text);
    QLineEdit* edit = editor(host);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  }

  QStringList saves;
  std::function<void(ModifyValueCompletion)> pending;
  std::shared_ptr<bool> closed;
};

TEST_F(ValueDialogTest, TheFieldStartsWithTheValueAndTheTitleShows) {
  ModifyValueDialogHost* host = open();
  EXPECT_EQ(host->field()->text(), u"Desk"_s);
  auto* header = qobject_cast<PexaAlertDialogHeader*>(host->dialog()->header());
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->options().title, u"Rename"_s);
  EXPECT_NE(header->closeButton(), nullptr);
  EXPECT_EQ(host->dialog()->footer(), nullptr) << "the buttons are the body's";
}

TEST_F(ValueDialogTest, BlankValuesDisableSaveUnlessEmptyIsAllowed) {
  struct Case {
    bool allowEmpty;
    bool enabled;
  };
  for (const Case c : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(c.allowEmpty);
    saves.clear();
    ModifyValueDialogHost* host = open({.allowEmpty = c.allowEmpty});
    typeInto(host, u"   "_s);
    EXPECT_EQ(host->currentValue(), u""_s) << "trimmed";
    EXPECT_EQ(host->saveEnabled(), c.enabled);
    EXPECT_EQ(host->saveButton()->options().disabled, !c.enabled);
    click(host->saveButton());
    QTest::keyClick(editor(host), Qt::Key_Return);
    EXPECT_EQ(saves, c.enabled ? (QStringList{u""_s, u""_s}) : QStringList{}) << "Enter follows Save";
    router->popTop();
  }
}

TEST_F(ValueDialogTest, SaveAndEnterHandTheTrimmedValueToTheCaller) {
  ModifyValueDialogHost* host = open();
  typeInto(host, u"  Office PC "_s);
  QTest::keyClick(editor(host), Qt::Key_Return);
  click(host->saveButton());
  EXPECT_EQ(saves, (QStringList{u"Office PC"_s, u"Office PC"_s})) << "every press saves again";
}

TEST_F(ValueDialogTest, TheFieldKeepsTheLimitInCodePointsAndRejectsEmoji) {
  ModifyValueDialogHost* host = open({.limitCount = 20});
  // 25 code points, the first of them beyond the basic plane.
  const QString text = u"\U00020BB7"_s + u"abcdefghijklmnopqrstuvwx"_s;
  paste(host, text);
  EXPECT_EQ(host->field()->text(), text.left(21)) << "20 code points, 21 UTF-16 units";
  EXPECT_EQ(editor(host)->cursorPosition(), 21);
  paste(host, u"ab\U0001F600cd"_s);
  EXPECT_EQ(host->field()->text(), u"abcd"_s);
}

TEST_F(ValueDialogTest, ACompletionWithAnErrorKeepsTheDialogAndALaterOneClosesIt) {
  ModifyValueDialogHost* host = open();
  const QPointer<ModifyValueDialogHost> alive(host);
  EXPECT_EQ(host->errorLine()->height(), host->errorLine()->minimumHeight()) << "the line keeps its height";
  click(host->saveButton());
  ASSERT_TRUE(pending);
  pending({.error = u"x"_s, .hideDialog = false});
  QCoreApplication::processEvents();
  EXPECT_EQ(router->routeCount(), 1);
  EXPECT_EQ(host->error(), u"x"_s);
  EXPECT_EQ(host->errorLine()->options().text, u"x"_s);
  EXPECT_TRUE(shows(host->errorLine(), vn::kit::theme(host).danger.rgb(), 40));
  typeInto(host, u"Other"_s);
  EXPECT_EQ(host->error(), u"x"_s) << "typing leaves the error";
  click(host->saveButton());
  pending({});
  EXPECT_EQ(router->routeCount(), 0);
  EXPECT_TRUE(vn::test::waitUntil([&] { return *closed; }, 2000));
  // A completion after the dialog went does nothing.
  pending({.error = u"late"_s});
  QCoreApplication::processEvents();
}

TEST_F(ValueDialogTest, CancelTheCloseGlyphAndTheBarrierNeverSave) {
  ModifyValueDialogHost* host = open();
  passLock();
  click(router->topWidget(), QPoint(10, 10));
  EXPECT_EQ(router->routeCount(), 1) << "a tap beside the card does nothing";
  click(host->cancelButton());
  EXPECT_EQ(router->routeCount(), 0);
  EXPECT_TRUE(vn::test::waitUntil([&] { return *closed; }, 2000));

  host = open();
  click(qobject_cast<PexaAlertDialogHeader*>(host->dialog()->header())->closeButton());
  EXPECT_EQ(router->routeCount(), 0);
  EXPECT_TRUE(saves.isEmpty());
}

}  // namespace
