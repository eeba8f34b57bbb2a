/*
 * Checks which open windows hear of a connectivity change or a service update, judged by the key
 * codes in the registry. Both notification tests fill the registry as the main window, list the
 * same ids as open on the fake host, trigger the notice and compare the recorded calls as text, in
 * order. A separate test pins the text forms of the status enums.
 */
#include "await_task.h"
#include "network_status_dispatch.h"
#include "notify_sub_windows_update_service.h"
#include "status_enums.h"
#include "window_test_fixture.h"

using namespace Qt::Literals::StringLiterals;

TEST_F(WindowMessagingTest, ConnectivityChangesGoToSessionWindowsOnly) {
  becomeMainWindow();
  AppMainWindowManager& registry = AppMainWindowManager::share();
  // Window 3 gets two session keys and still receives one message per change. Window 5 counts as a
  // session too, although its pluginType is 3.
  registry.addOrUpdateMainWindowData(
      cborMap(u"keyCode"_s, u"remoteScreen?remoteId=A&pluginType=0"_s, u"windowId"_s, u"3"_s));
  registry.addOrUpdateMainWindowData(
      cborMap(u"keyCode"_s, u"remoteScreen?remoteId=A&pluginType=3&instanceId=file"_s,
              u"windowId"_s, u"3"_s));
  registry.addOrUpdateMainWindowData(
      cborMap(u"keyCode"_s, u"remoteScreen?remoteId=B&pluginType=3"_s, u"windowId"_s, u"5"_s));
  // This key begins with the letters of remoteScreen but goes on without a question mark, and
  // window 6 hears nothing: a bare prefix match would be too wide.
  registry.addOrUpdateMainWindowData(cborMap(u"keyCode"_s, u"remoteScreenish"_s, u"windowId"_s, u"6"_s));
  registry.addOrUpdateMainWindowData(cborMap(u"keyCode"_s, u"badge"_s, u"windowId"_s, u"7"_s));
  host.openIds = {3, 5, 6, 7};

  NetworkStatusDispatch dispatch;
  // The repeated wifi sends nothing, so three reports give two rounds of messages. bresult carries
  // the previous kind: none at the first report, wifi at the change to ethernet.
  for (const QString& kind : {u"wifi"_s, u"wifi"_s, u"ethernet"_s}) dispatch.onConnectivity(kind);
  QStringList seen;
  for (const auto& call : host.calls) {
    EXPECT_EQ(call.method, u"AppWindowNotifyNetWorkChanged"_s);
    seen.append(QString::number(call.target) + u':' + vn::toolkit::cborToJsonText(call.arguments));
  }
  EXPECT_EQ(seen, (QStringList{uR"(3:{"result":"wifi","bresult":"none"})"_s,
                               uR"(5:{"result":"wifi","bresult":"none"})"_s,
                               uR"(3:{"result":"ethernet","bresult":"wifi"})"_s,
                               uR"(5:{"result":"ethernet","bresult":"wifi"})"_s}));
  dispatch.start();  // a restart forgets the last kind
  EXPECT_EQ(dispatch.lastKind(), u"none"_s);
  dispatch.stop();
}

TEST_F(WindowMessagingTest, AServiceUpdateReachesRemoteDesktopWindowsOnly) {
  becomeMainWindow();
  AppMainWindowManager& registry = AppMainWindowManager::share();
  const std::pair<const char16_t*, const char16_t*> entries[] = {
      {u"remoteScreen?remoteId=A&pluginType=0", u"3"},
      {u"remoteScreen?remoteId=A&pluginType=0&instanceId=2", u"3"},  // one message per window
      {u"remoteScreen?remoteId=B&pluginType=3", u"5"},                // file transfer
      {u"remoteScreen?remoteId=C", u"6"},                             // no feature type
      {u"remoteScreen?remoteId=D&pluginType=x", u"8"},                // not a number: desktop
      {u"badge?pluginType=0", u"7"},
  };
  for (const auto& [keyCode, id] : entries) {
    registry.addOrUpdateMainWindowData(cborMap(u"keyCode"_s, QString::fromUtf16(keyCode), u"windowId"_s, QString::fromUtf16(id)));
  }
  // Each registered id is open, so a window that stays silent was left out because of its key code
  // and not because it was closed. That leaves 3 and 8.
  host.openIds = {3, 5, 6, 7, 8};
  vn::test::awaitTask(NotifySubWindowsUpdateService::notifyUpdateService());
  QStringList seen;
  for (const auto& call : host.calls) {
    seen.append(QString::number(call.target) + u':' + call.method + u':' + vn::toolkit::cborToJsonText(call.arguments));
  }
  EXPECT_EQ(seen, (QStringList{u"3:AppWindowNotifyUpdateServiceSub:{}"_s, u"8:AppWindowNotifyUpdateServiceSub:{}"_s}));
}

TEST(WindowStatusEnumsTest, TextFormsNameEnumAndMember) {
  EXPECT_EQ(toString(NetworkHealth::offline), u"NetworkHealth.offline"_s);
  EXPECT_EQ(toString(NetworkStatus::checking), u"NetworkStatus.checking"_s);
  EXPECT_EQ(toString(ReconnectResult::verifyFailed), u"ReconnectResult.verifyFailed"_s);
  EXPECT_EQ(toString(ManualRefreshResult::rateLimited), u"ManualRefreshResult.rateLimited"_s);
}
