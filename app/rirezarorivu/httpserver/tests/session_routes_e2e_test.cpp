// The session routes through the router and every registered controller, against the back-end
// stand-in's hosts and the real host manager, with no session window open: what each route checks
// before anything reaches a session window, in the order it checks it.

#include <QtCore/QCborValue>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "app_controllers.h"
#include "app_main_window_manager.h"
#include "app_window_base_model.h"
#include "bridge_plugin_helper.h"
#include "host_standin_fixture.h"
#include "http_router.h"
#include "qstring_print.h"
#include "session_data.h"
#include "task_registry.h"
#include "vn_host.h"
#include "vn_host_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class SessionRoutesE2eTest : public host_test::HostStandinTest {
 protected:
  void SetUp() override {
    HostStandinTest::SetUp();
    for (const std::shared_ptr<BaseController>& controller : appControllers()) router.use(*controller);
  }
  void TearDown() override {
    VNHostMgr::share().clearData();
    TaskRegistry::_instance().resetForTest();
    HostStandinTest::TearDown();
  }

  HttpResult run(const QString& method, const QString& path, const QJsonObject& params,
                 std::optional<int> timeout = std::nullopt) {
    HttpRequestTask task;
    task.timeout = timeout;
    task.taskId = u"t-"_s + QString::number(++requests);
    task.method = method;
    task.path = path;
    if (method == u"GET"_s) {
      for (auto it = params.begin(); it != params.end(); ++it) task.queryParameters.insert(it.key(), it.value().toString());
    } else {
      task.body = QString::fromUtf8(QJsonDocument(params).toJson(QJsonDocument::Compact));
    }
    return vn::test::awaitTask(router.handle(task), std::chrono::seconds(30));
  }
  HttpResult post(const QString& path, const QJsonObject& body) { return run(u"POST"_s, path, body); }
  HttpResult get(const QString& path, const QJsonObject& query) { return run(u"GET"_s, path, query); }
  static QJsonObject body(const HttpResult& result) { return result.body.toObject(); }
  static void expectAnswer(const HttpResult& result, int status, int code, const QString& message) {
    EXPECT_EQ(result.statusCode, status) << message.toStdString();
    EXPECT_EQ(body(result).value(u"code"_s).toInt(), code) << message.toStdString();
    EXPECT_EQ(body(result).value(u"message"_s).toString(), message);
  }
  // Generated hosts alternate: the first online, the second offline.
  QStringList cachedHosts() {
    generate(2);
    const HttpResult answer = get(u"/api/v1/device/list"_s, {});
    QStringList ids;
    for (const QJsonValue& host : body(answer).value(u"data"_s).toObject().value(u"remotes"_s).toArray()) {
      ids << host.toObject().value(u"remote_id"_s).toVariant().toString();
    }
    return ids;
  }
  static QString desktopSession(const QString& id) { return u"r="_s + id + u";p=desktop;t=desktop;h=remoteId;"_s; }

  HttpRouter router;
  int requests = 0;
};

}  // namespace

