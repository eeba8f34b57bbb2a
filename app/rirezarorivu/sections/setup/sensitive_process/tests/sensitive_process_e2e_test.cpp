// A sensitive-process report on the real owners: the stand-in service posts the report and
// answers its process and information, the main window's model reads them through the service
// link, stops the fast-code sessions by the stored rule, uploads to the stand-in back end and
// clears the report. Only the alert window and the account are recorded.

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <memory>

#include "app_main_window_manager.h"
#include "await_task.h"
#include "http_test_support.h"
#include "i_vn_rpc_listeners.h"
#include "main_client_e2e.h"
#include "recording_logger.h"
#include "rpcclient_events.h"
#include "sensitive_process_model.h"
#include "sensitive_process_services.h"
#include "vn_http.h"
#include "vn_http_config.h"
#include "vn_logger.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::service_e2e::ServiceRun;

namespace {

// What the main window's service-message handler does with the two reports.
class ReportListener final : public IVNRPCMsgListener {
 public:
  void callbackVNRPCMsgNotify(int id, const QVariantList& message, const vn::core_link::VNMsgHeaderView&) override {
    if ((id != 1499 && id != 1523) || message.size() <= 2) return;
    ++reports;
    running = [](QCoro::Task<> task, int* done) -> QCoro::Task<> {
      co_await std::move(task);
      ++*done;
    }(SensitiveProcessModel::share().alertSensitiveProcess(id == 1523), &handled);
  }
  int reports = 0;
  int handled = 0;
  QCoro::Task<> running;
};

class SensitiveProcessE2eTest : public vn::test::StandinHttpTest {
 protected:
  static void SetUpTestSuite() {
    StandinHttpTest::SetUpTestSuite();
    service = vn::service_e2e::startServiceWithMainClient();
    ASSERT_NE(service, nullptr);
  }
  static void TearDownTestSuite() {
    vn::service_e2e::stopServiceWithMainClient(service);
    StandinHttpTest::TearDownTestSuite();
  }
  void SetUp() override {
    StandinHttpTest::SetUp();
    ASSERT_NE(service, nullptr);
    VnLogger::setImpl(&log);
    VNHttpConfig::resetHosts();
    VNHttpConfig::setBaseUrl(HostType::stdApi, standin().authority(u"api"_s));
    const auto client = trustingClient();
    BaseOption option;
    option.connectionClientFactory = [client] { return client; };
    VNHttp::share().initBaseOption(std::move(option));
    AppMainWindowManager::share().clear();
    SensitiveProcessModel::resetForTest();
    SensitiveProcessServices& s = SensitiveProcessServices::current();
    saved = s;
    s.remoteId = [] { return u"700123"_s; };
    s.fastCode = [] { return u"512345678"_s; };
    s.userId = [] { return u"300001"_s; };
    s.deviceName = []() -> QCoro::Task<QString> { co_return u"desk-7"_s; };
    s.createAlertWindow = [this](QString keyCode, QCborMap arguments) -> QCoro::Task<> {
      windows << keyCode + u" interrupt="_s + (arguments.value(u"shouldInterruptDirectly"_s).toBool() ? u"true"_s : u"false"_s);
      if (auto entry = AppMainWindowManager::share().entry(keyCode)) entry->windowId = u"7"_s;
      co_return;
    };
    s.sendToWindow = [](QString, QCborMap) -> QCoro::Task<> { co_return; };
    s.outDock = [](QString) -> QCoro::Task<> { co_return; };
    listener = std::make_shared<ReportListener>();
    vNAddListener(listener);
    firstRequest = int(service->requests().size());
  }
  void TearDown() override {
    vnRemoveListener(listener.get());
    SensitiveProcessServices::current() = saved;
    SensitiveProcessModel::resetForTest();
    AppMainWindowManager::share().clear();
    VNHttp::share().initBaseOption(BaseOption::defaults());
    VNHttpConfig::resetHosts();
    VnLogger::setImpl(nullptr);
    StandinHttpTest::TearDown();
  }
  // The service functions this test's engine called, in order, from `fn` names of interest.
  QStringList serviceCalls() const {
    QStringList names;
    const QList<QJsonObject> all = service->requests();
    for (int i = firstRequest; i < all.size(); ++i) {
      const QString fn = all.at(i).value("fn"_L1).toString();
      if (fn.contains(u"sensitive"_s) || fn == u"send_command"_s) {
        names << fn + u" "_s + QString::fromUtf8(QJsonDocument(all.at(i).value("args"_L1).toArray()).toJson(QJsonDocument::Compact));
      }
    }
    return names;
  }
  bool setConfig(const QString& key, const QString& value) {
    return service->command({{u"cmd"_s, u"config"_s}, {u"section"_s, u"Security"_s}, {u"key"_s, key}, {u"value"_s, value}})
        .value("ok"_L1)
        .toBool();
  }
  void report(const QString& process, const QString& info, bool running) {
    const QJsonObject answer = service->command({{u"cmd"_s, u"sensitive_report"_s}, {u"process"_s, process},
                                                 {u"info"_s, info}, {u"running"_s, running}});
    ASSERT_TRUE(answer.value("ok"_L1).toBool()) << QJsonDocument(answer).toJson().toStdString();
    ASSERT_TRUE(vn::test::waitUntil([this] { return listener->handled == 1; }));
    ASSERT_TRUE(vn::test::waitUntil([this] { return serviceCalls().join(u'\n').contains(u"clear_sensitive_process"_s); }));
  }
  QStringList rawBodies() const {
    QStringList bodies;
    for (const QJsonObject& call : standin().calls()) {
      if (call.value("route"_L1).toString() == u"sensitive-message"_s) bodies << call.value("rawBody"_L1).toString();
    }
    return bodies;
  }

