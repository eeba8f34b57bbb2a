// The device routes against the back-end stand-in through the real host manager and HTTP client:
// the parameters each route checks, what reaches the back end, and the answers. The power actions'
// task runner runs on the time seam with a scripted action and host-state reader.

#include <QtCore/QCborMap>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>

#include <gtest/gtest.h>

#include "devices_controller.h"
#include "execute_task_helper.h"
#include "hardware_mgr_host_source.h"
#include "host_standin_fixture.h"
#include "http_router.h"
#include "manual_time_source.h"
#include "power_on_services.h"
#include "qstring_print.h"
#include "task_registry.h"
#include "time_source.h"
#include "vn_hardware_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class DevicesRoutesE2eTest : public host_test::HostStandinTest {
 protected:
  void SetUp() override {
    HostStandinTest::SetUp();
    PowerOnServices::reset();
    router.use(controller);
  }
  void TearDown() override {
    host_sources::setHardwareSource(nullptr);
    VNHostMgr::share().clearData();
    TaskRegistry::_instance().resetForTest();
    HostStandinTest::TearDown();
  }

  HttpResult get(const QString& path, const QMap<QString, QString>& query = {}) {
    HttpRequestTask task;
    task.taskId = u"t-"_s + QString::number(++requests);
    task.method = u"GET"_s;
    task.path = path;
    task.queryParameters = query;
    return vn::test::awaitTask(router.handle(task), std::chrono::seconds(30));
  }
  HttpResult post(const QString& path, const QJsonObject& body) {
    HttpRequestTask task;
    task.taskId = u"t-"_s + QString::number(++requests);
    task.method = u"POST"_s;
    task.path = path;
    task.body = QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
    return vn::test::awaitTask(router.handle(task), std::chrono::seconds(30));
  }
  // The account's power-on socket bound to `remoteId` on the device simulator, loaded anew.
  bool bindSocketTo(const QString& remoteId) {
    const QString devices = uR"([{"device_id":7001,"sn":"H4B2A0007001","model":"H4-BLE-V2","type":5,"isenable":true,
      "outletcount":1,"remote_ids":["%1"],"remotes":[{"number":0,"remote_id":"%1"}]}])"_s.arg(remoteId);
    standin().command({{u"cmd"_s, u"hardware.devices"_s},
                       {u"userid"_s, host_test::kUserId},
                       {u"devices"_s, QJsonDocument::fromJson(devices.toUtf8()).array()}});
    return static_cast<bool>(vn::test::awaitTask(VNHardwareMgr::share().loadWakeupDevices()));
  }
  static QJsonObject body(const HttpResult& result) { return result.body.toObject(); }
  static void expectAnswer(const HttpResult& result, int status, int code, const QString& message) {
    EXPECT_EQ(result.statusCode, status) << message.toStdString();
    EXPECT_EQ(body(result).value(u"code"_s).toInt(), code) << message.toStdString();
    EXPECT_EQ(body(result).value(u"message"_s).toString(), message);
  }
  // The remote ids the back end lists, after the host manager cached them.
  QStringList listedIds() {
    const HttpResult listed = get(u"/api/v1/device/list"_s);
    QStringList ids;
    for (const QJsonValue& host : body(listed).value(u"data"_s).toObject().value(u"remotes"_s).toArray()) {
      ids << host.toObject().value(u"remote_id"_s).toVariant().toString();
    }
    return ids;
  }
  QList<QJsonObject> callsWith(const QString& method, const QString& pathPrefix) const {
    QList<QJsonObject> found;
    for (const QJsonObject& call : standin().calls()) {
      if (call.value(u"method"_s).toString() == method && call.value(u"path"_s).toString().startsWith(pathPrefix)) {
        found << call;
      }
    }
    return found;
  }

  DevicesController controller;
  HttpRouter router;
  int requests = 0;
};