TEST_F(SessionRoutesE2eTest, DesktopRoutesCheckHostSessionAndBodyInOrder) {
  const QStringList ids = cachedHosts();
  ASSERT_EQ(ids.size(), 2);
  expectAnswer(post(u"/api/v1/control/desktop/open"_s, {}), 200, 101, u"Invalid params: remote_id required"_s);
  expectAnswer(post(u"/api/v1/control/desktop/open"_s, {{u"remote_id"_s, ids.at(1)}}), 200, 103, u"host is offline"_s);
  expectAnswer(post(u"/api/v1/control/desktop/close"_s, {{u"remote_id"_s, u"nope"_s}}), 200, 102, u"host not found"_s);
  // No desktop window to close: its report never comes, and the request's own wait ends it.
  expectAnswer(run(u"POST"_s, u"/api/v1/control/desktop/close"_s, {{u"remote_id"_s, ids.at(0)}}, 1), 504, 504,
               u"close desktop failed, time out"_s);

  const QString click = u"/api/v1/control/desktop/click_mouse"_s;
  expectAnswer(post(click, {}), 200, 110, u"Invalid params: session_id required"_s);
  expectAnswer(post(click, {{u"session_id"_s, u"abc"_s}}), 200, 110, u"Invalid session_id"_s);
  const QJsonObject good{{u"session_id"_s, desktopSession(ids.at(0))},
                         {u"coordinates"_s, QJsonArray{0.5, 0.5}},
                         {u"button"_s, u"left"_s},
                         {u"clicks"_s, 2}};
  for (const QJsonValue& button : {QJsonValue(5), QJsonValue(u"back"_s)}) {
    QJsonObject bad = good;
    bad.insert(u"button"_s, button);
    expectAnswer(post(click, bad), 400, 400, u"Bad Request (FormatException)"_s);
  }
  QJsonObject noClicks = good;
  noClicks.remove(u"clicks"_s);
  expectAnswer(post(click, noClicks), 400, 400, u"Bad Request (FormatException)"_s);
  // A valid click on a host whose desktop is not open.
  expectAnswer(post(click, good), 200, 112, u"desktop plugin is not connected"_s);
  QJsonObject x2 = good;
  x2.insert(u"button"_s, u"X2"_s);
  expectAnswer(post(click, x2), 200, 112, u"desktop plugin is not connected"_s);

  const QString keys = u"/api/v1/control/desktop/typing_keys"_s;
  const QString session = desktopSession(ids.at(0));
  expectAnswer(post(keys, {{u"session_id"_s, session}, {u"keys"_s, QJsonArray{u"ctrl"_s, u"a"_s, u"b"_s}}}), 200, 101,
               u"Invalid params: too many regular keys in combination: [a, b]"_s);
  expectAnswer(post(keys, {{u"session_id"_s, session}, {u"keys"_s, QJsonArray{u"ctrl"_s, u"PgDn"_s}}}), 200, 101,
               u"Invalid params: unknown keys in combination: [PgDn]"_s);
  expectAnswer(post(u"/api/v1/control/desktop/press_keys"_s, {{u"session_id"_s, session}, {u"keys"_s, u"a"_s}}), 400,
               400, u"Bad Request (FormatException)"_s);
  expectAnswer(post(u"/api/v1/control/desktop/paste_text"_s, {{u"session_id"_s, session}, {u"text"_s, u"x"_s}}), 200,
               112, u"desktop plugin is not connected"_s);
}

