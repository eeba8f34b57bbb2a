// The session routes through the router into real session window processes: the window messenger
// sends the command, the window fires it on its UI event bus, the test seam's scripted listener
// answers as the feature would, and the route maps that answer.

#include <QtCore/QCborArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <memory>

#include "app_controllers.h"
#include "app_main_window_manager.h"
#include "app_window_remote_model.h"
#include "await_task.h"
#include "http_router.h"
#include "task_registry.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "window_e2e_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kHost = u"R1"_s;

class SessionRoutesWindowE2eTest : public WindowE2eTest {
 protected:
  void SetUp() override {
    WindowE2eTest::SetUp();
    for (const std::shared_ptr<BaseController>& controller : appControllers()) router.use(*controller);
    auto host = std::make_shared<VNHost>();
    host->_remoteId = kHost;
    HostStateInfo online;
    online.state = true;
    host->state = online;
    VNHostMgr::share().addRemoteHost(host);
  }
  void TearDown() override {
    VNHostMgr::share().clearData();
    TaskRegistry::_instance().resetForTest();
    WindowE2eTest::TearDown();
  }

  // A session window of the host's feature, registered in the main window's list as the connect
  // path registers it.
  QString openSessionWindow(PluginType type) {
    const QString keyCode = u"remoteScreen?remoteId="_s + kHost + u"&pluginType="_s + QString::number(int(type));
    const qint64 id = vn::test::awaitTask(
        _hub->createWindow(uR"({"rootType":"remote","keyCode":")"_s + keyCode + uR"("})"_s));
    EXPECT_NE(waitForWindow(id), 0);
    auto model = std::make_shared<AppWindowRemoteModel>();
    model->rootType = u"remote"_s;
    model->keyCode = keyCode;
    model->windowId = QString::number(id);
    model->pluginType = type;
    model->host = SessionHost::toClassOfMap(std::nullopt, QCborMap{{u"remoteId"_s, kHost}});
    AppMainWindowManager::share().putModel(model);
    return QString::number(id);
  }
  void script(const QString& window, const QString& feature, const QString& answers) {
    const CtlResult scripted = ctl({u"invoke"_s, window, u"testSeamUiEvents"_s,
                                    uR"({"target":")"_s + feature + uR"(","answers":)"_s + answers + u"}"_s});
    ASSERT_EQ(scripted.exitCode, 0) << scripted.err.toStdString();
  }
  HttpResult run(const QString& method, const QString& path, const QJsonObject& params) {
    HttpRequestTask task;
    task.taskId = u"t-"_s + QString::number(++requests);
    task.method = method;
    task.path = path;
    task.timeout = 20;
    if (method == u"GET"_s) {
      for (auto it = params.begin(); it != params.end(); ++it) task.queryParameters.insert(it.key(), it.value().toString());
    } else {
      task.body = QString::fromUtf8(QJsonDocument(params).toJson(QJsonDocument::Compact));
    }
    bool done = false;
    HttpResult result;
    auto drive = [](const HttpRouter* r, HttpRequestTask t, HttpResult* out, bool* finished) -> QCoro::Task<> {
      QCoro::Task<HttpResult> handling = r->handle(std::move(t));
      *out = co_await handling;
      *finished = true;
    };
    drive(&router, task, &result, &done);
    EXPECT_TRUE(waitUntil([&] { return done; }, 40000)) << path.toStdString();
    return result;
  }
  HttpResult post(const QString& path, const QJsonObject& body) { return run(u"POST"_s, path, body); }
  HttpResult get(const QString& path, const QJsonObject& query) { return run(u"GET"_s, path, query); }
  static QJsonObject body(const HttpResult& result) { return result.body.toObject(); }
  static void expectAnswer(const HttpResult& result, int status, int code, const QString& message) {
    EXPECT_EQ(result.statusCode, status) << message.toStdString();
    EXPECT_EQ(body(result).value(u"code"_s).toInt(), code) << message.toStdString();
    EXPECT_EQ(body(result).value(u"message"_s).toString(), message);
  }
  // The request maps the windows received for `method`, as the window-message log has them.
  QStringList sent(const QString& method) const {
    QStringList found;
    for (const QString& line : callLogLines()) {
      if (line.contains(method)) found << line;
    }
    return found;
  }

  HttpRouter router;
  int requests = 0;
};

}  // namespace