TEST_F(DevicesRoutesE2eTest, ListAsksForTheFirstPageOnlyAndPassesTheAnswerOn) {
  generate(1200);
  const HttpResult listed = get(u"/api/v1/device/list"_s);
  expectAnswer(listed, 200, 0, u"list host success"_s);
  const QJsonObject data = body(listed).value(u"data"_s).toObject();
  EXPECT_EQ(data.value(u"total"_s).toInt(), 1200);
  EXPECT_EQ(data.value(u"remotes"_s).toArray().size(), 1000);
  const QList<QJsonObject> pages = callsWith(u"GET"_s, u"/remotes"_s);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(QUrlQuery(pages.first().value(u"query"_s).toString()).queryItemValue(u"offset"_s), u"0"_s);
}

TEST_F(DevicesRoutesE2eTest, AFailedListIsASuccessWithAnEmptyObject) {
  answer(u"GET"_s, u"/remotes"_s, 500, QJsonObject{{u"error"_s, u"down"_s}});
  const HttpResult listed = get(u"/api/v1/device/list"_s);
  expectAnswer(listed, 200, 0, u"list host success"_s);
  EXPECT_EQ(body(listed).value(u"data"_s).toObject(), QJsonObject());
}

TEST_F(DevicesRoutesE2eTest, SearchSendsItsKeywordAndAClampedLimit) {
  generate(3);
  const struct {
    std::optional<QString> limit;
    QString sent;
  } cases[] = {{u"0"_s, u"1"_s}, {u"500"_s, u"100"_s}, {std::nullopt, u"100"_s}, {u"7"_s, u"7"_s}, {u"x"_s, u"100"_s}};
  for (const auto& c : cases) {
    standin().clearLog();
    QMap<QString, QString> query{{u"keyword"_s, u"host"_s}};
    if (c.limit) query.insert(u"limit"_s, *c.limit);
    expectAnswer(get(u"/api/v1/device/search"_s, query), 200, 0, u"search host success"_s);
    const QList<QJsonObject> searches = callsWith(u"GET"_s, u"/remotes"_s);
    ASSERT_EQ(searches.size(), 1) << c.sent.toStdString();
    const QUrlQuery sent(searches.first().value(u"query"_s).toString());
    EXPECT_EQ(sent.queryItemValue(u"limit"_s), c.sent);
    // The call log keeps a digest of search words, never the words.
    EXPECT_TRUE(sent.queryItemValue(u"keyword"_s).startsWith(u"sha256:"_s));
  }
}

TEST_F(DevicesRoutesE2eTest, RoutesThatNameAHostWantItsRemoteId) {
  for (const QString& route : {u"remove"_s, u"update"_s, u"shutdown"_s, u"restart"_s, u"wakeup"_s}) {
    expectAnswer(post(u"/api/v1/device/"_s + route, {{u"remote_id"_s, u"   "_s}, {u"name"_s, u"n"_s}}), 200, 101,
                 u"Invalid params: remote_id required"_s);
  }
  expectAnswer(get(u"/api/v1/device/info"_s), 200, 101, u"Invalid params: remote_id required"_s);
  expectAnswer(post(u"/api/v1/device/add"_s, {{u"desc"_s, u"d"_s}}), 200, 101, u"Invalid params: name required"_s);
  expectAnswer(post(u"/api/v1/device/update"_s, {{u"remote_id"_s, u"1"_s}, {u"name"_s, u"   "_s}}), 200, 101,
               u"Invalid params: name required or desc required"_s);
  EXPECT_TRUE(standin().calls().isEmpty());
}

TEST_F(DevicesRoutesE2eTest, UnknownHostsAre102BeforeAnythingIsSent) {
  generate(2);
  expectAnswer(get(u"/api/v1/device/info"_s, {{u"remote_id"_s, u"999999"_s}}), 200, 102, u"host not found"_s);
  expectAnswer(post(u"/api/v1/device/remove"_s, {{u"remote_id"_s, u"999999"_s}}), 200, 102, u"host not found"_s);
  EXPECT_TRUE(callsWith(u"DELETE"_s, u"/remotes"_s).isEmpty());
}

