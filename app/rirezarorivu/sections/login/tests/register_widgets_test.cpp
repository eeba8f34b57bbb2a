// The registration page, the registration guide and the nickname dialog's save action, driven
// through their widgets.

#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "app_localizations.h"
#include "await_task.h"
#include "k_color.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "register_guide_dialog_manager.h"
#include "register_page.h"
#include "dialog/pexa_alert_dialog.h"
#include "set_nick_name_dialog.h"
#include "stack_page/pexa_page_header.h"
#include "wait_until.h"
#include "web/rire_ded_odir.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The page builds its address from the configured site plus a query. The host depends on the
// settings, so it is only checked for being there, while scheme, path and brand are fixed values.
TEST(RegisterPageTest, LoadsTheRegistrationPageWithTheBrandAndTheWayBack) {
  RegisterPage page;
  ASSERT_NE(page.webView(), nullptr);
  const QUrl url(page.webView()->url());
  EXPECT_EQ(url.scheme(), u"https"_s);
  EXPECT_FALSE(url.host().isEmpty());
  EXPECT_EQ(url.path(), u"/register"_s);
  const QUrlQuery query(url);
  EXPECT_EQ(query.queryItemValue(u"brand"_s), u"vorn"_s);
  // The return address travels percent-encoded inside the page's own query. Full decoding turns it
  // back into an address whose own query can be parsed.
  const QUrl back(query.queryItemValue(u"fromurl"_s, QUrl::FullyDecoded));
  EXPECT_TRUE(back.isValid());
  EXPECT_EQ(QUrlQuery(back).queryItemValue(u"source"_s), u"vnrc"_s);
  // The way back is one value: its own query does not leak into the page's.
  EXPECT_FALSE(query.hasQueryItem(u"source"_s));
  const auto* header = page.findChild<PexaPageHeader*>();
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->titleText()->options().text, l10n().registerAccount());
}

// Handset is the default. A missing argument, a missing key, an argument that is no map, or a
// value that cannot be read as a boolean gives true; the boolean false and the text "false" switch
// it off.
TEST(RegisterPageTest, HandsetLayoutFollowsTheRouteArgument) {
  const struct {
    QVariant arguments;
    bool handset;
  } cases[] = {
      {QVariant(), true},
      {QVariantMap{}, true},
      {QVariantMap{{u"isHandset"_s, false}}, false},
      {QVariantMap{{u"isHandset"_s, true}}, true},
      {QVariantMap{{u"isHandset"_s, u"false"_s}}, false},
      {QVariantMap{{u"isHandset"_s, u"maybe"_s}}, true},
      {QVariantMap{{u"isHandset"_s, QVariantList{1}}}, true},
      {QVariant(u"isHandset"_s), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.toString().toStdString());
    RegisterPage page(nullptr, c.arguments);
    EXPECT_EQ(page.isHandset(), c.handset);
  }
}

// The guide manager is shared by the whole process, so the fixture gives it a host made of
// counters. The host's callbacks capture the fixture, which is why TearDown resets the manager
// before the fixture goes away.
class RegisterGuideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGuideDialogManager::share().resetForTest();
    RegisterGuideDialogManager::Host host;
    host.bringToFront = [this] { ++fronts; };
    // The root is read when the manager asks for it, so a test can change `root` after SetUp and
    // still affect the next call.
    host.rootContext = [this] { return root; };
    host.openGuide = [this](QWidget*, std::function<void()> onClosed) {
      ++opened;
      // The callback is kept and not called, which leaves the guide open until the test calls
      // `close` itself.
      close = std::move(onClosed);
    };
    RegisterGuideDialogManager::share().setHost(std::move(host));
  }
  void TearDown() override { RegisterGuideDialogManager::share().resetForTest(); }

  QWidget window;
  QWidget* root = &window;
  int fronts = 0;
  int opened = 0;
  std::function<void()> close;
};

// The first call opens the guide; the second finds it open and only brings the window forward,
// giving two fronts and one opening. Once the host reports the closing, a further call opens it
// anew.
TEST_F(RegisterGuideTest, OneGuideAtATimeAndTheWindowComesForwardEachTime) {
  RegisterGuideDialogManager& guide = RegisterGuideDialogManager::share();
  guide.showWebviewDialog();
  guide.showWebviewDialog();
  EXPECT_EQ(fronts, 2);
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(guide.isShowing());
  close();
  EXPECT_FALSE(guide.isShowing());
  guide.showWebviewDialog();
  EXPECT_EQ(opened, 2);
}

// The window still comes forward without a root. The manager must not count as showing afterwards,
// since a guide that counts as open keeps later calls from opening one.
TEST_F(RegisterGuideTest, NothingOpensWithoutAMountedRoot) {
  root = nullptr;
  RegisterGuideDialogManager::share().showWebviewDialog();
  EXPECT_EQ(fronts, 1);
  EXPECT_EQ(opened, 0);
  EXPECT_FALSE(RegisterGuideDialogManager::share().isShowing());
}

