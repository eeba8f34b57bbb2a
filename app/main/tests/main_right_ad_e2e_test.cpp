// The ad windows as real sub-window engines of the main window. The window beside the home page:
// opened with the fetched ad, kept and closed when the app locks (through the tray's lock hook),
// shown again on unlock, and an ad that arrives while locked waits for the unlock. The pop-up at
// the end of a session and its "do not remind for 7 days".
#include <QtCore/QCborArray>
#include <QtCore/QScopeGuard>

#include "ad/ad_engine.h"
#include "app_main_window_manager.h"
#include "app_window_create_manager.h"
#include "app_window_manager.h"
#include "await_task.h"
#include "engine_ad_data_tool.h"
#include "home_right_ad_manager.h"
#include "main_engine_e2e_fixture.h"
#include "tray_services.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

AdvertisementInfo rightAd(qint64 id) {
  AdvertisementInfo ad;
  ad.advertisementId = id;
  ad.camId = 5;
  ad.mediaUrl = u"images/right-"_s + QString::number(id) + u".png"_s;
  ad.mediaId = 1;
  ad.positionId = 2;
  ad.bannerId = 3;
  ad.trackUrl = u"https://127.0.0.1:18443/ad-track/"_s + QString::number(id);
  ad.target = u"_blank"_s;
  ad.userId = u"300001"_s;
  ad.adType = u"VN_UIKIT_HOMEPAGE_RIGHT"_s;
  return ad;
}

// A window's answer; null while its engine is not connected yet.
QCborValue askWindow(QString method, QString window, QCborMap payload = {}) {
  try {
    return awaitTask(AppWindowManager::share().sendMessageToSub(std::move(method), std::move(window), std::move(payload)));
  } catch (const std::exception&) {
    return QCborValue(QCborValue::Null);
  }
}

// What the open window says it shows; null until it answers.
QCborValue shownBy(const QString& window) { return askWindow(u"GetHomeRightAdWindowInfo"_s, window); }

}  // namespace

TEST_F(MainEngineE2eTest, TheRightAdWindowIsKeptWhileLockedAndShownAgainOnUnlock) {
  HomeRightAdManager& manager = HomeRightAdManager::instance();
  manager.resetForTest();
  const auto restore = qScopeGuard([&manager] {
    HomeRightAdManager::resetServices();
    manager.resetForTest();
  });
  qint64 next = 501;
  HomeRightAdManager::services().getAdInfo = [&next](QString position) -> QCoro::Task<std::optional<AdvertisementInfo>> {
    EXPECT_EQ(position, u"VN_UIKIT_HOMEPAGE_RIGHT"_s);
    co_return rightAd(next);
  };

  awaitTask(manager.getHomePageRightAd());
  std::optional<QString> window = manager.findHomePageRightAdWindow();
  ASSERT_TRUE(window);
  QCborValue shown;
  ASSERT_TRUE(waitUntil([&] { return (shown = shownBy(*window)).isMap(); }, 30000));
  // The window started with the whole ad, not only its window kind.
  EXPECT_EQ(shown.toMap().value(u"advertisementId"_s).toInteger(), 501);
  EXPECT_EQ(shown.toMap().value(u"picUrl"_s).toString(), u"images/right-501.png"_s);
  EXPECT_EQ(shown.toMap().value(u"rootType"_s).toString(), u"homeRightAd"_s);

  // The app locks: the shown ad is kept and its window closes.
  TrayServices::instance().saveAdInfoDisplayed();
  ASSERT_TRUE(waitUntil([&] { return manager.savedModel().has_value() && !manager.findHomePageRightAdWindow(); }, 20000));
  EXPECT_EQ(manager.savedModel()->value(u"advertisementId"_s).toInteger(), 501);

  // An ad that arrives while locked is kept instead of shown.
  next = 502;
  awaitTask(manager.getHomePageRightAd());
  EXPECT_FALSE(manager.findHomePageRightAdWindow());
  ASSERT_TRUE(manager.savedModel());
  EXPECT_EQ(manager.savedModel()->value(u"advertisementId"_s).toInteger(), 502);

  // Unlocked: the kept ad is shown again and forgotten.
  TrayServices::instance().restoreSavedAdInfo();
  ASSERT_TRUE(waitUntil([&] { return manager.findHomePageRightAdWindow().has_value(); }, 20000));
  window = manager.findHomePageRightAdWindow();
  ASSERT_TRUE(waitUntil([&] { return (shown = shownBy(*window)).isMap(); }, 30000));
  EXPECT_EQ(shown.toMap().value(u"advertisementId"_s).toInteger(), 502);
  EXPECT_FALSE(manager.savedModel());
  // With the window still open an unlock opens nothing more.
  EXPECT_FALSE(awaitTask(manager.restoreSavedAdInfo()));

  // A sign-out: the window closes and the position's ad is fetched and shown again.
  next = 503;
  AdverListenMgr::getInstance().sendNotification(false);
  ASSERT_TRUE(waitUntil(
      [&] {
        const std::optional<QString> now = manager.findHomePageRightAdWindow();
        return now && *now != *window && shownBy(*now).toMap().value(u"advertisementId"_s).toInteger() == 503;
      },
      30000))
      << "the ad was not fetched and shown again after the sign-out";

  awaitTask(manager.closeHomePageRightAdWindow());
  ASSERT_TRUE(waitUntil([&] { return !manager.findHomePageRightAdWindow(); }, 20000));
  // Nothing kept: an unlock opens nothing and answers true.
  EXPECT_TRUE(awaitTask(manager.restoreSavedAdInfo()));
  EXPECT_FALSE(manager.findHomePageRightAdWindow());
}

