// What the web destinations do with the navigation's reload requests, route entries and their
// pages' own bridge events, on a controller that records what it is told.
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <memory>

#include "await_task.h"
#include "base_state.h"
#include "device_grant_widget.h"
#include "navigator_notifier.h"
#include "notification_page.h"
#include "single_point_mgr_model.h"
#include "toolkit_page.h"
#include "toolkit_utils.h"
#include "wait_until.h"
#include "web/web_view_controller.h"
#include "web_pages_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

class RecordingController final : public WebViewController {
 public:
  QStringList loads;
  QStringList scripts;
  int reloads = 0;
  void loadUrl(const QString& url) override { loads << url; }
  void reload() override { ++reloads; }
  QString pageAddress() const override { return u"https://client.test:8443/app.html#/"_s; }

 protected:
  void executeScript(const QString& script) override { scripts << script; }
};

// The pages stay inactive (another destination shows), so they make no web view of their own.
class WebPageEventsTest : public WebPagesTest {
 protected:
  void SetUp() override {
    WebPagesTest::SetUp();
    BaseState::setNavigatorForTest(&navigator);
    ToolkitUtils::setReloadRequested(false);
  }
  void TearDown() override {
    BaseState::setNavigatorForTest(nullptr);
    ToolkitUtils::setReloadRequested(false);
    WebPagesTest::TearDown();
  }
  static QString userOf(const QString& url) { return valueOf(fragmentQuery(url), u"userid"_s); }

  NavigatorNotifier navigator;
  std::shared_ptr<RecordingController> controller = std::make_shared<RecordingController>();
};

TEST_F(WebPageEventsTest, ToolkitLoadUrlReloadsOnceAfterTheSyncAndRebuildsForAnotherUser) {
  ToolkitPage page;
  page.base().setController(controller);
  ToolkitUtils::setReloadRequested(true);
  awaitTask(page.handleToolkitEvent(WebToolkitEvent(WebviewCommonEventType::loadUrl)));
  ASSERT_EQ(controller->loads.size(), 1);
  EXPECT_FALSE(ToolkitUtils::reloadRequested());
  EXPECT_EQ(page.currentUrl(), controller->loads.first());
  // The next request with the same user rebuilds once (the first rebuild for a user), then only loads.
  awaitTask(page.handleToolkitEvent(WebToolkitEvent(WebviewCommonEventType::loadUrl)));
  const QString afterFirst = page.currentUrl();
  awaitTask(page.handleToolkitEvent(WebToolkitEvent(WebviewCommonEventType::loadUrl)));
  ASSERT_EQ(controller->loads.size(), 3);
  EXPECT_EQ(controller->loads.last(), afterFirst);
  EXPECT_EQ(page.currentUrl(), afterFirst);
  // Another user signs in: the address is built again with the new id and token.
  userid = u"77"_s;
  accessToken = jwt() + u"b"_s;
  awaitTask(page.handleToolkitEvent(WebToolkitEvent(WebviewCommonEventType::loadUrl)));
  EXPECT_EQ(userOf(controller->loads.last()), u"77"_s);
  EXPECT_NE(controller->loads.last(), afterFirst);
  // A request with parameters loads them without changing the current address; reload reloads.
  const QString current = page.currentUrl();
  awaitTask(page.handleToolkitEvent(WebToolkitEvent(WebviewCommonEventType::setUrlParams, {}, ToolkitPageUrlParams{u"recommend"_s})));
  EXPECT_TRUE(controller->loads.last().contains(u"&target=recommend&"_s));
  EXPECT_EQ(page.currentUrl(), current);
  awaitTask(page.handleToolkitEvent(WebToolkitEvent(WebviewCommonEventType::reload)));
  EXPECT_EQ(controller->reloads, 1);
}