// The dialog's two callbacks are replaced by recorders: `sent` collects the nicks passed on for
// saving and `closes` counts the closings. `answer` decides whether a save is accepted.
class NickNameDialogTest : public ::testing::Test {
 protected:
  std::unique_ptr<SetNickNameDialog> make(QString nick) {
    SetNickNameDialog::Options options;
    options.nickName = std::move(nick);
    options.updateNick = [this](QString sent) -> QCoro::Task<bool> {
      // The parameter hides the member of the same name, so the member needs `this->`.
      this->sent << sent;
      // `answer` is read at the time of the save, which lets a test refuse one save and accept the
      // next on the same dialog.
      const bool result = answer;
      co_return result;
    };
    options.onClose = [this] { ++closes; };
    auto dialog = std::make_unique<SetNickNameDialog>(std::move(options));
    dialog->show();
    // The starting nick may reach the input only after the dialog is shown. The wait looks for
    // text in the input, so `nick` must not be empty, or the full two seconds pass.
    vn::test::waitUntil([&] { return !dialog->input()->text().isEmpty(); }, 2000);
    return dialog;
  }

  QStringList sent;
  bool answer = true;
  int closes = 0;
};

TEST_F(NickNameDialogTest, TheInitialNickShowsAndASavedNickIsTrimmedAndCloses) {
  auto dialog = make(u"old"_s);
  EXPECT_EQ(dialog->input()->text(), u"old"_s);
  dialog->input()->clear();
  QTest::keyClicks(dialog->input(), u"  n  "_s);
  EXPECT_EQ(dialog->currentText(), u"n"_s);
  QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
  // The save runs as a coroutine, so the closing need not have happened when the click returns.
  vn::test::waitUntil([&] { return closes > 0; }, 2000);
  EXPECT_EQ(sent, QStringList{u"n"_s});
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(dialog->errorLabel()->isVisible());
}

TEST_F(NickNameDialogTest, ARefusedNickStaysOpenWithTheErrorInRed) {
  answer = false;
  auto dialog = make(u"old"_s);
  dialog->input()->selectAll();
  // Trimming takes the outer spaces only: "bad word " goes out as "bad word". The Return key saves
  // just as the button does.
  QTest::keyClicks(dialog->input(), u"bad word "_s);
  QTest::keyClick(dialog->input(), Qt::Key_Return);
  vn::test::waitUntil([&] { return dialog->hasError(); }, 2000);
  EXPECT_EQ(sent, QStringList{u"bad word"_s});
  EXPECT_EQ(closes, 0);
  ASSERT_TRUE(dialog->errorLabel()->isVisible());
  EXPECT_EQ(dialog->errorLabel()->text(), l10n().modifyNickNameFild());
  EXPECT_EQ(dialog->errorLabel()->palette().color(QPalette::WindowText), QColor::fromRgba(KColor::kRed));

  // A later success clears the error and closes.
  answer = true;
  // The text is unchanged since the refusal; only `answer` differs, so the second save shows that
  // an earlier error does not block a retry.
  QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
  vn::test::waitUntil([&] { return closes > 0; }, 2000);
  EXPECT_FALSE(dialog->hasError());
}

TEST_F(NickNameDialogTest, TheInputCutsAtThirtyCodePointsAndDropsEmoji) {
  struct Case {
    QString pasted;
    QString kept;
  };
  // The limit counts code points and not UTF-16 units. These are 29 characters of one unit and one
  // surrogate pair: 30 code points but 31 units, so a limit on units would cut into the pair.
  const QString thirty = QString(u"字"_s).repeated(29) + QString::fromUcs4(U"\U00020000", 1);
  const QList<Case> cases{
      {thirty + u"x"_s, thirty},                                          // 31 code points, the 30th a pair
      {u"ab"_s + QString::fromUcs4(U"\U0001F600", 1) + u"cd"_s, u"abcd"_s},  // a pasted emoji goes
      {u"a\u00A9b\u00AEc"_s, u"abc"_s},                                  // so do the copyright signs
  };
  for (const Case& c : cases) {
    auto dialog = make(u"old"_s);
    dialog->input()->selectAll();
    // insert() replaces the selected "old" with the whole text in one step, as a paste does, so
    // the filter sees a complete string and not single keys.
    dialog->input()->insert(c.pasted);
    EXPECT_EQ(dialog->input()->text(), c.kept) << c.pasted.toStdString();
    EXPECT_EQ(dialog->currentText(), c.kept);
  }
}

TEST_F(NickNameDialogTest, TheErrorStaysWhileTheTextChangesAndCancelCloses) {
  answer = false;
  auto dialog = make(u"old"_s);
  EXPECT_EQ(dialog->alert()->options().title.value_or(QString()), l10n().modifyNickName());
  QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
  vn::test::waitUntil([&] { return dialog->hasError(); }, 2000);
  EXPECT_EQ(sent, QStringList{u"old"_s});
  // Typing makes the text "older" but starts no new save, so the message from the refused one has
  // to stay.
  QTest::keyClicks(dialog->input(), u"er"_s);
  EXPECT_TRUE(dialog->errorLabel()->isVisible());
  QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
  // Cancelling is checked without a wait: the closing callback has to run within the click, and no
  // second nick may be sent.
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(sent.size(), 1);
}

TEST_F(NickNameDialogTest, AFailingUpdateCountsAsRefused) {
  SetNickNameDialog::Options options;
  options.nickName = u"n"_s;
  options.updateNick = [](QString) -> QCoro::Task<bool> {
    throw std::runtime_error("no answer");
    // This line is not reached, but it makes the lambda a coroutine. Without it the exception
    // would leave the call itself instead of being stored in the task and thrown where the task is
    // awaited.
    co_return true;
  };
  SetNickNameDialog dialog(std::move(options));
  // The save step is awaited directly on a dialog that was not shown, so the test looks at
  // hasError() and not at the label's visibility.
  vn::test::awaitTask(dialog._checkSensitiveWords());
  EXPECT_TRUE(dialog.hasError());
}

}  // namespace
