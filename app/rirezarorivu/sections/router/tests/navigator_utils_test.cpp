#include <QtCore/QVariantMap>

#include "app_window_manager.h"
#include "fake_multi_window.h"
#include "recording_logger.h"
#include "router_fixture.h"
#include "setup_anchor.h"
#include "vn_logger.h"
#include "web_page_events.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class NavigatorUtilsTest : public RouterFixture {
 protected:
  void SetUp() override {
    RouterFixture::SetUp();
    VnLogger::setImpl(&log);
    makeChildDelegate();
    NavigatorNotifier::changeTab(context.get(), DestinationHandlerType::hardware);
    for (const char* route : {"/device", "/home", "/appSetup", "/toolkit", "/pcMessageCenter", "/tarvelMCP"}) {
      const QString name = QString::fromLatin1(route);
      PexaRouterDelegate::registerInRouteCallback(name, context.get(),
                                                  [this, name](const PexaNavigatorKeyPtr&, const QVariant& arguments) {
                                                    shownArguments.insert(name, arguments);
                                                  });
    }
    VNEventBus::registerSubscription<WebToolkitEvent>(u"test"_s, [this](const WebToolkitEvent&) { ++toolkitLoads; });
    VNEventBus::registerSubscription<WebMcpEvent>(u"test"_s, [this](const WebMcpEvent&) { ++mcpLoads; });
  }
  void TearDown() override {
    AppWindowManager::share().resetForTest();
    vn::toolkit::MultiWindow::setInstance(nullptr);
    VnLogger::setImpl(nullptr);
    RouterFixture::TearDown();
  }

  void jump(const QString& url) {
    QWidget* where = context.get();
    vn::test::awaitTask(NavigatorUtils::handleRouteJump(url, where));
    drainBus();
  }

  vn::test::RecordingLogger log;
  QHash<QString, QVariant> shownArguments;
  int toolkitLoads = 0;
  int mcpLoads = 0;
};

TEST_F(NavigatorUtilsTest, WhichUrlsTheAppFollows) {
  const QList<std::pair<QString, bool>> rows = {
      {u""_s, false},
      {u"vncc://goto_home"_s, true},
      {u"vornic://goto_settings"_s, true},
      {u"https://x/y"_s, false},
      {u"https://m.example/vncc-mobile-web/blacklist.html?tab=ip"_s, true},
      {u"ftp://h/vncc-mobile-web/blacklist.html"_s, true},
      {u"http://[::1"_s, false},
  };
  for (const auto& [url, expected] : rows) EXPECT_EQ(NavigatorUtils::canHandleUrl(url), expected) << qPrintable(url);
}

TEST_F(NavigatorUtilsTest, AppUrlsOpenTheirDestinations) {
  struct Row {
    QString url;
    DestinationHandlerType destination;
    QString route;
  };
  const QList<Row> rows = {
      {u"vncc://device?x=1"_s, DestinationHandlerType::device, u"/device"_s},
      {u"vornic://goto_home"_s, DestinationHandlerType::home, u"/home"_s},
      {u"vncc://goto_settings"_s, DestinationHandlerType::setup, u"/appSetup"_s},
      {u"vncc://hardware"_s, DestinationHandlerType::hardware, u"/hardware"_s},
      {u"vncc://goto_message_center?remoteid=5&action=goto_device_list"_s, DestinationHandlerType::device,
       u"/device"_s},
      {u"vncc://goto_message_center?action=goto_device_list"_s, DestinationHandlerType::message,
       u"/pcMessageCenter"_s},
      {u"vncc://mcp"_s, DestinationHandlerType::tarvelMCP, u"/tarvelMCP"_s},
  };
  for (const Row& row : rows) {
    NavigatorNotifier::changeTab(context.get(), DestinationHandlerType::benefit);
    jump(row.url);
    EXPECT_EQ(notifier().handlerType(), row.destination) << qPrintable(row.url);
    EXPECT_EQ(currentRoute(), row.route) << qPrintable(row.url);
  }
  EXPECT_EQ(shownArguments.value(u"/device"_s).toMap().value(u"remoteid"_s), u"5"_s)
      << "the query goes on as the page's arguments";
  EXPECT_EQ(mcpLoads, 1);
}