TEST_F(SessionRoutesE2eTest, SessionsStateConnectAndDisconnectChecks) {
  const QStringList ids = cachedHosts();
  ASSERT_EQ(ids.size(), 2);
  const HttpResult sessions = get(u"/api/v1/control/sessions"_s, {});
  expectAnswer(sessions, 200, 0, u"query sessions success"_s);
  EXPECT_EQ(body(sessions).value(u"data"_s).toObject(),
            (QJsonObject{{u"total"_s, 0}, {u"sessions"_s, QJsonArray()}}));

  expectAnswer(get(u"/api/v1/control/pluginstate"_s, {}), 200, 110, u"Invalid params: session_id required"_s);
  expectAnswer(get(u"/api/v1/control/pluginstate"_s, {{u"session_id"_s, u"abc"_s}}), 200, 110, u"sessionId invalid"_s);
  // No desktop window for the host: the window messenger's 118.
  const HttpResult state = get(u"/api/v1/control/pluginstate"_s, {{u"session_id"_s, desktopSession(ids.at(0))}});
  EXPECT_EQ(state.statusCode, 200);
  EXPECT_EQ(body(state).value(u"code"_s).toInt(), 118);

  const QString connect = u"/api/v1/control/connect"_s;
  expectAnswer(post(connect, {{u"remote_id"_s, ids.at(0)}}), 200, 101, u"Invalid params: type required"_s);
  expectAnswer(post(connect, {{u"type"_s, u"nope"_s}, {u"remote_id"_s, ids.at(0)}}), 200, 112, u"plugin not found"_s);
  expectAnswer(post(connect, {{u"type"_s, u"desktop"_s}}), 200, 101, u"Invalid params: remote_id or fastcode required"_s);
  // The remote id wins over a partner ID: the offline host is refused, not the partner ID looked up.
  expectAnswer(post(connect, {{u"type"_s, u"desktop"_s}, {u"remote_id"_s, ids.at(1)}, {u"fastcode"_s, u"k123"_s}}),
               200, 103, u"host is offline"_s);

  // A partner ID the cache does not know becomes a placeholder; the camera is not reachable by it.
  expectAnswer(post(connect, {{u"type"_s, u"camera"_s}, {u"fastcode"_s, u"k555000111"_s}}), 200, 1104,
               u"The plugin does not support fastcode connection"_s);

  const QString disconnect = u"/api/v1/control/disconnect"_s;
  expectAnswer(post(disconnect, {}), 200, 110, u"Invalid params: session_id required"_s);
  expectAnswer(post(disconnect, {{u"session_id"_s, u"abc"_s}}), 200, 110, u"Invalid session_id"_s);
  expectAnswer(post(disconnect, {{u"session_id"_s, desktopSession(ids.at(0))}}), 200, 112,
               u"desktop plugin is not connected"_s);
}

// A session window registered only by its key code (no host carried) whose host the account does
// not have: the whole listing fails, and a listing without it works again.
TEST_F(SessionRoutesE2eTest, ASessionWindowWhoseHostCannotBeFoundFailsTheWholeListing) {
  const QStringList ids = cachedHosts();
  ASSERT_EQ(ids.size(), 2);
  const QString lost = u"remoteScreen?remoteId=424242424&pluginType=3"_s;
  AppMainWindowManager::share().putModel(std::make_shared<AppWindowBaseModel>(false, u"remote"_s, lost, u"77"_s), false);
  expectAnswer(get(u"/api/v1/control/sessions"_s, {}), 500, 500, u"query session failed"_s);
  // The type filter skips the window before its host is looked for.
  expectAnswer(get(u"/api/v1/control/sessions"_s, {{u"type"_s, u"cmd"_s}}), 200, 0, u"query sessions success"_s);
  AppMainWindowManager::share().removeMainWindowDataByKeyCode(lost);
  expectAnswer(get(u"/api/v1/control/sessions"_s, {}), 200, 0, u"query sessions success"_s);
}