TEST_F(DevicesRoutesE2eTest, InfoAnswersTheDetailOfAKnownHost) {
  generate(2);
  const QStringList ids = listedIds();
  ASSERT_FALSE(ids.isEmpty());
  const HttpResult info = get(u"/api/v1/device/info"_s, {{u"remote_id"_s, ids.first()}});
  expectAnswer(info, 200, 0, u"info host success"_s);
  EXPECT_FALSE(callsWith(u"GET"_s, u"/console/remotes/"_s + ids.first()).isEmpty());
  EXPECT_TRUE(body(info).value(u"data"_s).isObject());
}

TEST_F(DevicesRoutesE2eTest, AddAnswersTheNewHostOrA106WhenRefused) {
  const HttpResult added = post(u"/api/v1/device/add"_s, {{u"name"_s, u" office "_s}, {u"desc"_s, u"by tool"_s}});
  expectAnswer(added, 200, 0, u"add host success"_s);
  const QJsonObject host = body(added).value(u"data"_s).toObject();
  EXPECT_FALSE(host.value(u"remote_id"_s).toVariant().toString().isEmpty());
  for (const QString& key : {u"client_id"_s, u"is_silent_operation"_s, u"memo"_s, u"state"_s, u"fcRecord"_s}) {
    EXPECT_TRUE(host.contains(key)) << key.toStdString();
  }
  const QList<QJsonObject> sent = callsWith(u"POST"_s, u"/remotes"_s);
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(QJsonDocument::fromJson(sent.first().value(u"body"_s).toString().toUtf8()).object(),
            (QJsonObject{{u"name"_s, u"office"_s}, {u"description"_s, u"by tool"_s}}));

  answer(u"POST"_s, u"/remotes"_s, 403, QJsonObject{{u"error"_s, u"quota"_s}});
  const HttpResult refused = post(u"/api/v1/device/add"_s, {{u"name"_s, u"second"_s}});
  expectAnswer(refused, 200, 106, u"add host failed"_s);
  EXPECT_EQ(body(refused).value(u"data"_s).toObject(), (QJsonObject{{u"error"_s, u"add host failed"_s}}));
}

TEST_F(DevicesRoutesE2eTest, UpdateSendsOnlyWhatWasGivenAndRemoveDeletes) {
  generate(2);
  const QStringList ids = listedIds();
  ASSERT_GE(ids.size(), 2);
  const HttpResult updated = post(u"/api/v1/device/update"_s, {{u"remote_id"_s, ids.at(0)}, {u"desc"_s, u"rack 2"_s}});
  expectAnswer(updated, 200, 0, u"update host success"_s);
  EXPECT_EQ(body(updated).value(u"data"_s), QJsonValue(true));
  const QList<QJsonObject> patches = callsWith(u"PATCH"_s, u"/remotes/"_s + ids.at(0));
  ASSERT_EQ(patches.size(), 1);
  EXPECT_EQ(QJsonDocument::fromJson(patches.first().value(u"body"_s).toString().toUtf8()).object(),
            (QJsonObject{{u"description"_s, u"rack 2"_s}}));

  const HttpResult removed = post(u"/api/v1/device/remove"_s, {{u"remote_id"_s, ids.at(1)}});
  expectAnswer(removed, 200, 0, u"remove host success"_s);
  EXPECT_EQ(body(removed).value(u"data"_s).toObject(), (QJsonObject{{u"remote_id"_s, ids.at(1)}}));
  EXPECT_FALSE(VNHostMgr::share().hostGroupGetHost(ids.at(1)));
  EXPECT_FALSE(listedIds().contains(ids.at(1)));
}