TEST_F(NavigatorUtilsTest, TheToolkitGetsItsTargetNameAndReloads) {
  jump(u"vncc://goto_tools_web"_s);
  EXPECT_EQ(currentRoute(), u"/toolkit"_s);
  EXPECT_EQ(shownArguments.value(u"/toolkit"_s).toMap().value(u"targetName"_s), u"recommend"_s);
  EXPECT_EQ(toolkitLoads, 1);
  NavigatorNotifier::changeTab(context.get(), DestinationHandlerType::home);
  jump(u"vornic://goto_tools_web?target=remote%20tools"_s);
  EXPECT_EQ(shownArguments.value(u"/toolkit"_s).toMap().value(u"targetName"_s), u"remote tools"_s);
  EXPECT_EQ(toolkitLoads, 2);
}

TEST_F(NavigatorUtilsTest, OtherAddressesAreLoggedAndDropped) {
  jump(u"https://x/y"_s);
  // Malformed or unknown app addresses are dropped without a word.
  for (const QString& text : {u"vncc://no_such_place"_s, u"vncc://vornlight"_s, u"vncc://"_s, u"vncc:"_s,
                              u"http://[::1"_s, u"%zz://\u0000"_s, u""_s}) {
    jump(text);
  }
  EXPECT_EQ(notifier().handlerType(), DestinationHandlerType::hardware);
  EXPECT_EQ(log.matching(u"cannot open in app"_s),
            QStringList{u"info:[navigator_utils] [handleRouteJump] cannot open in app, because originalUri.scheme is "
                        u"not expected, and _isBlacklistUri is false"_s});
  // The main window without a context cannot jump.
  vn::test::awaitTask(NavigatorUtils::handleRouteJump(u"vncc://goto_home"_s));
  EXPECT_EQ(notifier().handlerType(), DestinationHandlerType::hardware);
  EXPECT_TRUE(log.contains(u"context is null, cannot proceed with main window jump"_s));
}

TEST_F(NavigatorUtilsTest, TheBlacklistOpensTheAccessRestrictionAndTheDialogAtItsTab) {
  QStringList dialogs;
  NavigatorUtils::services().showBlacklistDialog = [&](QWidget*, const QString& tab) { dialogs << tab; };
  jump(u"https://m.example/vncc-mobile-web/blacklist.html?tab=ip"_s);
  jump(u"vornic://goto_blacklist"_s);
  EXPECT_EQ(dialogs, (QStringList{u"ip"_s, u""_s}));
  EXPECT_EQ(currentRoute(), u"/appSetup"_s);
  const SetupAnchor anchor = shownArguments.value(u"/appSetup"_s).value<SetupAnchor>();
  EXPECT_EQ(anchor, (SetupAnchor{SetupNavigationHandlerType::safe, SetupAnchorNames::locakAccessRestriction}));
}

TEST_F(NavigatorUtilsTest, ASubWindowHandsTheUrlToTheMainWindowAndLeavesItsOwnNavigationAlone) {
  FakeMultiWindow host;
  vn::toolkit::MultiWindow::setInstance(&host);
  AppWindowManager::share().markSubWindow();
  const QString url = u"vncc://goto_message_center?remoteid=5&action=goto_device_list"_s;
  vn::test::awaitTask(NavigatorUtils::handleRouteJump(url, nullptr, 0));
  ASSERT_EQ(host.calls.size(), 2);
  EXPECT_EQ(host.calls[0].target, 0);
  EXPECT_EQ(host.calls[0].method, u"mainWindowShow"_s);
  EXPECT_EQ(host.calls[1].method, u"handleUrlRoute"_s);
  const QCborMap request = host.calls[1].arguments.toMap();
  EXPECT_EQ(request.value(u"url"_s).toString(), url);
  EXPECT_EQ(request.value(u"targetSelf"_s).toInteger(), 0);
  EXPECT_EQ(request.value(u"rootType"_s).toString(), u"badgeMessageNotify"_s);
  EXPECT_EQ(request.value(u"keyCode"_s).toString(), u"NotifyMessage"_s);
  EXPECT_EQ(request.value(u"windowId"_s).toString(), u"-1"_s);
  EXPECT_EQ(notifier().handlerType(), DestinationHandlerType::hardware);

  // A main window that cannot be reached: logged, nothing thrown.
  host.calls.clear();
  vn::toolkit::MultiWindow::setInstance(nullptr);
  EXPECT_NO_THROW(vn::test::awaitTask(NavigatorUtils::handleRouteJump(url)));
  EXPECT_TRUE(log.contains(u"[navigator_utils] [handleRouteJump] error: "_s));
}

}  // namespace