  static inline ServiceRun* service = nullptr;
  vn::test::RecordingLogger log;
  SensitiveProcessServices saved;
  std::shared_ptr<ReportListener> listener;
  QStringList windows;
  int firstRequest = 0;
};

TEST_F(SensitiveProcessE2eTest, AReportDuringControlWithTheDisconnectRuleStopsUploadsAndClears) {
  ASSERT_TRUE(service->command({{u"cmd"_s, u"config"_s}, {u"section"_s, u"Security"_s},
                                {u"key"_s, u"show_sensitive_process"_s}, {u"value"_s, u"3"_s}})
                  .value("ok"_L1).toBool());
  report(u"calc.exe"_s, uR"({"info":[{"cc_userid":"9"},7]})"_s, false);
  EXPECT_EQ(rawBodies(), QStringList{uR"({"client_userid":"300001","proccess":"calc.exe","rc_pc_name":"desk-7",)"
                                     uR"("rc_remote_id":"700123","rc_fastcode":"512345678","message_type":"control_sensitive",)"
                                     uR"("cc_info":[{"cc_userid":"9"}]})"_s});
  const QStringList calls = serviceCalls();
  ASSERT_FALSE(calls.isEmpty());
  EXPECT_EQ(calls.first(), u"get_sensitive_process [false]"_s);
  EXPECT_TRUE(calls.contains(u"get_sensitive_process_info []"_s)) << calls.join(u'\n').toStdString();
  EXPECT_TRUE(calls.contains(u"send_command [\"stop_all_fastcontrol_plugin\"]"_s)) << calls.join(u'\n').toStdString();
  EXPECT_EQ(calls.last(), u"clear_sensitive_process [false]"_s);
  ASSERT_TRUE(vn::test::waitUntil([this] { return !windows.isEmpty(); }));
  EXPECT_EQ(windows, QStringList{u"sensitiveProcessAlert interrupt=true"_s});
  // Cleared: the service has no report any more.
  EXPECT_EQ(SensitiveProcessServices::current().getSensitiveProcess(false).value_or(u"?"_s), QString());
}

TEST_F(SensitiveProcessE2eTest, RunningDetectionOpensNoWindowAndSendsThePlaceholderController) {
  report(u"xeyes"_s, QString(), true);
  const QStringList bodies = rawBodies();
  ASSERT_EQ(bodies.size(), 1);
  EXPECT_TRUE(bodies.first().contains(uR"("message_type":"remote_sensitive","cc_info":[{"cc_userid":"300001","sid":"",)"_s))
      << bodies.first().toStdString();
  EXPECT_TRUE(windows.isEmpty());
  const QStringList calls = serviceCalls();
  EXPECT_FALSE(calls.contains(u"get_sensitive_process_info []"_s));
  EXPECT_FALSE(calls.join(u'\n').contains(u"send_command"_s));
  EXPECT_EQ(calls.last(), u"clear_sensitive_process [true]"_s);
}

TEST_F(SensitiveProcessE2eTest, ARefusedUploadKeepsTheServersMessageOutOfTheLogAndStillClears) {
  standin().script({{u"path"_s, u"/rc-notification/sensitive-message"_s},
                    {u"method"_s, u"POST"_s},
                    {u"status"_s, 500},
                    {u"body"_s, QJsonObject{{u"code"_s, 7}, {u"error"_s, u"abc"_s}}}});
  report(u"calc.exe"_s, u"{}"_s, false);
  EXPECT_TRUE(log.contains(u"sensitive process failed with status code: 500"_s)) << log.lines().join(u'\n').toStdString();
  EXPECT_TRUE(log.contains(u"sensitive process failed with error code: 7, errorMessage=redacted(length=3)"_s));
  for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(u"abc"_s)) << line.toStdString();
  EXPECT_EQ(serviceCalls().last(), u"clear_sensitive_process [false]"_s);
}