TEST_F(SessionRoutesWindowE2eTest, DesktopInputReachesTheSessionAndItsAnswerIsMapped) {
  const QString window = openSessionWindow(PluginType::desktop);
  ASSERT_NO_FATAL_FAILURE(script(window, u"desktop"_s, u"[true, false, -1, 0, 1, \"\", \"/tmp/shot.png\"]"_s));
  const QString session = u"r=R1;p=desktop;t=desktop;h=remoteId;"_s;

  expectAnswer(post(u"/api/v1/control/desktop/click_mouse"_s, {{u"session_id"_s, session},
                                                             {u"coordinates"_s, QJsonArray{0.5, 0.5}},
                                                             {u"button"_s, u"left"_s},
                                                             {u"clicks"_s, 2}}),
               200, 0, u"Mouse click success"_s);
  const QStringList clicks = sent(u"RemoteDesktopCommand"_s);
  ASSERT_FALSE(clicks.isEmpty());
  EXPECT_TRUE(clicks.last().contains(u"\"button\":0"_s)) << clicks.last().toStdString();
  EXPECT_TRUE(clicks.last().contains(u"\"clicks\":2"_s)) << clicks.last().toStdString();
  EXPECT_TRUE(clicks.last().contains(u"\"eventType\":1"_s)) << clicks.last().toStdString();

  expectAnswer(post(u"/api/v1/control/desktop/move_mouse"_s,
                    {{u"session_id"_s, session}, {u"coordinates"_s, QJsonArray{0.1, 0.2}}}),
               200, 114, u"Mouse move failed"_s);
  const QJsonObject paste{{u"session_id"_s, session}, {u"text"_s, u"hello"_s}};
  expectAnswer(post(u"/api/v1/control/desktop/paste_text"_s, paste), 200, 117, u"paste text permission denied"_s);
  expectAnswer(post(u"/api/v1/control/desktop/paste_text"_s, paste), 200, 116, u"paste text failed"_s);
  expectAnswer(post(u"/api/v1/control/desktop/paste_text"_s, paste), 200, 0, u"paste text success"_s);
  expectAnswer(post(u"/api/v1/control/screenshot"_s, {{u"session_id"_s, session}}), 200, 113, u"screen shot failed"_s);
  const HttpResult shot = post(u"/api/v1/control/screenshot"_s, {{u"session_id"_s, session}});
  expectAnswer(shot, 200, 0, u"screen shot success"_s);
  EXPECT_EQ(body(shot).value(u"data"_s).toObject().value(u"image_path"_s).toString(), u"/tmp/shot.png"_s);

  // The sessions list and the feature's state in its window.
  const HttpResult sessions = get(u"/api/v1/control/sessions"_s, {});
  expectAnswer(sessions, 200, 0, u"query sessions success"_s);
  const QJsonObject data = body(sessions).value(u"data"_s).toObject();
  EXPECT_EQ(data.value(u"total"_s).toInt(), 1);
  const QJsonObject item = data.value(u"sessions"_s).toArray().first().toObject();
  EXPECT_EQ(item.value(u"type"_s).toString(), u"desktop"_s);
  EXPECT_EQ(item.value(u"remote_id"_s).toString(), kHost);
  EXPECT_EQ(item.value(u"session_id"_s).toString(), session);
  EXPECT_EQ(body(get(u"/api/v1/control/sessions"_s, {{u"type"_s, u"cmd"_s}})).value(u"data"_s).toObject().value(u"total"_s).toInt(), 0);
  const HttpResult state = get(u"/api/v1/control/pluginstate"_s, {{u"session_id"_s, session}});
  EXPECT_EQ(body(state).value(u"code"_s).toInt(), 0);
  EXPECT_TRUE(body(state).value(u"message"_s).toString().startsWith(u"desktop plugin is not connect, because "_s));
  EXPECT_EQ(body(state).value(u"data"_s).toObject().value(u"state"_s).toString(), u"init"_s);
}

