// The saved-account page: edit mode, removal, switching and sign-out, over recorded sign-in calls.
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <memory>

#include "info_account_mgr.h"
#include "locale_settings_controller.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "theme_utils.h"
#include "vn_account.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Makes an account as the saved list holds it, with the user id and expiry in the service map. The
// product name is itself a map keyed by language, and "en" is the one entry, so tests reading it
// set the English locale.
std::shared_ptr<VNAccount> saved(const QString& name, const QString& userId, qint64 expiry) {
  std::shared_ptr<VNAccount> account = VNAccount::fromPwd(name, u"pw"_s);
  account->setServiceMap(QCborMap{{u"userid"_s, userId}, {u"expiredate"_s, expiry},
                                  {u"extends"_s, QCborMap{{u"product_name"_s, QCborMap{{u"en"_s, u"Team"_s}}}}}});
  return account;
}

// Replaces the page's services with lambdas that record into calls and loads, and keeps the saved
// accounts in history. The page loads its list from there, so a removal shows up only once the
// page has loaded again.
class AccountMgrWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
    LocaleSettingsController::instance().setCurrentLocale(LocaleSettingsController::parseLocale(u"en"_s));
    root.resize(320, 640);
    new PexaTheme(&root, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true, &brightness);
    // Nobody is signed in: the account without a user id is the current one.
    history = {saved(u"me@example.test"_s, u""_s, 0), saved(u"other@example.test"_s, u"2"_s, 1735689600)};
    services.loadHistoryAccounts = [this]() -> QCoro::Task<QList<std::shared_ptr<VNAccount>>> {
      ++loads;
      // A copy: GCC 12 moves a member named in co_return.
      QList<std::shared_ptr<VNAccount>> kept = history;
      co_return kept;
    };
    services.removeHistoryAccount = [this](std::shared_ptr<VNAccount> account) -> QCoro::Task<bool> {
      // Recorded before the removable check, so a refused removal still leaves its line in calls.
      calls << u"remove "_s + account->name();
      if (!removable) co_return false;
      // Matching by pointer works because copying the list copies shared pointers: the page and
      // history refer to the same account objects.
      history.removeIf([&account](const std::shared_ptr<VNAccount>& kept) { return kept.get() == account.get(); });
      co_return true;
    };
    services.changeAccount = [this](std::shared_ptr<VNAccount> account) { calls << u"change "_s + account->name(); };
    services.accountSwitched = [this] { calls << u"switched"_s; };
    services.logout = [this] { calls << u"logout"_s; };
  }
  void TearDown() override { LocaleSettingsController::instance().setCurrentLocale(LocaleSettingsController::parseLocale(u"zh"_s)); }
  // Returns once the accounts have arrived, since loading is a coroutine. The widget belongs to
  // root, so tests do not delete it.
  AccountMgrWidget& page() {
    auto* widget = new AccountMgrWidget(false, [this] { calls << u"back"_s; }, &root, services);
    // EXPECT rather than ASSERT: the fatal form returns without a value and does not compile in a
    // function that returns a reference.
    EXPECT_TRUE(vn::test::waitUntil([widget] { return !widget->accounts().isEmpty(); }));
    root.show();
    return *widget;
  }
  // A failed ASSERT here leaves tap() alone and not the calling test, which goes on with its next
  // line.
  static void tap(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    // A control made by the last rebuild shows once the layout has run.
    ASSERT_TRUE(vn::test::waitUntil([widget] { return widget->isVisible(); }));
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
  }

  vn::platform::PlatformBrightness brightness{u"unix:path=/nonexistent"_s};
  QWidget root;
  QList<std::shared_ptr<VNAccount>> history;
  AccountMgrServices services;
  QStringList calls;
  int loads = 0;
  bool removable = true;
};

TEST_F(AccountMgrWidgetTest, EditThenRemoveTheOtherAccountReloadsAndTheEditControlGoes) {
  AccountMgrWidget& widget = page();
  ASSERT_EQ(widget.accounts().size(), 2);
  ASSERT_NE(widget.editControl(), nullptr);
  EXPECT_EQ(widget.editControl()->text(), u"Edit"_s);
  EXPECT_NE(widget.selectMarkOf(0), nullptr);
  EXPECT_EQ(widget.selectMarkOf(1), nullptr);
  EXPECT_EQ(widget.deleteControlOf(1), nullptr) << "outside edit mode";

  tap(widget.editControl());
  EXPECT_TRUE(widget.editMode());
  EXPECT_EQ(widget.editControl()->text(), u"Done"_s);
  EXPECT_EQ(widget.deleteControlOf(0), nullptr) << "the signed-in account cannot be removed";
  tap(widget.deleteControlOf(1));
  ASSERT_TRUE(vn::test::waitUntil([&] { return widget.accounts().size() == 1; }));
  // One load when the page opened and one after the removal.
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(calls, QStringList{u"remove other@example.test"_s}) << "removing does not switch";
  // With just the current account left there is nothing to remove, so the control disappears
  // although the mode itself is not reset.
  EXPECT_EQ(widget.editControl(), nullptr);
  EXPECT_TRUE(widget.editMode()) << "edit mode stays on with nothing to remove";
}

TEST_F(AccountMgrWidgetTest, AFailedRemovalKeepsTheList) {
  removable = false;
  AccountMgrWidget& widget = page();
  tap(widget.editControl());
  tap(widget.deleteControlOf(1));
  // Gives a mistaken reload the chance to run before the list and the load count are checked.
  QCoreApplication::processEvents();
  EXPECT_EQ(widget.accounts().size(), 2);
  EXPECT_EQ(loads, 1);
}

TEST_F(AccountMgrWidgetTest, OnlyAnotherRowSwitchesAndLogoutSignsOut) {
  AccountMgrWidget& widget = page();
  tap(widget.rowOf(0));
  EXPECT_TRUE(calls.isEmpty()) << "the signed-in row does nothing";
  tap(widget.rowOf(1));
  // The order matters: the account is changed first and the switch announced afterwards.
  EXPECT_EQ(calls, (QStringList{u"change other@example.test"_s, u"switched"_s}));
  tap(widget.logoutRow());
  EXPECT_EQ(calls.last(), u"logout"_s);
}

// Uses no fixture, so it sets the English locale itself and restores "zh" at the end for the tests
// that follow.
TEST(AccountMgrWidgetLines, ServiceLineAndName) {
  const auto account = saved(u"stored"_s, u"2"_s, 0);
  LocaleSettingsController::instance().setCurrentLocale(LocaleSettingsController::parseLocale(u"en"_s));
  EXPECT_EQ(AccountMgrWidget::serviceLine(*account), u"Team "_s) << "no expiry: the name and one space";
  EXPECT_EQ(AccountMgrWidget::accountLabel(*account), u"stored"_s);
  // The label prefers the user map's "account" over the name the account was made with; without a
  // user map it falls back to that name.
  account->setUserMap(QCborMap{{u"account"_s, u"detail"_s}});
  EXPECT_EQ(AccountMgrWidget::accountLabel(*account), u"detail"_s);
  LocaleSettingsController::instance().setCurrentLocale(LocaleSettingsController::parseLocale(u"zh"_s));
}

}  // namespace
