#include "window_identity.h"
#include "app_main_window_manager.h"
#include "app_window_remote_model.h"
#include "locale_settings_controller.h"
#include "remote_screen_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

const QString kDesktopR = u"remoteScreen?remoteId=R&pluginType=0"_s;

SessionHost hostNamed(const QString& remoteId) {
  return SessionHost::toClassOfMap(std::nullopt, QCborMap{{u"remoteId"_s, remoteId},
                                                          {u"info"_s, QCborMap{{u"name"_s, remoteId}}}});
}

class RemoteCreateManagerTest : public RemoteScreenTest {
 protected:
  void SetUp() override {
    RemoteScreenTest::SetUp();
    WindowIdentity::share().clear();
    becomeMainWindow();
    LocaleSettingsController::instance().setCurrentLocale(vn::l10n::Locale(u"en"));
  }
  void open(const QString& remoteId, PluginType type, RemoteCreateOptions options = {}) {
    options.vnHost = hostNamed(remoteId);
    awaitTask(UBRemoteCreateManager::share().createSubWindow(u"L"_s, QSizeF(1000, 640), type,
                                                             remoteId, QString(), options));
  }
  // A tabbed desktop window of `remoteId` already open as window `id`.
  void registerOpenWindow(const QString& keyCode, const QString& id, bool single = false) {
    auto model = std::make_shared<AppWindowRemoteModel>();
    model->keyCode = keyCode;
    model->rootType = u"remote"_s;
    model->windowId = id;
    model->subWindowIsMore = single;
    AppMainWindowManager::share().putModel(model);
    host.openIds.append(id.toLongLong());
  }
};

}  // namespace

TEST_F(RemoteCreateManagerTest, NewDesktopWindowThenPreCreatedWindowTakenOverByTheNextSession) {
  open(u"R"_s, PluginType::desktop);
  ASSERT_EQ(host.created.size(), 1);
  const QJsonObject start = startDataOf(0);
  const QStringList keys = start.keys();  // sorted by QJsonObject: check the order on the text
  const QString text = host.created.first();
  const QStringList ordered = {u"\"subWindowIsMore\""_s, u"\"rootType\""_s, u"\"keyCode\""_s,
                               u"\"windowId\""_s, u"\"subHost\""_s, u"\"pluginTypeInx\""_s,
                               u"\"fastCode\""_s, u"\"visitCode\""_s, u"\"controlUserName\""_s,
                               u"\"controlUserPwd\""_s, u"\"signalIsHighLight\""_s,
                               u"\"localFastcode\""_s, u"\"title\""_s, u"\"extraData\""_s,
                               u"\"seamlessPath\""_s, u"\"isFirstSeamless\""_s,
                               u"\"windowContextFullTitleBar\""_s, u"\"precreate\""_s,
                               u"\"currentLocale\""_s, u"\"themeMode\""_s};
  qsizetype last = -1;
  for (const QString& key : ordered) {
    const qsizetype at = text.indexOf(key);
    EXPECT_GT(at, last) << key.toStdString();
    last = at;
  }
  EXPECT_EQ(start.value(u"keyCode"_s).toString(), kDesktopR);
  EXPECT_EQ(start.value(u"precreate"_s).toBool(), false);
  EXPECT_FALSE(start.contains(u"windowCollectionBehavior"_s));
  EXPECT_EQ(AppMainWindowManager::share().entry(kDesktopR)->windowId, u"1"_s);

  clock->advance(1499);
  EXPECT_EQ(host.created.size(), 1);
  clock->advance(1);
  ASSERT_EQ(host.created.size(), 2);
  EXPECT_TRUE(startDataOf(1).value(u"precreate"_s).toBool());
  EXPECT_EQ(startDataOf(1).value(u"clientIdx"_s).toInt(), 3);
  EXPECT_FALSE(host.operationNames(2).contains(u"show"_s));
  EXPECT_TRUE(log.contains(u"[app_window_create_manager_remote][createSubWindow] created windowId 2, current keycode preCreateWindow"_s));

  open(u"S"_s, PluginType::file);
  EXPECT_EQ(host.created.size(), 2);
  EXPECT_TRUE(log.contains(u"[app_window_create_manager_remote][createSubWindow] use pre windowId 2,current keycode remoteScreen?remoteId=S&pluginType=3"_s));
  const auto starts = callsNamed(u"pre_create_update_and_start"_s);
  ASSERT_EQ(starts.size(), 1);
  EXPECT_EQ(starts.first().target, 2);
  const QJsonObject args = QJsonDocument::fromJson(
      starts.first().arguments.toMap().value(u"args"_s).toString().toUtf8()).object();
  EXPECT_TRUE(args.value(u"windowCollectionBehavior"_s).toBool());
  EXPECT_TRUE(args.contains(u"themeMode"_s));
  EXPECT_EQ(AppMainWindowManager::share().entry(u"preCreateWindow"_s), nullptr);
  EXPECT_EQ(AppMainWindowManager::share().entry(u"remoteScreen?remoteId=S&pluginType=3"_s)->windowId, u"2"_s);

  clock->advance(1500);
  EXPECT_EQ(host.created.size(), 3);  // a new hidden window after the take-over
}

