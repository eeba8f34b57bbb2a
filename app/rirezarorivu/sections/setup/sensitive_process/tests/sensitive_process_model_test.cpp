// The main window's handling of sensitive-process reports against recorded owners: the order of
// stop, window, upload and clear; the window's refresh and recreation; its actions; the upload's
// body and its failures in the log.

#include <gtest/gtest.h>

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

#include <memory>
#include <optional>
#include <stdexcept>

#include "app_main_window_manager.h"
#include "app_main_windows_listener_manager.h"
#include "await_task.h"
#include "p_http_error.h"
#include "recording_logger.h"
#include "sensitive_process_model.h"
#include "sensitive_process_services.h"
#include "sensitive_upload_request.h"
#include "vn_logger.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class SensitiveProcessModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VnLogger::setImpl(&log);
    AppMainWindowManager::share().clear();
    SensitiveProcessModel::resetForTest();
    SensitiveProcessServices& s = SensitiveProcessServices::current();
    saved = s;
    s.getSensitiveProcess = [this](bool running) -> std::optional<QString> {
      calls << u"get_sensitive_process "_s + (running ? u"true"_s : u"false"_s);
      return process;
    };
    s.getSensitiveProcessInfo = [this]() -> std::optional<QString> { return info; };
    s.clearSensitiveProcess = [this](bool running) {
      calls << u"clear_sensitive_process "_s + (running ? u"true"_s : u"false"_s);
    };
    s.sendCommand = [this](const QString& command) { calls << u"send_command "_s + command; };
    s.showSensitiveProcessRule = [this] { return rule; };
    s.remoteId = [this] { return remoteId; };
    s.fastCode = [] { return u"512345678"_s; };
    s.userId = [this] { return userId; };
    s.deviceName = []() -> QCoro::Task<QString> { co_return u"desk-7"_s; };
    s.fire = [this](std::shared_ptr<BaseRequest> request) -> QCoro::Task<PHttpResponse> {
      auto upload = std::dynamic_pointer_cast<SensitiveUploadRequest>(request);
      calls << u"upload "_s + (upload ? upload->bodyText() : u"?"_s);
      if (failure) throw *failure;
      PHttpResponse response;
      response.statusCode = 200;
      co_return response;
    };
    s.createAlertWindow = [this](QString keyCode, QCborMap arguments) -> QCoro::Task<> {
      calls << u"create "_s + keyCode + u" "_s + arguments.value(u"sensitiveProcess"_s).toString() + u" interrupt="_s +
                   (arguments.value(u"shouldInterruptDirectly"_s).toBool() ? u"true"_s : u"false"_s) +
                   (arguments.value(u"repeatWindowImpByInner"_s).toBool(true) ? u" repeat"_s : QString());
      if (createFails) throw std::runtime_error("no engine");
      // The new window reports its id, as the window framework does.
      if (auto entry = AppMainWindowManager::share().entry(keyCode); entry && !newWindowId.isEmpty()) {
        entry->windowId = newWindowId;
      }
      co_return;
    };
    s.sendToWindow = [this](QString windowId, QCborMap payload) -> QCoro::Task<> {
      calls << u"update "_s + windowId + u" "_s +
                   QString::fromUtf8(payload.toJsonObject().contains(u"sensitiveProcess"_s)
                                         ? QJsonDocument(payload.toJsonObject()).toJson(QJsonDocument::Compact)
                                         : QByteArray());
      co_return;
    };
    s.outDock = [this](QString windowId) -> QCoro::Task<> {
      calls << u"outDock "_s + windowId;
      co_return;
    };
    s.pause = [this](int ms) -> QCoro::Task<> {
      pauses << ms;
      co_return;
    };
  }
  void TearDown() override {
    SensitiveProcessModel::resetForTest();
    AppMainWindowManager::share().clear();
    SensitiveProcessServices::current() = saved;
    VnLogger::setImpl(nullptr);
  }
  void report(bool running) { vn::test::awaitTask(SensitiveProcessModel::share().alertSensitiveProcess(running)); }
  QStringList matching(const QString& part) const {
    QStringList found;
    for (const QString& call : calls) {
      if (call.startsWith(part)) found << call;
    }
    return found;
  }
  void act(const QString& action) {
    QCborMap payload;
    payload.insert(u"action"_s, action);
    vn::test::awaitTask(AppMainWindowsListenerManager::share().dispatchMessage(
        u"sensitiveProcessAlertAction"_s, payload, notConfigTarget()));
  }

  vn::test::RecordingLogger log;
  SensitiveProcessServices saved;
  QStringList calls;
  QList<int> pauses;
  std::optional<QString> process = u"calc.exe"_s;
  std::optional<QString> info = uR"({"info":[{"cc_userid":"9"},7]})"_s;
  QString rule = u"2"_s;
  QString remoteId = u"700123"_s;
  QString userId = u"300001"_s;
  QString newWindowId = u"7"_s;
  bool createFails = false;
  std::optional<PHttpError> failure;
};