TEST_F(WebPageEventsTest, ToolkitRouteTargetWaitsForPageLoadedWithoutAController) {
  ToolkitPage page;
  page.handleRouteEntry(QVariantMap{{u"targetName"_s, u"myToolkit"_s}});
  ASSERT_TRUE(vn::test::waitUntil([&] { return page.pendingUrl().has_value(); }, 3000));
  EXPECT_TRUE(page.pendingUrl()->contains(u"&target=myToolkit&"_s));
  EXPECT_TRUE(calls.contains(u"closeAboutPopup"_s));
  page.base().setController(controller);
  page.handleWebChannelEvents(u"pageLoaded"_s, QJsonObject{{u"event"_s, u"pageLoaded"_s}});
  ASSERT_EQ(controller->loads.size(), 1);
  EXPECT_TRUE(controller->loads.first().contains(u"&target=myToolkit&"_s));
  EXPECT_FALSE(page.pendingUrl().has_value());
  // Any other name asks for the recommendations; with a controller it loads at once.
  page.handleRouteEntry(QVariantMap{{u"targetName"_s, u"somethingElse"_s}});
  ASSERT_TRUE(vn::test::waitUntil([&] { return controller->loads.size() == 2; }, 3000));
  EXPECT_TRUE(controller->loads.last().contains(u"&target=recommend&"_s));
}

TEST_F(WebPageEventsTest, MessageCentreReloadsTheSameAddressAndLoadsANewOne) {
  NotificationPage page;
  page.base().setController(controller);
  awaitTask(page._urlHandler());
  ASSERT_EQ(controller->loads.size(), 1);
  awaitTask(page._urlHandler());
  EXPECT_EQ(controller->loads.size(), 1);
  EXPECT_EQ(controller->reloads, 1);
  accessToken = jwt() + u"new"_s;
  awaitTask(page._urlHandler());
  ASSERT_EQ(controller->loads.size(), 2);
  EXPECT_EQ(valueOf(fragmentQuery(controller->loads.last()), u"token"_s), accessToken);
}

TEST_F(WebPageEventsTest, MessageCentreEventsReachTheTopBarTheBlacklistAndTheBrowser) {
  NotificationPage page;
  page.handleWebChannelEvents(u"newsUnreadCountChanged"_s, QJsonObject{{u"event"_s, u"newsUnreadCountChanged"_s}});
  page.handleWebChannelEvents(u"inClientJump"_s, QJsonObject{{u"event"_s, u"inClientJump"_s},
                                                             {u"url"_s, u"vncc://blacklist?tab=device"_s}});
  page.handleWebChannelEvents(u"openUrl"_s, QJsonObject{{u"event"_s, u"openUrl"_s},
                                                        {u"data"_s, QJsonObject{{u"url"_s, u"https://x.test/a"_s}}}});
  page.handleWebChannelEvents(u"openUrl"_s, QJsonObject{{u"event"_s, u"openUrl"_s},
                                                        {u"data"_s, QJsonObject{{u"url"_s, u"vncc://toolkit"_s}}}});
  page.handleWebChannelEvents(u"openUrl"_s, QJsonObject{{u"event"_s, u"openUrl"_s}, {u"data"_s, QJsonObject{}}});
  EXPECT_EQ(calls, (QStringList{u"updateNotificationTotal"_s, u"blacklist:vncc://blacklist?tab=device"_s,
                                u"browser:https://x.test/a"_s, u"jump:vncc://toolkit"_s}));
}

TEST_F(WebPageEventsTest, ASavedGrantRefreshesTheSinglePointStatusAndShowsTheListAgain) {
  SinglePointMgrModel model;
  model.setShowGrantview(true, 1);
  personal = std::nullopt;  // no address: the page makes no web view here
  DeviceGrantWidget grant(false, 1);
  grant.setModel(&model);
  grant.handleWebChannelEvents(u"returnToRemoteList"_s, QJsonObject{{u"event"_s, u"returnToRemoteList"_s}});
  EXPECT_FALSE(model.showGrantview());
  EXPECT_TRUE(calls.isEmpty());
  model.setShowGrantview(true, 1);
  grant.handleWebChannelEvents(u"saveRemoteAccessSuccess"_s, QJsonObject{{u"event"_s, u"saveRemoteAccessSuccess"_s}});
  ASSERT_TRUE(vn::test::waitUntil([&] { return !model.showGrantview(); }, 3000));
  EXPECT_EQ(calls, QStringList{u"singlePoint:cid"_s});
  // In the compact settings closing is the route page's own.
  int closed = 0;
  DeviceGrantWidget compact(true, std::nullopt, [&closed] { ++closed; });
  compact.handleWebChannelEvents(u"returnToRemoteList"_s, QJsonObject{{u"event"_s, u"returnToRemoteList"_s}});
  EXPECT_EQ(closed, 1);
}

}  // namespace
