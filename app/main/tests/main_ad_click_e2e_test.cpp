// An ad clicked in a real sub-window engine, sent through the hub to the main window's table: the
// main window comes to the front with the focus, the click is counted in the main window's box and
// its track link opens in the browser only when its host is allowed.
#include <QtCore/QDateTime>
#include <QtCore/QScopeGuard>
#include <QtCore/QVariant>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "account_feature_services.h"
#include "account_request.h"
#include "account_services.h"
#include "ad_stores.h"
#include "advert_op_utils.h"
#include "await_task.h"
#include "global.h"
#include "shell_events.h"
#include "engine_ad_data_tool.h"
#include "main_engine_e2e_fixture.h"
#include "shared_preferences_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The main window the start-up made: the one top-level widget the hub does not own for a
// sub-window (none of those live in this process).
QWidget* mainWidget() {
  const QWidgetList widgets = QApplication::topLevelWidgets();
  for (QWidget* widget : widgets) {
    if (widget->parentWidget() == nullptr && !widget->inherits("QMenu")) return widget;
  }
  return nullptr;
}

}  // namespace

TEST_F(MainEngineE2eTest, AnAdClickedInASubWindowBringsTheMainWindowForwardWithTheFocus) {
  QStringList opened;
  AdvertOpUtils::services().openBrowser = [&opened](QUrl url) -> QCoro::Task<> {
    opened << url.toString();
    co_return;
  };
  const auto restore = qScopeGuard([] { AdvertOpUtils::resetServices(); });
  QWidget* main = mainWidget();
  ASSERT_NE(main, nullptr);
  main->hide();
  const QString sub = QString::number(openSubWindow(u"advertising"_s));
  const QString click =
      uR"({"mediaId":1,"positionId":2,"bannerId":3,"advertisementId":4,"userid":"42","landingUrl":"https://ad.test/x","target":"browser","trackUrl":"","adType":"banner","mainWindowShow":false})"_s;
  // Asked to leave the main window where it is.
  const CtlResult stay = ctl({u"invoke"_s, u"--from"_s, sub, u"0"_s, u"handleClickAdv"_s, click});
  ASSERT_EQ(stay.exitCode, 0) << stay.err.toStdString();
  // Counted in the main window's counter box; the ad had no track address, so nothing opened.
  ASSERT_TRUE(waitUntil([&] {
    return AdStoreAnswers::getAdvertisementCache(u"4"_s, u"banner"_s).contains(u"\"click_num\":1"_s);
  })) << AdStoreAnswers::getAdvertisementCache(u"4"_s, u"banner"_s).toStdString();
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_FALSE(main->isVisible());

  QString shown = click;
  shown.replace(u"\"mainWindowShow\":false"_s, u"\"mainWindowShow\":true"_s);
  const CtlResult raise = ctl({u"invoke"_s, u"--from"_s, sub, u"0"_s, u"handleClickAdv"_s, shown});
  ASSERT_EQ(raise.exitCode, 0) << raise.err.toStdString();
  EXPECT_TRUE(waitUntil([&] { return main->isVisible() && QApplication::activeWindow() == main; }))
      << "visible " << main->isVisible() << ", active " << (QApplication::activeWindow() == main);

  // A track address on an allowed host opens with the click parameters; another host opens nothing.
  QString tracked = shown;
  tracked.replace(u"\"trackUrl\":\"\""_s, u"\"trackUrl\":\"https://127.0.0.1:18443/ad-track/1?a=1\""_s);
  ASSERT_EQ(ctl({u"invoke"_s, u"--from"_s, sub, u"0"_s, u"handleClickAdv"_s, tracked}).exitCode, 0);
  ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
  EXPECT_EQ(opened, QStringList{u"https://127.0.0.1:18443/ad-track/1?a=1&media_id=1&position_id=2&banner_id=3&userid=42"_s});
  QString elsewhere = shown;
  elsewhere.replace(u"\"trackUrl\":\"\""_s, u"\"trackUrl\":\"https://ads.example.test/t\""_s);
  ASSERT_EQ(ctl({u"invoke"_s, u"--from"_s, sub, u"0"_s, u"handleClickAdv"_s, elsewhere}).exitCode, 0);
  EXPECT_TRUE(waitUntil([&] {
    return logLines().join(u'\n').contains(u"[advertisement] [handleLocalJump] refused https ads.example.test"_s);
  }));
  EXPECT_EQ(opened.size(), 1);

  // Members that are missing or unreadable name no ad: nothing opens and no counter is made.
  for (const QString& bad : {u"{}"_s, uR"({"advertisementId":"x","mediaId":"x","trackUrl":"https://127.0.0.1:18443/t"})"_s}) {
    ASSERT_EQ(ctl({u"invoke"_s, u"--from"_s, sub, u"0"_s, u"handleClickAdv"_s, bad}).exitCode, 0) << bad.toStdString();
  }
  EXPECT_TRUE(waitUntil([&] {
    return logLines().join(u'\n').count(u"[handleClickAdv] no ad named; nothing opened"_s) == 2;
  }));
  EXPECT_EQ(opened.size(), 1);
  EXPECT_EQ(AdStoreAnswers::getAdvertisementCache(u"0"_s, QString()), QString());
}

// An ad window's "do not remind for 7 days" and its next ad, answered by the main window's ad
// data tool: the deadline of the position is set seven days ahead, and without a kept campaign
// list there is no next ad.
TEST_F(MainEngineE2eTest, AnAdWindowsDeadlineAndNextAdAreTheMainWindowsAdDataTools) {
  const QString sub = QString::number(openSubWindow(u"advertising"_s));
  const qint64 before = QDateTime::currentMSecsSinceEpoch();
  const CtlResult deadline = ctl({u"invoke"_s, u"--from"_s, sub, u"0"_s, u"setAdverDeadLine"_s,
                                  uR"({"adKey":"VN_UIKIT_STARTUP_POP","day":7})"_s});
  ASSERT_EQ(deadline.exitCode, 0) << deadline.err.toStdString();
  qint64 stored = 0;
  ASSERT_TRUE(waitUntil([&] {
    stored = vn::test::awaitTask(SharedPreferencesUtils::getData(u"VN_UIKIT_STARTUP_POP_deadLine_"_s, QVariant()))
                 .toLongLong();
    return stored != 0;
  }));
  EXPECT_GE(stored, before + 604800000);
  EXPECT_LE(stored, QDateTime::currentMSecsSinceEpoch() + 604800000);
  EXPECT_FALSE(vn::test::awaitTask(EngineAdDataTool::share()->couldShow(u"VN_UIKIT_STARTUP_POP"_s)));

  // A day that is no positive number sets nothing.
  ASSERT_EQ(ctl({u"invoke"_s, u"--from"_s, sub, u"0"_s, u"setAdverDeadLine"_s,
                 uR"({"adKey":"VN_UIKIT_REMOTE_END","day":0})"_s})
                .exitCode,
            0);
  EXPECT_TRUE(vn::test::awaitTask(EngineAdDataTool::share()->couldShow(u"VN_UIKIT_REMOTE_END"_s)));

  const CtlResult next = ctl({u"invoke"_s, u"--from"_s, sub, u"0"_s, u"getTransAdInfo"_s,
                              uR"({"advertisementId":"VN_UIKIT_HOMEPAGE_RIGHT","cache":true,"isTextAd":false})"_s});
  ASSERT_EQ(next.exitCode, 0) << next.err.toStdString();
  EXPECT_EQ(next.out.trimmed(), u"null"_s);
}

// An ad that needs an account, clicked in a sub-window while nobody is signed in: the main window
// comes forward, asks for its sign-in page and keeps the ad; after the sign-in the ad opens there.
TEST_F(MainEngineE2eTest, ASignedOutAdClickInASubWindowOpensSignInAndTheAdAfterIt) {
  QStringList opened;
  AdvertOpUtils::services().openBrowser = [&opened](QUrl url) -> QCoro::Task<> {
    opened << url.toString();
    co_return;
  };
  int signInAsked = 0;
  const auto subscription = VNEventBus::registerSubscription<LoginRequestEvent>(
      u"main-ad-click-test"_s, [&signInAsked](const LoginRequestEvent& event) {
        if (event.loginMode == LoginMode::login) ++signInAsked;
      });
  vn::app::installAccountFeatureServices();
  const auto restore = qScopeGuard([] {
    AccountServices::reset();
    AdvertOpUtils::resetServices();
    VNEventBus::unregisterSubscription(u"main-ad-click-test"_s);
    Global::needHandleAdvInfoBeforeLogin().setValue(QVariant());
  });
  QWidget* main = mainWidget();
  ASSERT_NE(main, nullptr);
  main->hide();
  const QString sub = QString::number(openSubWindow(u"advertising"_s));
  const QString click =
      uR"({"mediaId":1,"positionId":2,"bannerId":3,"advertisementId":4,"userid":"42","landingUrl":"vncc://device?from=ad","target":"_blank","trackUrl":"https://127.0.0.1:18443/ad-track/1?a=1","adType":"VN_UIKIT_STARTUP_POP"})"_s;
  const CtlResult asked = ctl({u"invoke"_s, u"--from"_s, sub, u"0"_s, u"openLoginPage"_s, click});
  ASSERT_EQ(asked.exitCode, 0) << asked.err.toStdString();
  ASSERT_TRUE(waitUntil([] { return Global::needHandleAdvInfoBeforeLogin().value().isValid(); }));
  const AdvertisementInfo kept = Global::needHandleAdvInfoBeforeLogin().value().value<AdvertisementInfo>();
  EXPECT_EQ(kept.advertisementId, 4);
  EXPECT_EQ(kept.landingUrl, u"vncc://device?from=ad"_s);
  EXPECT_TRUE(waitUntil([&] { return main->isVisible() && QApplication::activeWindow() == main; }));
  if (Global::appContextOrNull() != nullptr) {
    EXPECT_TRUE(waitUntil([&] { return signInAsked == 1; }));
  }
  EXPECT_TRUE(opened.isEmpty()) << "nothing opens before the sign-in";

  // The shell's step after a successful sign-in opens the kept ad and forgets it.
  handleAdvAfterLoginSuccess();
  ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
  EXPECT_EQ(opened, QStringList{u"https://127.0.0.1:18443/ad-track/1?a=1&media_id=1&position_id=2&banner_id=3&userid=42"_s});
  EXPECT_FALSE(Global::needHandleAdvInfoBeforeLogin().value().isValid());
}
