// The password dialog and the invitation driven through their widgets: what Save accepts, the
// keyboard hook around the dialog, the Windows-password radios, and the invitation's ticks.

#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <memory>

#include "auto_unlock_save_pwd_alert.h"
#include "button/pexa_button.h"
#include "change_control_request_widget.h"
#include "checkbox/radio_group.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "setup_input.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class SessionDialogsWidgetTest : public ::testing::Test {
 protected:
  std::unique_ptr<AutoUnlockSavePwdAlert> alert(const QString& systemPassword = {}) {
    AutoUnlockSavePwdAlert::Options options;
    options.title = u"t"_s;
    options.content = u"c"_s;
    options.systemPasswordLabel = u"Use the windows password for remote unlock"_s;
    options.systemPassword = systemPassword;
    options.onSave = [this](QString password) { saved << password; };
    options.onClose = [this] { ++closed; };
    options.onHook = [this](bool on) { hooks << on; };
    options.onEvent = [this](const QString& value) { events << value; };
    options.dismiss = [this] { ++dismissed; };
    auto dialog = std::make_unique<AutoUnlockSavePwdAlert>(std::move(options));
    dialog->resize(600, 400);
    dialog->show();
    return dialog;
  }
  static QLineEdit* editor(AutoUnlockSavePwdAlert& dialog) { return dialog.input()->findChild<QLineEdit*>(); }

  LocalizationScope english{vn::l10n::Locale(u"en")};
  QStringList saved;
  QStringList events;
  QList<bool> hooks;
  int closed = 0;
  int dismissed = 0;
};

TEST_F(SessionDialogsWidgetTest, SaveTakesOnlyATypedPasswordOfAtMost127CharactersWithoutEmoji) {
  auto dialog = alert();
  EXPECT_EQ(hooks, QList<bool>{false});
  EXPECT_TRUE(dialog->saveButton()->options().disabled);
  EXPECT_EQ(dialog->radios(), nullptr);
  // Enter on an empty field saves nothing.
  QLineEdit* field = editor(*dialog);
  ASSERT_NE(field, nullptr);
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_TRUE(saved.isEmpty());
  QTest::keyClicks(field, u"ab"_s);
  // An emoji arrives as one key event with its two code units.
  QKeyEvent emoji(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("\xF0\x9F\x98\x80"));
  QApplication::sendEvent(field, &emoji);
  QTest::keyClicks(field, u"c"_s);
  EXPECT_EQ(dialog->password(), u"abc"_s);
  EXPECT_FALSE(dialog->saveButton()->options().disabled);
  QTest::keyClicks(field, QString(200, u'x'));
  EXPECT_EQ(dialog->password().size(), AutoUnlockSavePwdAlert::kMaxLength);
  QTest::keyClick(field, Qt::Key_Return);
  ASSERT_EQ(saved.size(), 1);
  EXPECT_EQ(saved.first().size(), 127);
  EXPECT_EQ(events, QStringList{u"确定"_s});
  EXPECT_EQ(dismissed, 1);
  // One answer only.
  dialog->save();
  dialog->cancel();
  EXPECT_EQ(saved.size(), 1);
  EXPECT_EQ(closed, 0);
  dialog.reset();
  EXPECT_EQ(hooks, (QList<bool>{false, true}));
}

TEST_F(SessionDialogsWidgetTest, CancelAndTheCloseGlyphReportTheirEventsAndClose) {
  auto cancelled = alert();
  QTest::mouseClick(cancelled->cancelButton(), Qt::LeftButton);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(events, QStringList{u"取消"_s});
  EXPECT_EQ(dismissed, 1);
  auto closing = alert();
  closing->close();
  EXPECT_EQ(closed, 2);
  EXPECT_EQ(events.last(), u"关闭"_s);
  EXPECT_TRUE(saved.isEmpty());
}

TEST_F(SessionDialogsWidgetTest, AWindowsPasswordIsChosenAtStartAndTypingOneClearsIt) {
  auto dialog = alert(u"win-pass"_s);
  ASSERT_NE(dialog->radios(), nullptr);
  EXPECT_EQ(dialog->radios()->groupValue(), u"systemPassword"_s);
  EXPECT_TRUE(dialog->usesSystemPassword());
  EXPECT_EQ(dialog->password(), u"win-pass"_s);
  EXPECT_FALSE(dialog->saveButton()->options().disabled);
  EXPECT_FALSE(dialog->input()->options().enabled);
  dialog->radios()->setValue(u"manualPassword"_s);
  EXPECT_FALSE(dialog->usesSystemPassword());
  EXPECT_TRUE(dialog->password().isEmpty());
  EXPECT_TRUE(dialog->saveButton()->options().disabled);
  EXPECT_TRUE(dialog->input()->options().enabled);
  dialog->radios()->setValue(u"systemPassword"_s);
  EXPECT_EQ(dialog->password(), u"win-pass"_s);
  QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
  EXPECT_EQ(saved, QStringList{u"win-pass"_s});
}

TEST_F(SessionDialogsWidgetTest, TheInvitationStartsAllTickedAndContinuesWithTheTicksAsTheyAre) {
  QList<int> continued;
  int cancelled = 0;
  int closedCard = 0;
  ChangeControlRequestWidget::Options options;
  options.title = u"Change remote role"_s;
  options.onContinue = [&](ChangeControlInviteResult result) { continued << result.permissionMask(); };
  options.onCancel = [&] { ++cancelled; };
  options.onClose = [&] { ++closedCard; };
  ChangeControlRequestWidget invite(std::move(options));
  invite.resize(600, 400);
  invite.show();
  EXPECT_EQ(invite.card()->size(), QSize(400, 232));
  QTest::mouseClick(invite.continueButton(), Qt::LeftButton);
  QTest::mouseClick(invite.tiles().at(0), Qt::LeftButton);
  QTest::mouseClick(invite.continueButton(), Qt::LeftButton);
  QTest::mouseClick(invite.tiles().at(1), Qt::LeftButton);
  QTest::mouseClick(invite.tiles().at(2), Qt::LeftButton);
  QTest::mouseClick(invite.continueButton(), Qt::LeftButton);
  // Ticking again restores the right.
  QTest::mouseClick(invite.tiles().at(1), Qt::LeftButton);
  QTest::mouseClick(invite.continueButton(), Qt::LeftButton);
  EXPECT_EQ(continued, (QList<int>{15, 11, 8, 10}));
  EXPECT_FALSE(invite.glyphs().at(0)->isChecked());
  EXPECT_TRUE(invite.glyphs().at(1)->isChecked());
  QTest::mouseClick(invite.cancelButton(), Qt::LeftButton);
  QTest::mouseClick(invite.closeGlyph(), Qt::LeftButton);
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(closedCard, 1);
}

TEST_F(SessionDialogsWidgetTest, TheTickGlyphFollowsTheTextScale) {
  struct Row {
    double scale;
    int side;
    int mark;
  };
  for (const Row& row : {Row{1.0, 14, 8}, Row{1.5, 21, 12}, Row{2.0, 28, 12}, Row{0.5, 7, 8}}) {
    _PermissionGlyphCheckbox glyph(true, row.scale);
    EXPECT_EQ(glyph.side(), row.side) << row.scale;
    EXPECT_EQ(glyph.markSize(), row.mark) << row.scale;
  }
}

}  // namespace