// Generated hosts alternate: the first online, the second offline.
TEST_F(DevicesRoutesE2eTest, PowerActionsAndWakeUpCheckTheHostFirst) {
  generate(2);
  const QStringList ids = listedIds();
  ASSERT_EQ(ids.size(), 2);
  const std::shared_ptr<VNHost> online = VNHostMgr::share().hostGroupGetHost(ids.at(0));
  const std::shared_ptr<VNHost> offline = VNHostMgr::share().hostGroupGetHost(ids.at(1));
  ASSERT_TRUE(online && offline);
  ASSERT_TRUE(online->isOnline());
  ASSERT_FALSE(offline->isOnline());

  expectAnswer(post(u"/api/v1/device/restart"_s, {{u"remote_id"_s, ids.at(1)}}), 200, 103, u"host is offline"_s);
  standin().clearLog();
  expectAnswer(post(u"/api/v1/device/wakeup"_s, {{u"remote_id"_s, ids.at(0)}}), 200, 104, u"host is online"_s);
  EXPECT_TRUE(callsWith(u"GET"_s, u"/wakeup/"_s).isEmpty());
  expectAnswer(post(u"/api/v1/device/wakeup"_s, {{u"remote_id"_s, ids.at(1)}}), 200, 107, u"hardware not binded"_s);
  EXPECT_FALSE(offline->isSilentOperation);

  // This device.
  account.source->mapEntry = ids.at(0);
  expectAnswer(post(u"/api/v1/device/shutdown"_s, {{u"remote_id"_s, ids.at(0)}}), 200, 109,
               u"can not control myself"_s);
  EXPECT_FALSE(online->isSilentOperation);
}

// Wake-up through the power-on socket bound to the offline host, on the stand-in's device simulator.
TEST_F(DevicesRoutesE2eTest, WakeUpPowersTheBoundSocketOnAndAnswers108WhenItFails) {
  generate(2);
  const QStringList ids = listedIds();
  ASSERT_EQ(ids.size(), 2);
  VNHttpConfig::setBaseUrl(HostType::vnApi, standin().authority(u"api"_s));
  ASSERT_TRUE(bindSocketTo(ids.at(1)));
  host_sources::setHardwareSource(std::make_shared<HardwareMgrHostSource>());
  const std::shared_ptr<VNHost> offline = VNHostMgr::share().hostGroupGetHost(ids.at(1));
  ASSERT_TRUE(offline && offline->hardwareInfo());

  expectAnswer(post(u"/api/v1/device/wakeup"_s, {{u"remote_id"_s, ids.at(1)}}), 200, 0, u"wakeup host success"_s);
  EXPECT_FALSE(offline->isSilentOperation);

  // A switch answered without a result is a failed wake-up.
  ASSERT_TRUE(bindSocketTo(ids.at(1)));
  standin().script(QJsonObject{{u"method"_s, u"GET"_s}, {u"path"_s, u"/plug/"_s}, {u"times"_s, 1},
                               {u"field"_s, QJsonObject{{u"_api"_s, u"set_plug_status"_s}}},
                               {u"body"_s, QJsonObject{{u"done"_s, true}}}});
  expectAnswer(post(u"/api/v1/device/wakeup"_s, {{u"remote_id"_s, ids.at(1)}}), 200, 108, u"wakeup host failed"_s);
  EXPECT_FALSE(offline->isSilentOperation);
  host_sources::setHardwareSource(nullptr);
}