TEST_F(SensitiveProcessModelTest, AReportDuringControlOpensOneWindowUploadsTheControllersAndClearsTheReport) {
  report(false);
  ASSERT_TRUE(vn::test::waitUntil([this] { return !matching(u"create"_s).isEmpty(); }));
  EXPECT_EQ(matching(u"create"_s), QStringList{u"create sensitiveProcessAlert calc.exe interrupt=false"_s});
  EXPECT_TRUE(matching(u"send_command"_s).isEmpty());
  const QStringList uploads = matching(u"upload"_s);
  ASSERT_EQ(uploads.size(), 1);
  EXPECT_EQ(uploads.first(),
            uR"(upload {"client_userid":"300001","proccess":"calc.exe","rc_pc_name":"desk-7","rc_remote_id":"700123",)"
            uR"("rc_fastcode":"512345678","message_type":"control_sensitive","cc_info":[{"cc_userid":"9"}]})"_s);
  // The report is cleared after its upload.
  EXPECT_GT(calls.indexOf(u"clear_sensitive_process false"_s), calls.indexOf(uploads.first()));
  const auto entry = AppMainWindowManager::share().entry(u"sensitiveProcessAlert"_s);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->rootType, u"sensitiveProcessAlert"_s);
  EXPECT_FALSE(entry->subWindowIsMore);
  EXPECT_TRUE(log.contains(u"[sensitive_process_model] [uploadSensitiveProcessInfo] sensitive process upload success"_s));
}

TEST_F(SensitiveProcessModelTest, RuleThreeStopsTheFastCodeSessionsBeforeTheWindowIsCreated) {
  rule = u"3"_s;
  report(false);
  ASSERT_TRUE(vn::test::waitUntil([this] { return !matching(u"create"_s).isEmpty(); }));
  const int stop = int(calls.indexOf(u"send_command stop_all_fastcontrol_plugin"_s));
  ASSERT_GE(stop, 0);
  EXPECT_LT(stop, calls.indexOf(u"create sensitiveProcessAlert calc.exe interrupt=true"_s));
}

TEST_F(SensitiveProcessModelTest, RunningDetectionOnlyUploadsThePlaceholderControllerAndClears) {
  info.reset();
  report(true);
  QCoreApplication::processEvents();
  EXPECT_TRUE(matching(u"create"_s).isEmpty());
  EXPECT_TRUE(matching(u"send_command"_s).isEmpty());
  EXPECT_EQ(matching(u"upload"_s),
            QStringList{uR"(upload {"client_userid":"300001","proccess":"calc.exe","rc_pc_name":"desk-7","rc_remote_id":"700123",)"
                        uR"("rc_fastcode":"512345678","message_type":"remote_sensitive","cc_info":[{"cc_userid":"300001",)"
                        uR"("sid":"","cc_ip":"","cc_account":"","cc_pc_name":"","cc_version":"","cc_type":"","client_id":""}]})"_s});
  EXPECT_EQ(calls.last(), u"clear_sensitive_process true"_s);
}

TEST_F(SensitiveProcessModelTest, ASecondReportUpdatesTheOpenWindowAndBringsItOutOfTheDock) {
  report(false);
  ASSERT_TRUE(vn::test::waitUntil([this] { return !matching(u"create"_s).isEmpty(); }));
  process = u"b.exe"_s;
  report(false);
  ASSERT_TRUE(vn::test::waitUntil([this] { return !matching(u"outDock"_s).isEmpty(); }));
  EXPECT_EQ(matching(u"create"_s).size(), 1);
  EXPECT_EQ(matching(u"update"_s), QStringList{uR"(update 7 {"sensitiveProcess":"b.exe","shouldInterruptDirectly":false})"_s});
  EXPECT_EQ(matching(u"outDock"_s), QStringList{u"outDock 7"_s});
  EXPECT_EQ(matching(u"clear_sensitive_process"_s).size(), 2);
}

TEST_F(SensitiveProcessModelTest, AWindowWhoseIdNeverComesIsRecreatedAfterTenWaits) {
  newWindowId.clear();
  report(false);
  ASSERT_TRUE(vn::test::waitUntil([this] { return !matching(u"create"_s).isEmpty(); }));
  EXPECT_TRUE(log.contains(u"windowId was not ready after creation, keyCode=sensitiveProcessAlert"_s));
  // The entry stays; the next report waits for its id again, then makes a new window.
  ASSERT_TRUE(AppMainWindowManager::share().entry(u"sensitiveProcessAlert"_s));
  pauses.clear();
  newWindowId = u"9"_s;
  report(false);
  ASSERT_TRUE(vn::test::waitUntil([this] { return matching(u"create"_s).size() == 2; }));
  EXPECT_EQ(pauses.size(), 10);
  EXPECT_TRUE(log.contains(u"[sensitive_process_model] [refreshSensitiveProcessAlertWindow] invalid windowId after retry, "
                           u"recreate window, keyCode=sensitiveProcessAlert"_s));
  EXPECT_TRUE(matching(u"update"_s).isEmpty());
  EXPECT_EQ(AppMainWindowManager::share().entry(u"sensitiveProcessAlert"_s)->windowId, u"9"_s);
}