namespace {

// The ad data tool with one end-of-session ad; its deadline is the engine's own.
class EndSessionAdTool final : public AdDataTool {
 public:
  QCoro::Task<std::optional<AdvertisementInfo>> getAdInfo(QString position, bool) override {
    ++fetches;
    AdvertisementInfo ad = rightAd(601);
    ad.adType = position;
    co_return ad;
  }
  QCoro::Task<std::optional<AdvertisementInfo>> getTransAdInfo(QString, bool, bool) override { co_return std::nullopt; }
  QCoro::Task<bool> couldShow(QString position) override {
    const bool may = co_await EngineAdDataTool::share()->couldShow(std::move(position));
    co_return may;
  }
  bool isMiddlePopupPosition(const QString&) const override { return false; }

  int fetches = 0;
};

QString endAdWindow() {
  const QCborMap found = AppWindowCreateManager::share().findSubWindowByCondition({}, u"Advertising"_s);
  const QString id = found.value(u"subWindowId"_s).toString();
  return found.value(u"isCreated"_s).toBool() && id != u"-1"_s ? id : QString();
}

}  // namespace

// A session's end asks the main window for its ad: the pop-up opens with the no-remind bar; closed
// with the box ticked it sets the position's seven-day deadline, and the next session's end opens
// no pop-up and asks for no ad.
TEST_F(MainEngineE2eTest, TheEndOfSessionAdOpensItsPopUpUntilTheUserAsksNotToBeReminded) {
  const auto tool = std::make_shared<EndSessionAdTool>();
  AdDataTool::install(tool);
  const auto restore = qScopeGuard([] { AdDataTool::install(EngineAdDataTool::share()); });
  const QString session = QString::number(openSubWindow(u"advertising"_s));

  ASSERT_EQ(ctl({u"invoke"_s, u"--from"_s, session, u"0"_s, u"ShowEndSessionAd"_s, u"{}"_s}).exitCode, 0);
  ASSERT_TRUE(waitUntil([] { return !endAdWindow().isEmpty(); }, 30000));
  const QString popup = endAdWindow();
  // The page the user sees, in the default language.
  QStringList seen;
  ASSERT_TRUE(waitUntil([&] {
    const QCborArray texts = askWindow(u"testSeamTexts"_s, popup).toArray();
    seen.clear();
    for (const QCborValue& text : texts) seen << text.toMap().value(u"text"_s).toString();
    return seen.contains(u"7天不再提醒"_s) && seen.contains(u"关闭广告"_s);
  }, 30000)) << seen.join(u" | "_s).toStdString();

  EXPECT_TRUE(askWindow(u"testSeamAdWindowClose"_s, popup, QCborMap{{u"tick"_s, true}}).toBool());
  ASSERT_TRUE(waitUntil([] { return endAdWindow().isEmpty(); }, 20000)) << "the pop-up closes";
  ASSERT_TRUE(waitUntil([] {
    return !awaitTask(EngineAdDataTool::share()->couldShow(u"VN_UIKIT_REMOTE_END"_s));
  })) << "the deadline reached the main window";
  EXPECT_EQ(tool->fetches, 1);

  ASSERT_EQ(ctl({u"invoke"_s, u"--from"_s, session, u"0"_s, u"ShowEndSessionAd"_s, u"{}"_s}).exitCode, 0);
  waitUntil([] { return false; }, 1500);
  EXPECT_TRUE(endAdWindow().isEmpty());
  EXPECT_EQ(tool->fetches, 1) << "no ad is asked for while the deadline runs";
}

// A window under the ad window's key code that does not answer with its ad (another kind of
// window here) is left open at the lock, and nothing is kept.
TEST_F(MainEngineE2eTest, AnAdWindowThatDoesNotAnswerWithItsAdIsLeftOpenAtTheLock) {
  HomeRightAdManager& manager = HomeRightAdManager::instance();
  manager.resetForTest();
  const auto restore = qScopeGuard([&manager] { manager.resetForTest(); });
  const QString other = QString::number(openSubWindow(u"unknown"_s));
  AppMainWindowManager::share().addOrUpdateMainWindowData(
      QCborMap{{u"keyCode"_s, u"homeRightAd"_s}, {u"windowId"_s, other}, {u"rootType"_s, u"homeRightAd"_s}});
  ASSERT_EQ(manager.findHomePageRightAdWindow(), std::optional<QString>(other));
  EXPECT_FALSE(awaitTask(manager.saveAdInfoDisplayed()));
  EXPECT_FALSE(manager.savedModel());
  EXPECT_EQ(manager.findHomePageRightAdWindow(), std::optional<QString>(other)) << "the window stays open";
  // Unlocked with that window still open: nothing to show, and the answer says so.
  EXPECT_FALSE(awaitTask(manager.restoreSavedAdInfo()));
}