// The demo's watch: a listed program that starts is reported by the service itself.
TEST_F(SensitiveProcessE2eTest, TheServiceWatchReportsAListedProgramThatStarts) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // A real program under a name of this run's own (the kernel keeps 15 characters of it).
  const QString name = u"xeyes-"_s + QString::number(QCoreApplication::applicationPid() % 100000);
  const QString program = folder.path() + u"/"_s + name;
  ASSERT_TRUE(QFile::copy(u"/bin/sleep"_s, program));
  ASSERT_TRUE(setConfig(u"process_run_list"_s, name + u";"_s));
  ASSERT_TRUE(setConfig(u"sensitive_process_list"_s, name + u".exe;"_s));
  ASSERT_TRUE(setConfig(u"process_run"_s, u"1"_s));
  ASSERT_TRUE(setConfig(u"show_sensitive_process"_s, u"3"_s));
  QProcess sleeper;
  sleeper.start(program, {u"30"_s});
  ASSERT_TRUE(sleeper.waitForStarted(5000));
  ASSERT_TRUE(vn::test::waitUntil([this] { return listener->handled == 1; }));
  ASSERT_TRUE(vn::test::waitUntil([this] { return rawBodies().size() == 1; }));
  EXPECT_TRUE(rawBodies().first().contains(u"\"proccess\":\""_s + name + u"\""_s)) << rawBodies().first().toStdString();
  EXPECT_TRUE(rawBodies().first().contains(u"\"message_type\":\"remote_sensitive\""_s));
  // Controlled now: the same program is a report during control, with the controller's entry.
  ASSERT_TRUE(service->command({{u"cmd"_s, u"controlled"_s}, {u"on"_s, true}}).value("ok"_L1).toBool());
  ASSERT_TRUE(vn::test::waitUntil([this] { return listener->handled == 2 && rawBodies().size() == 2; }));
  EXPECT_TRUE(rawBodies().last().contains(u"\"message_type\":\"control_sensitive\",\"cc_info\":[{"_s))
      << rawBodies().last().toStdString();
  EXPECT_TRUE(rawBodies().last().contains(u"\"cc_ip\":\"127.0.0.1\""_s));
  // Rule "3": the stop ends the controlled mark, in the service's log.
  ASSERT_TRUE(vn::test::waitUntil([this] {
    for (const QJsonObject& line : service->requests()) {
      if (line.contains("controlled"_L1) && !line.value("controlled"_L1).toBool()) return true;
    }
    return false;
  }));
  EXPECT_EQ(listener->reports, 2);
  sleeper.kill();
  sleeper.waitForFinished(3000);
  ASSERT_TRUE(setConfig(u"process_run"_s, u"0"_s));
}

}  // namespace
