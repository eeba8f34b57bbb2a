// The settings navigation's listing, selection and sign-in fall-back, and the offered update
// methods.

#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>

#include "app_localizations.h"
#include "general_setup_view_model.h"
#include "l10n.h"
#include "setup_navigation_view_model.h"

using namespace Qt::Literals::StringLiterals;
using T = SetupNavigationHandlerType;

namespace {

QList<T> listedTypes(const SetupNavigationViewModel& model) {
  QList<T> types;
  for (const SetupNavigationModel& entry : model.navigations()) types << entry.type;
  return types;
}

TEST(SetupNavigationViewModelTest, SigningInListsTheAccountPagesAndSigningOutFallsBack) {
  SetupNavigationViewModel model(nullptr);
  EXPECT_EQ(listedTypes(model), (QList<T>{T::thisHost, T::general, T::control, T::safe, T::network, T::message,
                                          T::upgrade, T::lockApp}));
  EXPECT_EQ(model.navigations().first().title(l10nZh()), u"本机信息"_s);
  EXPECT_EQ(model.selectedHandlerType(), T::thisHost);
  // The lock entry is an action: listed, no page.
  EXPECT_FALSE(model.navigationViews().contains(T::lockApp));

  QSignalSpy spy(&model, &SetupNavigationViewModel::changed);
  model.accountMgrStateModify(LoginState::success);
  EXPECT_EQ(model.navigations().size(), 10);
  EXPECT_EQ(spy.size(), 1);
  model.accountMgrStateModify(LoginState::success);
  EXPECT_EQ(spy.size(), 1);

  struct Case {
    T selected;
    T afterSignOut;
  };
  for (const Case c : {Case{T::account, T::thisHost}, Case{T::assistant, T::thisHost}, Case{T::general, T::general}}) {
    model.accountMgrStateModify(LoginState::success);
    model.setSelectedHandlerType(c.selected);
    model.accountMgrStateModify(LoginState::logout);
    EXPECT_EQ(model.selectedHandlerType(), c.afterSignOut);
    EXPECT_EQ(model.navigations().size(), 8);
  }
}

TEST(SetupNavigationViewModelTest, AnUnlistedSelectionShowsNoPageAndDisposedSettersDoNothing) {
  SetupNavigationViewModel model(nullptr);
  model.setSelectedHandlerType(T::account);
  EXPECT_EQ(model.selectedHandlerType(), T::account);
  EXPECT_EQ(model.selectedNavWidget(), std::nullopt);
  model.setSelectedHandlerType(T::safe);
  EXPECT_EQ(model.selectedNavWidget(), T::safe);

  model.dispose();
  QSignalSpy spy(&model, &SetupNavigationViewModel::changed);
  model.setSelectedHandlerType(T::general);
  model.accountMgrStateModify(LoginState::success);
  EXPECT_EQ(model.selectedHandlerType(), T::safe);
  EXPECT_EQ(model.navigations().size(), 8);
  EXPECT_EQ(spy.size(), 0);
}

TEST(SetupNavigationViewModelTest, TheOverseasEditionNamesTheAssistantPageFlashTransfer) {
  SetupNavigationViewModel home(nullptr, false);
  SetupNavigationViewModel overseas(nullptr, true);
  EXPECT_EQ(home.allNavigations()[5].title(l10nZh()), l10nZh().assistant());
  EXPECT_EQ(overseas.allNavigations()[5].title(l10nZh()), l10nZh().flashFile());
  EXPECT_EQ(SetupNavigationViewModel::contentPadding(T::account), 0);
  EXPECT_EQ(SetupNavigationViewModel::contentPadding(T::control), 0);
  EXPECT_EQ(SetupNavigationViewModel::contentPadding(T::general), 8);
}

TEST(GeneralSetupViewModelTest, OffersAutomaticThenReminderNeverNone) {
  const QList<AppUpdateMethodModel> methods = GeneralSetupViewModel::getSoftwareUpdateList();
  ASSERT_EQ(methods.size(), 2);
  EXPECT_EQ(methods[0].method, AppUpdateMethod::auto_);
  EXPECT_EQ(methods[0].title(l10nZh()), u"自动更新"_s);
  EXPECT_EQ(methods[1].method, AppUpdateMethod::remind);
  EXPECT_EQ(methods[1].title(l10nZh()), u"更新提醒"_s);
}

TEST(SetupAnchorTest, EveryPageCarriesItsAnalyticsLabel) {
  const std::pair<T, QString> cases[] = {
      {T::thisHost, u"设置_本机信息"_s}, {T::account, u"设置_账号管理"_s}, {T::general, u"设置_常规"_s},
      {T::control, u"设置_桌面远控"_s}, {T::safe, u"设置_安全"_s},       {T::assistant, u"设置_小Z助手"_s},
      {T::network, u"设置_网络"_s},     {T::message, u"设置_消息提醒"_s}, {T::upgrade, u"设置_检测最新版本"_s},
      {T::lockApp, u"设置_锁定"_s},     {T::setupMcp, u"设置_Mcp"_s}};
  for (const auto& [type, label] : cases) EXPECT_EQ(setupNavigationLabel(type), label);
}

}  // namespace