TEST_F(SessionRoutesWindowE2eTest, ConsoleFileAndPortForwardAnswersAreMapped) {
  const QString console = openSessionWindow(PluginType::cmd);
  ASSERT_NO_FATAL_FAILURE(script(console, u"cmd2"_s, u"[\"\", \"x\"]"_s));
  const QJsonObject command{{u"session_id"_s, u"r=R1;p=cmd2;t=cmd;h=remoteId;"_s},
                            {u"command"_s, u"echo"_s},
                            {u"args"_s, QJsonArray{u"a"_s, u""_s, 5}}};
  expectAnswer(post(u"/api/v1/control/command"_s, command), 200, 115, u"execute shell failed"_s);
  EXPECT_TRUE(sent(u"RemoteCmdCommand"_s).last().contains(u"\"args\":\"a,5\""_s));
  const HttpResult ran = post(u"/api/v1/control/command"_s, command);
  expectAnswer(ran, 200, 0, u"execute shell success"_s);
  EXPECT_EQ(body(ran).value(u"data"_s).toObject(),
            (QJsonObject{{u"exit_code"_s, 0}, {u"std_out"_s, u"x"_s}, {u"std_err"_s, u""_s}}));
  const HttpResult consoles = get(u"/api/v1/control/sessions"_s, {{u"type"_s, u"cmd"_s}});
  const QJsonArray items = body(consoles).value(u"data"_s).toObject().value(u"sessions"_s).toArray();
  ASSERT_EQ(items.size(), 1);
  EXPECT_EQ(items.first().toObject().value(u"type"_s).toString(), u"cmd2"_s);

  const QString files = openSessionWindow(PluginType::file);
  ASSERT_NO_FATAL_FAILURE(script(files, u"file"_s,
                                 uR"([[{"name":"a.txt"},{"name":"b"}], {"status":"fileNotFound","message":"gone"},
                                      {"status":"weird","success":false,"message":"odd"}, {"success":true,"message":"ok","id":"7"}])"_s));
  const QString fileSession = u"r=R1;p=file;t=file;h=remoteId;"_s;
  const HttpResult listed = get(u"/api/v1/control/file/list"_s, {{u"session_id"_s, fileSession}});
  expectAnswer(listed, 200, 0, u"list file success"_s);
  EXPECT_EQ(body(listed).value(u"data"_s).toObject().value(u"total"_s).toInt(), 2);
  EXPECT_TRUE(sent(u"RemoteFileCommand"_s).last().contains(u"#desktop"_s));
  EXPECT_TRUE(sent(u"RemoteFileCommand"_s).last().contains(u"\"eventType\":12"_s));
  expectAnswer(post(u"/api/v1/control/file/rename"_s,
                    {{u"session_id"_s, fileSession}, {u"path"_s, u"/a"_s}, {u"new_name"_s, u"b"_s}}),
               200, 1119, u"gone"_s);
  expectAnswer(post(u"/api/v1/control/file/mkdir"_s,
                    {{u"session_id"_s, fileSession}, {u"path"_s, u"/a"_s}, {u"name"_s, u"b"_s}}),
               200, 1112, u"odd"_s);
  const HttpResult cancelled = post(u"/api/v1/control/file/transfer/cancel"_s,
                                    {{u"session_id"_s, fileSession}, {u"transfer_id"_s, u"all"_s}});
  expectAnswer(cancelled, 200, 0, u"ok"_s);
  EXPECT_EQ(body(cancelled).value(u"data"_s).toObject(), (QJsonObject{{u"id"_s, u"7"_s}}));
  EXPECT_TRUE(sent(u"RemoteFileCommand"_s).last().contains(u"\"transfer_id\":\"all\""_s));

  // The camera's state in its window is not notFoundCamera, so the snapshot is asked for.
  const QString camera = openSessionWindow(PluginType::camera);
  ASSERT_NO_FATAL_FAILURE(script(camera, u"camera"_s, u"[\"\", \"/tmp/camera.png\"]"_s));
  const QJsonObject snapshot{{u"session_id"_s, u"r=R1;p=newcamera;t=camera;h=remoteId;"_s}};
  expectAnswer(post(u"/api/v1/control/screenshot"_s, snapshot), 200, 113, u"screen shot failed"_s);
  const HttpResult pictured = post(u"/api/v1/control/screenshot"_s, snapshot);
  expectAnswer(pictured, 200, 0, u"screen shot success"_s);
  EXPECT_EQ(body(pictured).value(u"data"_s).toObject().value(u"image_path"_s).toString(), u"/tmp/camera.png"_s);
  EXPECT_FALSE(sent(u"RemoteCameraCommand"_s).isEmpty());

  const QString forward = openSessionWindow(PluginType::portforward);
  ASSERT_NO_FATAL_FAILURE(script(forward, u"port_forward"_s,
                                 uR"([[], [{"channel_id":"c1","local_address":"127.0.0.1:40001"}]])"_s));
  const QJsonObject channels{{u"session_id"_s, u"r=R1;p=forward;t=portforward;h=remoteId;"_s},
                             {u"channels"_s, QJsonArray{QJsonObject{{u"channel_id"_s, u"c1"_s},
                                                                    {u"address"_s, u"::1"_s},
                                                                    {u"port"_s, 22}}}}};
  expectAnswer(post(u"/api/v1/control/portforward"_s, channels), 200, 1100, u"port forward failed"_s);
  const HttpResult opened = post(u"/api/v1/control/portforward"_s, channels);
  expectAnswer(opened, 200, 0, u"port forward success"_s);
  EXPECT_EQ(body(opened).value(u"data"_s).toArray().size(), 1);
}