TEST_F(SessionRoutesE2eTest, ScreenshotCommandAndPortForwardChecks) {
  const QStringList ids = cachedHosts();
  ASSERT_EQ(ids.size(), 2);
  const QString fileSession = u"r="_s + ids.at(0) + u";p=file;t=file;h=remoteId;"_s;
  expectAnswer(post(u"/api/v1/control/screenshot"_s, {{u"session_id"_s, fileSession}}), 200, 1102,
               u"plugin not support"_s);
  // The camera's state question is not guarded: no camera window is an internal error.
  const QString cameraSession = u"r="_s + ids.at(0) + u";p=newcamera;t=camera;h=remoteId;"_s;
  expectAnswer(post(u"/api/v1/control/screenshot"_s, {{u"session_id"_s, cameraSession}}), 500, 500,
               u"Internal Server Error"_s);
  const QString session = desktopSession(ids.at(0));
  expectAnswer(post(u"/api/v1/control/command"_s, {{u"session_id"_s, session}}), 400, 400,
               u"Bad Request (FormatException)"_s);
  expectAnswer(post(u"/api/v1/control/sshcommand"_s, {{u"session_id"_s, u""_s}, {u"command"_s, u"ls"_s}}), 200, 110,
               u"Invalid params: session_id required"_s);

  const auto channel = [](const QJsonValue& id, const QString& address, const QJsonValue& port) {
    return QJsonObject{{u"channel_id"_s, id}, {u"address"_s, address}, {u"port"_s, port}};
  };
  const struct {
    QJsonArray channels;
    QString message;
  } cases[] = {
      {{channel(u""_s, u"10.0.0.5"_s, 80)}, u"Invalid params: channel_id invalid"_s},
      {{channel(u"c1"_s, u"10.0.0.5"_s, 80), channel(u"c1"_s, u"10.0.0.6"_s, 80)},
       u"Invalid params: duplicate channel_id: c1"_s},
      {{channel(u"c1"_s, u"10.0.0.5"_s, u"8080"_s), channel(u"c2"_s, u"10.0.0.5"_s, 8080)},
       u"Invalid params: duplicate remote address: 10.0.0.5:8080"_s},
      {{channel(u"c1"_s, u"nas.lan"_s, 80)}, u"Invalid params: address invalid, must be a valid IP address"_s},
      {{channel(u"c1"_s, u"::1"_s, 0)}, u"Invalid params: port invalid, must be between 1 and 65535"_s},
      {{channel(u"c1"_s, u"::1"_s, 65536)}, u"Invalid params: port invalid, must be between 1 and 65535"_s},
      {{channel(u"c1"_s, u"::1"_s, u"x"_s)}, u"Invalid params: port invalid, must be between 1 and 65535"_s},
      // Passes every check; the desktop session it names is not open.
      {{channel(u"c1"_s, u"::1"_s, 65535)}, u"desktop plugin is not connected"_s},
      {{}, u"desktop plugin is not connected"_s},
  };
  for (const auto& c : cases) {
    const HttpResult answer =
        post(u"/api/v1/control/portforward"_s, {{u"session_id"_s, session}, {u"channels"_s, c.channels}});
    EXPECT_EQ(body(answer).value(u"message"_s).toString(), c.message);
  }
}

TEST_F(SessionRoutesE2eTest, FileRoutesCheckTheirParametersInOrder) {
  const QStringList ids = cachedHosts();
  ASSERT_EQ(ids.size(), 2);
  const QString session = u"r="_s + ids.at(0) + u";p=file;t=file;h=remoteId;"_s;
  const QString notOpen = u"file plugin is not connected"_s;
  expectAnswer(get(u"/api/v1/control/file/list"_s, {}), 200, 110, u"Invalid params: session_id required"_s);
  expectAnswer(get(u"/api/v1/control/file/list"_s, {{u"session_id"_s, session}}), 200, 112, notOpen);
  expectAnswer(get(u"/api/v1/control/file/transfer/state"_s, {{u"session_id"_s, session}}), 200, 101,
               u"Invalid params: transfer_id required"_s);
  expectAnswer(post(u"/api/v1/control/file/mkdir"_s, {{u"session_id"_s, session}, {u"path"_s, u"/a"_s}}), 200, 101,
               u"Invalid params: name required"_s);
  expectAnswer(post(u"/api/v1/control/file/rename"_s, {{u"session_id"_s, session}, {u"path"_s, u"/a"_s}}), 200, 101,
               u"Invalid params: new_name required"_s);
  expectAnswer(post(u"/api/v1/control/file/remove"_s, {{u"session_id"_s, session}}), 200, 101,
               u"Invalid params: path required"_s);
  expectAnswer(post(u"/api/v1/control/file/transfer/cancel"_s, {{u"session_id"_s, session}, {u"transfer_id"_s, u"all"_s}}),
               200, 112, notOpen);

  const QJsonObject full{{u"session_id"_s, session},     {u"transfer_type"_s, u"up"_s},
                         {u"local_path"_s, u"/srv/a"_s}, {u"remote_path"_s, uR"(C:\x\a.txt)"_s},
                         {u"override"_s, u"TRUE"_s}};
  const auto with = [&](const QString& key, const QJsonValue& value) {
    QJsonObject body = full;
    if (value.isUndefined()) {
      body.remove(key);
    } else {
      body.insert(key, value);
    }
    return body;
  };
  const struct {
    QJsonObject body;
    QString message;
  } cases[] = {
      {with(u"transfer_type"_s, QJsonValue::Undefined), u"Invalid params: transfer_type required"_s},
      {with(u"transfer_type"_s, u"Upload"_s), u"Invalid params: transfer_type"_s},
      {with(u"local_path"_s, u""_s), u"Invalid params: local_path required"_s},
      {with(u"remote_path"_s, QJsonValue::Undefined), u"Invalid params: remote_path required"_s},
      {with(u"override"_s, QJsonValue::Null), u"Invalid params: override required"_s},
      {with(u"remote_path"_s, u"a.txt"_s), u"Invalid params: remote_path must be absolute"_s},
      {with(u"local_path"_s, u"C:a.txt"_s), u"Invalid params: local_path must be absolute"_s},
      {with(u"local_path"_s, uR"(\\?\C:\a)"_s), u"Invalid params: local_path must be absolute"_s},
      {with(u"override"_s, u"no"_s), notOpen},
      {full, notOpen},
  };
  for (const auto& c : cases) {
    const HttpResult answer = post(u"/api/v1/control/file/transfer"_s, c.body);
    EXPECT_EQ(body(answer).value(u"message"_s).toString(), c.message) << QJsonDocument(c.body).toJson().toStdString();
  }
}