// The request's time-out also ends the server's wait for its answer: the wake-up gives up first, so
// a socket that does not answer in time is always the route's 108, never the server's 504.
TEST_F(DevicesRoutesE2eTest, AWakeUpPastTheRequestsTimeOutAnswers108BeforeTheServerGivesUp) {
  generate(2);
  const QStringList ids = listedIds();
  ASSERT_EQ(ids.size(), 2);
  VNHttpConfig::setBaseUrl(HostType::vnApi, standin().authority(u"api"_s));
  ASSERT_TRUE(bindSocketTo(ids.at(1)));
  host_sources::setHardwareSource(std::make_shared<HardwareMgrHostSource>());
  // The socket holds its answer far past the request's second.
  standin().script(QJsonObject{{u"method"_s, u"GET"_s}, {u"path"_s, u"/plug/"_s}, {u"times"_s, 1},
                               {u"field"_s, QJsonObject{{u"_api"_s, u"set_plug_status"_s}}},
                               {u"delayMs"_s, 20000}, {u"body"_s, QJsonObject{{u"done"_s, true}}}});
  standin().clearLog();

  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scoped(clock);
  HttpRequestTask task;
  task.taskId = u"t-wake"_s;
  task.method = u"POST"_s;
  task.path = u"/api/v1/device/wakeup"_s;
  task.timeout = 1;
  task.body = QString::fromUtf8(QJsonDocument(QJsonObject{{u"remote_id"_s, ids.at(1)}}).toJson(QJsonDocument::Compact));
  auto result = std::make_shared<std::optional<HttpResult>>();
  auto run = [](HttpRouter& on, HttpRequestTask request, std::shared_ptr<std::optional<HttpResult>> out) -> QCoro::Task<> {
    QCoro::Task<HttpResult> running = on.handle(std::move(request));
    *out = co_await running;
  };
  run(router, task, result);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !callsWith(u"GET"_s, u"/plug/"_s).isEmpty(); }, 10000));
  // Short of the second the server waits, the route has answered.
  clock->advance(999);
  ASSERT_TRUE(vn::test::waitUntil([&] { return result->has_value(); }, 5000));
  expectAnswer(**result, 200, 108, u"wakeup host failed"_s);
  host_sources::setHardwareSource(nullptr);
}

// The task runner with a power action that reports its window at once, polling the cached host.
class PowerTaskTest : public DevicesRoutesE2eTest {
 protected:
  PluginTask restartTask(const std::shared_ptr<VNHost>& host, std::shared_ptr<bool> silentDuring) {
    PluginTask task;
    const QString taskId = u"power-1"_s;
    task.action = [taskId, host]() -> QCoro::Task<> {
      QCborMap report;
      report.insert(u"window_id"_s, u"7"_s);
      report.insert(u"task_id"_s, taskId);
      report.insert(u"plugin_type"_s, qint64(PluginType::restart));
      report.insert(u"remote_id"_s, host->remoteId());
      report.insert(u"is_fastcode"_s, false);
      report.insert(u"success"_s, true);
      TaskRegistry::_instance().complete(taskId, report);
      co_return;
    };
    task.failMessage = u"restart host failed"_s;
    task.host = host;
    task.pluginName = u"restart"_s;
    task.successMessage = u"restart host success"_s;
    task.taskId = taskId;
    task.getHostState = [host, silentDuring](QString) -> QCoro::Task<std::shared_ptr<VNHost>> {
      *silentDuring = host->isSilentOperation;
      co_return host;
    };
    return task;
  }

  // Runs the task on the time seam, moving it on while the task waits.
  HttpResult runOnSeam(PluginTask task) {
    auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
    vn::toolkit::ScopedTimeSource scoped(clock);
    auto result = std::make_shared<std::optional<HttpResult>>();
    auto run = [](PluginTask body, std::shared_ptr<std::optional<HttpResult>> out) -> QCoro::Task<> {
      QCoro::Task<HttpResult> running = ExecuteTaskHelper::executePluginTask(std::move(body));
      *out = co_await running;
    };
    run(std::move(task), result);
    for (int i = 0; i < 400 && !*result; ++i) {
      vn::test::waitUntil([&] { return result->has_value(); }, 20);
      clock->advance(ExecuteTaskHelper::kPollIntervalMs);
    }
    EXPECT_TRUE(vn::test::waitUntil([&] { return result->has_value(); }));
    return result->value_or(HttpResult());
  }
};

}  // namespace