TEST_F(SensitiveProcessModelTest, AFailedCreationDropsTheEntryAndTheNextTaskStillRuns) {
  createFails = true;
  report(false);
  ASSERT_TRUE(vn::test::waitUntil([this] {
    return log.contains(u"[sensitive_process_model] [createSensitiveProcessAlertWindow] failed to create sub window: no engine"_s);
  }));
  EXPECT_FALSE(AppMainWindowManager::share().entry(u"sensitiveProcessAlert"_s));
  createFails = false;
  report(false);
  ASSERT_TRUE(vn::test::waitUntil([this] { return matching(u"create"_s).size() == 2; }));
  EXPECT_TRUE(AppMainWindowManager::share().entry(u"sensitiveProcessAlert"_s));
}

TEST_F(SensitiveProcessModelTest, TheWindowsActionsStopContinueOrAreLoggedAsUnknown) {
  SensitiveProcessModel::share();
  act(u"interrupt"_s);
  EXPECT_EQ(calls, QStringList{u"send_command stop_all_fastcontrol_plugin"_s});
  act(u"continue"_s);
  act(u"bogus"_s);
  EXPECT_EQ(calls.size(), 1);
  EXPECT_TRUE(log.contains(u"warning:[sensitive_process_model] [handleSensitiveProcessAlertAction] unknown action: bogus"_s));
  // The handler is registered once however often the model is reached.
  SensitiveProcessModel::share().ensureActionListener();
  EXPECT_EQ(AppMainWindowsListenerManager::share().methodNames().count(u"sensitiveProcessAlertAction"_s), 1);
}

struct FaultCase {
  const char* name;
  std::optional<QString> process;
  std::optional<QString> info;
  QString remoteId;
  QString userId;
  bool running;
  const char* logged;
  bool uploads;
  bool clears;
};

class SensitiveProcessFaultTest : public SensitiveProcessModelTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(SensitiveProcessFaultTest, NothingGoesOutThatShouldNot) {
  const FaultCase& c = GetParam();
  process = c.process;
  info = c.info;
  remoteId = c.remoteId;
  userId = c.userId;
  report(c.running);
  QCoreApplication::processEvents();
  EXPECT_TRUE(log.contains(QString::fromUtf8(c.logged))) << log.lines().join(u'\n').toStdString();
  EXPECT_EQ(!matching(u"upload"_s).isEmpty(), c.uploads);
  EXPECT_EQ(!matching(u"clear_sensitive_process"_s).isEmpty(), c.clears);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SensitiveProcessFaultTest,
    ::testing::Values(
        // The link is off: the service answers no information during control.
        FaultCase{"LinkOffDuringControl", u""_s, u""_s, u"700123"_s, u"300001"_s, false,
                  "error:[sensitive_process_model] [alertSensitiveProcess] failed to get sensitive process info for alert, isRunning=false",
                  false, false},
        FaultCase{"NoProcessAtAll", std::nullopt, u"{}"_s, u"700123"_s, u"300001"_s, false,
                  "failed to get sensitive process for alert, isRunning=false", false, false},
        FaultCase{"LinkOffRunning", u""_s, std::nullopt, u"700123"_s, u"300001"_s, true,
                  "error:[sensitive_process_model] [uploadSensitiveProcess] sensitive process is null or empty", false, true},
        FaultCase{"SignedOut", u"calc.exe"_s, u"{}"_s, u"700123"_s, u""_s, false,
                  "warning:[sensitive_process_model] [uploadSensitiveProcessInfo] empty userId, skip upload, isRunning=false",
                  false, true},
        FaultCase{"NotBound", u"calc.exe"_s, std::nullopt, u"-1"_s, u"300001"_s, true,
                  "[uploadSensitiveProcess] account is not bound, skip uploading sensitive process info", false, true}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST_F(SensitiveProcessModelTest, AServerErrorIsLoggedWithoutItsMessageAndTheReportIsStillCleared) {
  PHttpResponse response;
  response.statusCode = 500;
  QCborMap body;
  body.insert(u"code"_s, 7);
  body.insert(u"error"_s, u"abc"_s);
  response.data = body;
  failure.emplace(500, QString(), response);
  report(false);
  EXPECT_TRUE(log.contains(u"error:[sensitive_process_model] [uploadSensitiveProcessInfo] sensitive process failed with status code: 500"_s));
  EXPECT_TRUE(log.contains(u"error:[sensitive_process_model] [uploadSensitiveProcessInfo] sensitive process failed with error code: 7, "
                           u"errorMessage=redacted(length=3)"_s));
  for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(u"abc"_s)) << line.toStdString();
  EXPECT_EQ(matching(u"clear_sensitive_process"_s), QStringList{u"clear_sensitive_process false"_s});
  // Without a message and without a body: "empty", code 0, status -1 when there is no response.
  log.clear();
  failure.emplace(0, QString(), std::shared_ptr<BaseRequest>());
  report(false);
  EXPECT_TRUE(log.contains(u"failed with status code: -1"_s));
  EXPECT_TRUE(log.contains(u"failed with error code: 0, errorMessage=empty"_s));
}

}  // namespace
