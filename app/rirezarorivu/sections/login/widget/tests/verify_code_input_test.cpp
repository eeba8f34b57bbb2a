// The verification-code field and its resend countdown on the time seam, driven through real
// typing and taps.

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include "app_login_button.h"
#include "get_verify_code_input.h"
#include "input/pexa_input.h"
#include "kit_test_support.h"
#include "localization_scope.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Fixture for the code field. Texts passed to onChanged and calls of onSend are recorded, and
// advance() moves the countdown without real waiting.
class VerifyCodeInputTest : public vn::kit::test::KitTest {
 protected:
  GetVerifyCodeInput* make(bool disabled = false) {
    auto* input = new GetVerifyCodeInput({.onChanged = [this](const QString& text) { changes << text; },
                                          .onSend = [this] { ++sends; },
                                          .sendDisabled = disabled},
                                         root());
    input->setGeometry(0, 0, 360, 44);
    showRoot();
    return input;
  }
  // The link carries both the send label and the countdown, so its text shows which state the
  // input is in.
  static QString shown(GetVerifyCodeInput* input) { return input->link()->text(); }

  const LocalizationScope english{vn::l10n::Locale(u"en")};
  QStringList changes;
  int sends = 0;
};

TEST_F(VerifyCodeInputTest, TakesOnlyDigitsAndAtMostEight) {
  GetVerifyCodeInput* input = make();
  EXPECT_EQ(input->field()->options().placeholder, u"Enter code"_s);
  // The letters are dropped as they are typed and the digits around them join: "a1b2" leaves "12".
  QTest::keyClicks(input->field()->lineEdit(), u"a1b2"_s);
  EXPECT_EQ(input->field()->text(), u"12"_s);
  // Emptied first, so the limit of eight is measured from the start and not after the two digits
  // above.
  input->field()->setValue({});
  QTest::keyClicks(input->field()->lineEdit(), u"123456789"_s);
  EXPECT_EQ(input->field()->text(), u"12345678"_s);
  ASSERT_FALSE(changes.isEmpty());
  EXPECT_EQ(changes.last(), u"12345678"_s);
}

// A pasted code keeps its digits only; every text on the way reaches the owner, the empty one too.
TEST_F(VerifyCodeInputTest, APasteKeepsTheDigitsAndEveryTextReachesTheOwner) {
  GetVerifyCodeInput* input = make();
  QLineEdit* edit = input->field()->lineEdit();
  edit->setFocus();
  QGuiApplication::clipboard()->setText(u"12-34ab"_s);
  // Pasting inserts the whole text at once, so filtering has to work on a block as well as on
  // single keys: "12-34ab" becomes "1234".
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(input->field()->text(), u"1234"_s);
  QTest::keyClicks(edit, u"5678"_s);
  EXPECT_EQ(input->field()->text(), u"12345678"_s);
  QTest::keyClick(edit, Qt::Key_9);
  EXPECT_EQ(input->field()->text(), u"12345678"_s) << "a ninth digit is refused";
  // Eight digits are in the field, so eight backspaces empty it exactly.
  for (int i = 0; i < 8; ++i) QTest::keyClick(edit, Qt::Key_Backspace);
  ASSERT_GE(changes.size(), 3);
  EXPECT_EQ(changes.first(), u"1234"_s);
  // The six-digit text exists only between two keystrokes, which shows that steps on the way are
  // reported and not just the final text.
  EXPECT_TRUE(changes.contains(u"123456"_s));
  EXPECT_EQ(changes.last(), QString()) << "the emptied field is reported";
}

// Follows one whole countdown: the tap sends at once and shows 60, each second takes one off, and
// the link can be tapped again when 0 is reached.
TEST_F(VerifyCodeInputTest, ATapSendsOnceAndCountsDownSixtySeconds) {
  GetVerifyCodeInput* input = make();
  EXPECT_EQ(shown(input), u"Get Code"_s);
  click(input->link());
  EXPECT_EQ(sends, 1);
  EXPECT_EQ(shown(input), u"Retry in 60s"_s);
  EXPECT_EQ(input->link()->cursor().shape(), Qt::ForbiddenCursor);
  EXPECT_TRUE(input->field()->isFocused());

  advance(1000);
  EXPECT_EQ(shown(input), u"Retry in 59s"_s);
  // A tap while counting neither sends nor restarts.
  click(input->link());
  EXPECT_EQ(sends, 1);
  EXPECT_EQ(shown(input), u"Retry in 59s"_s);

  // The link shows 59 here, so 58 more seconds bring it to 1, the last value displayed as a
  // countdown.
  advance(58'000);
  EXPECT_EQ(shown(input), u"Retry in 1s"_s);
  advance(1000);
  EXPECT_EQ(shown(input), u"Get Code"_s);
  EXPECT_EQ(input->link()->cursor().shape(), Qt::PointingHandCursor);
  // At 0 the label is back but the timer still runs, so one more second has to pass before
  // isCounting() turns false.
  advance(1000);
  EXPECT_FALSE(input->isCounting()) << "the tick after 0 stops the timer";

  click(input->link());
  EXPECT_EQ(sends, 2);
  EXPECT_EQ(shown(input), u"Retry in 60s"_s);
}

// A tap while sending is disabled must not start the countdown either, or the user would wait for
// a code that was never sent. Enabling takes effect on the same input without rebuilding it.
TEST_F(VerifyCodeInputTest, SendingDisabledDoesNothing) {
  GetVerifyCodeInput* input = make(true);
  click(input->link());
  EXPECT_EQ(sends, 0);
  EXPECT_EQ(shown(input), u"Get Code"_s);
  EXPECT_FALSE(input->isCounting());
  input->setSendDisabled(false);
  click(input->link());
  EXPECT_EQ(sends, 1);
}

TEST_F(VerifyCodeInputTest, ResetEndsTheCountdownAndClearsTheField) {
  GetVerifyCodeInput* input = make();
  QTest::keyClicks(input->field()->lineEdit(), u"4321"_s);
  click(input->link());
  advance(5000);
  // 60 less the five seconds passed. The assertion makes sure a countdown is really running before
  // reset() is tried.
  ASSERT_EQ(shown(input), u"Retry in 55s"_s);
  input->reset();
  EXPECT_EQ(shown(input), u"Get Code"_s);
  EXPECT_EQ(input->field()->text(), QString());
  EXPECT_FALSE(input->isCounting());
  // Time moves on after the reset to show that no leftover tick brings the countdown text back.
  advance(5000);
  EXPECT_EQ(shown(input), u"Get Code"_s);
  click(input->link());
  EXPECT_EQ(sends, 2) << "the link takes a tap again at once";
}

TEST_F(VerifyCodeInputTest, TheAccountButtonIsFortyFourHighAndTapsAnywhere) {
  int taps = 0;
  auto* button = new AppLoginButton({.text = u"Sign out"_s, .color = Qt::red, .onTap = [&taps] { ++taps; }}, root());
  button->setGeometry(0, 0, 300, 44);
  showRoot();
  EXPECT_EQ(button->height(), AppLoginButton::kHeight);
  // The drawn box is inset 8 px on the left and right: 300 - 2 * 8 = 284.
  EXPECT_EQ(button->boxRect(), QRect(8, 0, 284, 44));
  // This point and the next lie near opposite corners of the box, far from the centred text, so
  // the whole box has to take taps.
  click(button, QPoint(12, 4));
  click(button, QPoint(280, 40));
  EXPECT_EQ(taps, 2);
  EXPECT_TRUE(shows(button, 0xFFFF0000, 40)) << "the text is drawn in the given colour";
}

}  // namespace