TEST_F(PowerTaskTest, RestartSucceedsOnceTheHostIsSeenOfflineAndAnswers111WhenItStaysOnline) {
  generate(2);
  const QStringList ids = listedIds();
  ASSERT_EQ(ids.size(), 2);
  const std::shared_ptr<VNHost> online = VNHostMgr::share().hostGroupGetHost(ids.at(0));
  const std::shared_ptr<VNHost> offline = VNHostMgr::share().hostGroupGetHost(ids.at(1));
  ASSERT_TRUE(online && offline);

  auto silentDuring = std::make_shared<bool>(false);
  const HttpResult stayed = runOnSeam(restartTask(online, silentDuring));
  EXPECT_EQ(stayed.statusCode, 200);
  EXPECT_EQ(stayed.body.toObject().value(u"code"_s).toInt(), 111);
  EXPECT_EQ(stayed.body.toObject().value(u"message"_s).toString(), u"restart host failed"_s);
  EXPECT_EQ(stayed.body.toObject().value(u"data"_s).toObject(), (QJsonObject{{u"state"_s, u"init"_s}}));
  EXPECT_TRUE(*silentDuring);
  EXPECT_FALSE(online->isSilentOperation);
  EXPECT_FALSE(TaskRegistry::_instance().isPending(u"power-1"_s));

  *silentDuring = false;
  const HttpResult restarted = runOnSeam(restartTask(offline, silentDuring));
  EXPECT_EQ(restarted.statusCode, 200);
  EXPECT_EQ(restarted.body.toObject().value(u"code"_s).toInt(), 0);
  EXPECT_EQ(restarted.body.toObject().value(u"message"_s).toString(), u"restart host success"_s);
  const QJsonObject data = restarted.body.toObject().value(u"data"_s).toObject();
  EXPECT_EQ(data.keys(), (QStringList{u"fastcode"_s, u"remote_id"_s, u"session_id"_s, u"type"_s}));
  EXPECT_EQ(data.value(u"type"_s).toString(), u"restart"_s);
  EXPECT_EQ(data.value(u"remote_id"_s).toString(), ids.at(1));
  EXPECT_EQ(data.value(u"fastcode"_s).toString(), offline->fastcode());
  EXPECT_EQ(data.value(u"session_id"_s).toString(), u"r="_s + ids.at(1) + u";p=restart;t=restart;h=remoteId;"_s);
  EXPECT_TRUE(*silentDuring);
  EXPECT_FALSE(offline->isSilentOperation);
}

TEST_F(PowerTaskTest, AReportThatNeverComesIs504AfterTheWaitAndAFailedActionIs500WithItsText) {
  generate(2);
  const QStringList ids = listedIds();
  ASSERT_EQ(ids.size(), 2);
  const std::shared_ptr<VNHost> host = VNHostMgr::share().hostGroupGetHost(ids.at(0));
  auto silentDuring = std::make_shared<bool>(false);
  PluginTask silent = restartTask(host, silentDuring);
  silent.action = []() -> QCoro::Task<> { co_return; };
  silent.timeoutSeconds = 10;
  const HttpResult timedOut = runOnSeam(silent);
  EXPECT_EQ(timedOut.statusCode, 504);
  EXPECT_EQ(timedOut.body.toObject().value(u"message"_s).toString(), u"restart host failed, time out"_s);

  PluginTask refused = restartTask(host, silentDuring);
  refused.action = [taskId = refused.taskId]() -> QCoro::Task<> {
    TaskRegistry::_instance().fail(taskId, u"Cannot remote local host with fastcode."_s);
    co_return;
  };
  const HttpResult failed = runOnSeam(refused);
  EXPECT_EQ(failed.statusCode, 500);
  EXPECT_EQ(failed.body.toObject().value(u"message"_s).toString(), u"Cannot remote local host with fastcode."_s);
  EXPECT_FALSE(host->isSilentOperation);
}