// Which hosts the console and the SSH features may be opened on, from the host records as the
// account's list gives them: the os text names a distribution or a Windows edition, the online
// state says the platform.
TEST(SessionRoutesPlatformTest, TheConsoleNeedsAWindowsHostAndSshAHostThatReportsLinuxOrMac) {
  const auto host = [](const char* os, const char* platform) {
    const QString row = QString::fromUtf8(R"({"remote_id":"100000017","info":{"os":"%1"},
        "state":{"state":true,"osname":{"platform":"%2","cmd":1,"ssh":1}}})")
                            .arg(QString::fromUtf8(os), QString::fromUtf8(platform));
    return VNHost::fromRemotesJson(QCborValue::fromJsonValue(QJsonDocument::fromJson(row.toUtf8()).object()));
  };
  const QString windowsOnly = u"The plugin is only supported on the Windows platform"_s;
  const QString linuxOnly = u"The plugin is only supported on the Linux platform"_s;
  const struct {
    const char* os;
    const char* platform;
    PluginType feature;
    QString refused;  // empty: passes
  } cases[] = {
      {"CentOS Stream 9", "linux", PluginType::ssh, {}},
      {"Ubuntu 22.04.4 LTS", "linux", PluginType::ssh, {}},
      {"macOS 14.5", "mac", PluginType::ssh, {}},
      {"Windows 10 Pro 22H2", "windows", PluginType::ssh, linuxOnly},
      {"Windows 10 Pro 22H2", "windows", PluginType::cmd, {}},
      {"Linux 5.14 CentOS Stream 9", "linux", PluginType::cmd, windowsOnly},
      {"CentOS Stream 9", "linux", PluginType::desktop, {}},
  };
  for (const auto& c : cases) {
    const std::optional<HttpResult> refused =
        BridgePluginHelper::validatePlatform(host(c.os, c.platform), c.feature, u"t"_s, false);
    SCOPED_TRACE(std::string(c.os) + " / " + pluginWireName(c.feature).toStdString());
    if (c.refused.isEmpty()) {
      EXPECT_FALSE(refused.has_value());
    } else {
      ASSERT_TRUE(refused.has_value());
      EXPECT_EQ(refused->body.toObject().value(u"code"_s).toInt(), 119);
      EXPECT_EQ(refused->body.toObject().value(u"message"_s).toString(), c.refused);
    }
  }
}