TEST_F(RemoteCreateManagerTest, TwoPreCreationsInOneTurnLeaveOneHiddenWindow) {
  host.createDelayMs = 50;
  UBRemoteCreateManager& manager = UBRemoteCreateManager::share();
  auto timerTask = manager.preCreateDesktopSubWindow();
  auto signInTask = manager.preCreateDesktopSubWindow();
  clock->advance(50);
  awaitTask(std::move(timerTask));
  awaitTask(std::move(signInTask));
  EXPECT_EQ(host.created.size(), 1);
  EXPECT_TRUE(log.contains(u"[app_window_create_manager_remote] [createSubWindow] cancel the creation of the pre window as it exists"_s));
  awaitTask(manager.preCreateDesktopSubWindow());  // once registered, the registry answers
  EXPECT_EQ(host.created.size(), 1);
}

TEST_F(RemoteCreateManagerTest, OpenDesktopWindowOfTheHostServesRemoteViewing) {
  registerOpenWindow(kDesktopR, u"5"_s);
  open(u"R"_s, PluginType::desktopWatch);
  EXPECT_TRUE(host.created.isEmpty());
  const auto tabs = callsNamed(u"addTab"_s);
  ASSERT_EQ(tabs.size(), 1);
  EXPECT_EQ(tabs.first().target, 5);
  EXPECT_EQ(tabs.first().arguments.toMap(), cborMap(u"keyCode"_s, kDesktopR));
  EXPECT_TRUE(host.operationNames(5).contains(u"outDock"_s));
  clock->advance(3000);
  EXPECT_TRUE(host.created.isEmpty());  // no pre-creation either
}

TEST_F(RemoteCreateManagerTest, SecondHostBecomesATabButSingleWindowFeaturesNever) {
  registerOpenWindow(kDesktopR, u"5"_s);
  open(u"S"_s, PluginType::desktop);
  EXPECT_TRUE(host.created.isEmpty());
  EXPECT_TRUE(log.contains(u"[app_window_create_manager_remote][createSubWindow] add to window 5, current keycode remoteScreen?remoteId=S&pluginType=0"_s));
  const auto tabs = callsNamed(u"addTab"_s);
  ASSERT_EQ(tabs.size(), 1);
  EXPECT_EQ(tabs.first().arguments.toMap().value(u"windowId"_s).toString(), u"5"_s);
  EXPECT_EQ(AppMainWindowManager::share().entry(u"remoteScreen?remoteId=S&pluginType=0"_s)->windowId, u"5"_s);

  for (PluginType type : {PluginType::file, PluginType::camera, PluginType::cmd, PluginType::ssh}) {
    open(u"T"_s, type);
  }
  EXPECT_EQ(callsNamed(u"addTab"_s).size(), 1);
  EXPECT_EQ(host.created.size(), 4);
}

TEST_F(RemoteCreateManagerTest, RdpBesideAStartedSeamlessApplicationIsRefusedWithATip) {
  registerOpenWindow(kDesktopR, u"5"_s, true);
  services->startedSeamless = {u"R"_s};
  open(u"R"_s, PluginType::rdp);
  EXPECT_EQ(services->tips, QStringList{u"Tarvel Remote Control|Doruv Ezovudi and RDP cannot be enabled simultaneously"_s});
  EXPECT_TRUE(host.created.isEmpty());
  EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(RemoteCreateManagerTest, SeamlessMarkMakesAPlainRepeatDoNothing) {
  registerOpenWindow(kDesktopR, u"5"_s);
  services->seamlessMark = true;
  open(u"R"_s, PluginType::desktop);
  EXPECT_TRUE(host.calls.isEmpty());
  EXPECT_TRUE(host.operations.isEmpty());
  EXPECT_TRUE(host.created.isEmpty());
}

TEST_F(RemoteCreateManagerTest, ConditionReadsOnlySessionKeyCodesOfTheSameHost) {
  const UBRemoteCreateManager& manager = UBRemoteCreateManager::share();
  struct Row { QString keyCode; std::optional<QString> seamless; QString remoteId; bool checkDesktop; std::optional<PluginType> type; bool expected; };
  services->startedSeamless = {u"R"_s};
  const QList<Row> rows = {
      {QString(), {}, u"R"_s, true, {}, false},
      {u"preCreateWindow"_s, {}, u"R"_s, true, {}, false},
      {kDesktopR, {}, QString(), true, {}, false},
      {kDesktopR, {}, u"S"_s, true, {}, false},
      {kDesktopR, {}, u"R"_s, true, {}, true},
      {kDesktopR, {}, u"R"_s, false, {}, false},
      {u"remoteScreen?remoteId=R&pluginType=13"_s, {}, u"R"_s, true, {}, true},
      {u"remoteScreen?remoteId=R&pluginType=3"_s, {}, u"R"_s, true, {}, false},
      {u"remoteScreen?remoteId=R&pluginType=6"_s, u"app"_s, u"R"_s, false, {}, true},
      {u"remoteScreen?remoteId=R&pluginType=3"_s, {}, u"R"_s, false, PluginType::rdp, true},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(manager._findExistDesktopWindowCondition(row.keyCode, row.seamless, row.remoteId,
                                                       row.checkDesktop, row.type),
              row.expected)
        << row.keyCode.toStdString() << " " << row.remoteId.toStdString();
  }
}

TEST_F(RemoteCreateManagerTest, RegistryMapShowsSessionSecretsOnlyToSessionWindows) {
  auto session = std::make_shared<AppWindowRemoteModel>();
  session->keyCode = kDesktopR;
  session->rootType = u"remote"_s;
  session->windowId = u"5"_s;
  session->visitCode = u"code"_s;
  session->controlUserName = u"admin"_s;
  session->controlUserPwd = u"secret"_s;
  AppMainWindowManager::share().putModel(session);
  AppMainWindowManager::share().addOrUpdateMainWindowData(
      cborMap(u"keyCode"_s, u"badgeChat_1"_s, u"rootType"_s, u"badgeChat"_s, u"windowId"_s, u"7"_s));
  // As the hub reports the windows it started.
  WindowIdentity::share().assign(5, u"remote"_s);
  WindowIdentity::share().assign(7, u"badgeChat"_s);

  const QCborMap fromNotice =
      awaitTask(host.receiver(u"getMainWindowMap"_s, QCborMap(), 7)).toMap().value(kDesktopR).toMap();
  EXPECT_FALSE(fromNotice.contains(u"visitCode"_s));
  EXPECT_FALSE(fromNotice.contains(u"controlUserName"_s));
  EXPECT_FALSE(fromNotice.contains(u"controlUserPwd"_s));
  EXPECT_EQ(fromNotice.value(u"windowId"_s).toString(), u"5"_s);
  const QCborMap fromUnknown =
      awaitTask(host.receiver(u"getMainWindowMap"_s, QCborMap(), 42)).toMap().value(kDesktopR).toMap();
  EXPECT_FALSE(fromUnknown.contains(u"controlUserPwd"_s));

  const QCborMap fromSession =
      awaitTask(host.receiver(u"getMainWindowMap"_s, QCborMap(), 5)).toMap().value(kDesktopR).toMap();
  EXPECT_EQ(fromSession.value(u"controlUserPwd"_s).toString(), u"secret"_s);
  const QCborMap own = awaitTask(AppWindowManager::share().sendMessageToMain(u"getMainWindowMap"_s))
                           .toMap().value(kDesktopR).toMap();
  EXPECT_EQ(own.value(u"visitCode"_s).toString(), u"code"_s);
  EXPECT_FALSE(log.contains(u"secret"_s));
}

TEST_F(RemoteCreateManagerTest, SeamlessRequestBesideRemoteViewingShowsItsTipOnly) {
  registerOpenWindow(u"remoteScreen?remoteId=R&pluginType=1"_s, u"5"_s);
  RemoteCreateOptions options;
  options.seamlessPath = u"C:/app.exe"_s;
  open(u"R"_s, PluginType::desktop, options);
  EXPECT_EQ(services->tips, QStringList{u"Doruv Ezovudi|Remote viewing active on this device, end it before starting Doruv Ezovudi"_s});
  EXPECT_TRUE(callsNamed(u"taskStartSeamlessMode"_s).isEmpty());
  EXPECT_EQ(callsNamed(u"addTab"_s).size(), 1);  // the viewing window is still brought forward

  registerOpenWindow(u"remoteScreen?remoteId=S&pluginType=0"_s, u"6"_s);
  open(u"S"_s, PluginType::desktop, options);
  const auto starts = callsNamed(u"taskStartSeamlessMode"_s);
  ASSERT_EQ(starts.size(), 1);
  EXPECT_EQ(starts.first().target, 6);
  EXPECT_EQ(starts.first().arguments.toMap().value(u"innerMap"_s).toMap().value(u"seamless_path"_s).toString(),
            u"C:/app.exe"_s);
  EXPECT_TRUE(host.created.isEmpty());
}

// The registry may still hold a window whose engine has just ended (killed) when the host is
// opened again: the request neither brings that window forward nor adds a tab to it, the window
// leaves the registry, the user hears which session ended, and the host opens in a new window.
TEST_F(RemoteCreateManagerTest, AWindowWhoseEngineEndedServesNoRequest) {
  registerOpenWindow(kDesktopR, u"5"_s);
  registerOpenWindow(u"remoteScreen?remoteId=T&pluginType=0"_s, u"5"_s);
  host.openIds.removeAll(5);  // killed; its end not reported yet
  open(u"R"_s, PluginType::desktop);
  EXPECT_TRUE(callsNamed(u"addTab"_s).isEmpty());
  EXPECT_FALSE(host.operationNames(5).contains(u"outDock"_s));
  ASSERT_EQ(host.created.size(), 1);
  EXPECT_EQ(AppMainWindowManager::share().entry(kDesktopR)->windowId, QString::number(host.openIds.last()));
  EXPECT_EQ(AppMainWindowManager::share().entry(u"remoteScreen?remoteId=T&pluginType=0"_s), nullptr);
  ASSERT_EQ(services->toasts.size(), 1);
  EXPECT_TRUE(services->toasts.first().contains(u"R, T"_s)) << services->toasts.first().toStdString();
  EXPECT_TRUE(services->toasts.first().contains(u"ended unexpectedly"_s)) << services->toasts.first().toStdString();
  // Another host now becomes a tab of the new window, not of the ended one.
  open(u"S"_s, PluginType::desktop);
  const auto tabs = callsNamed(u"addTab"_s);
  ASSERT_EQ(tabs.size(), 1);
  EXPECT_EQ(tabs.first().target, host.openIds.first());
  EXPECT_EQ(services->toasts.size(), 1);
}

// A session window that cannot be started is no silent end of the user's request.
TEST_F(RemoteCreateManagerTest, ASessionWindowThatCannotStartIsToldToTheUser) {
  host.failCreate = true;
  open(u"R"_s, PluginType::desktop);
  EXPECT_EQ(AppMainWindowManager::share().entry(kDesktopR), nullptr);
  ASSERT_EQ(services->toasts.size(), 1);
  EXPECT_EQ(services->toasts.first(), u"Could not open the session window for R. Try again."_s);
  // A hidden window made ahead of need fails unseen.
  UBRemoteCreateManager::share().reset();
  awaitTask(UBRemoteCreateManager::share().preCreateDesktopSubWindow());
  EXPECT_EQ(services->toasts.size(), 1);
}
