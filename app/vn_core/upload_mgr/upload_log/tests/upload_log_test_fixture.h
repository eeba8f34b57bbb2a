#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonDocument>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app_main_windows_listener_manager.h"
#include "http_test_support.h"
#include "manual_time_source.h"
#include "upload_log_cross_window_get_info.h"
#include "upload_log_data_manager.h"
#include "upload_log_desktop_session.h"
#include "upload_log_event_manager.h"
#include "upload_log_file_transmission_request.h"
#include "upload_log_property_helper.h"
#include "upload_log_request.h"
#include "vn_http.h"
#include "vn_logger.h"

namespace vn::test {

// The core and connector as the records see them: connection properties from a function of the
// test, records handed out as UTF-8 JSON texts and counted back.
class FakeUploadLogCore final : public IUploadLogCore {
 public:
  std::function<std::optional<QJsonObject>()> connection;
  PluginState state = PluginState::success;
  qint64 lastPluginId = -100;
  qint64 lastHandle = -100;

  std::optional<qint64> connectorHandle(PluginType, const QString&) override { return 77; }
  PluginState connectionState(PluginType, const QString&) override { return state; }
  VN_PropertyParam_* getProperty(qint64 pluginId, qint64 nativeHandle) override {
    lastPluginId = pluginId;
    lastHandle = nativeHandle;
    const std::optional<QJsonObject> json = connection ? connection() : std::nullopt;
    return json ? hand(*json) : nullptr;
  }
  void releasePropertyparam(VN_PropertyParam_* record) override { _handed.erase(record); }

  VN_PropertyParam_* hand(const QJsonObject& json) {
    return handText(QJsonDocument(json).toJson(QJsonDocument::Compact).toStdString());
  }
  VN_PropertyParam_* handText(std::string text) {
    auto owned = std::make_unique<Owned>();
    owned->text = std::move(text);
    owned->record.type = 6;
    owned->record.data.asText = owned->text.c_str();
    VN_PropertyParam_* record = &owned->record;
    _handed.emplace(record, std::move(owned));
    ++_handedCount;
    return record;
  }
  std::size_t outstanding() const { return _handed.size(); }
  int handedCount() const { return _handedCount; }

 private:
  struct Owned {
    VN_PropertyParam_ record{};
    std::string text;
  };
  std::map<VN_PropertyParam_*, std::unique_ptr<Owned>> _handed;
  int _handedCount = 0;
};

// A remote-desktop view model with fixed property data.
class FakeDesktopSession final : public IUploadLogDesktopSession {
 public:
  explicit FakeDesktopSession(std::shared_ptr<FakeUploadLogCore> core) : _core(std::move(core)) {}

  QString remote = QStringLiteral("R1");
  std::optional<QJsonObject> plugin;
  qint64 delay = 16;
  UploadLogDesktopProperties properties;
  bool diagnosis = false;

  QString remoteId() const override { return remote; }
  VN_PropertyParam_* getPluginProperty() override { return plugin ? _core->hand(*plugin) : nullptr; }
  qint64 frameDelay() const override { return delay; }
  UploadLogDesktopProperties propertyData() const override { return properties; }
  void setDesktopDiagnosis(bool on) override { diagnosis = on; }

 private:
  std::shared_ptr<FakeUploadLogCore> _core;
};

// The stand-in back end as collection host, the window handlers of the main window in this
// process, the fake core and a manual clock at 2025-01-02 03:04:05 local time.
class UploadLogRecordsTest : public StandinHttpTest {
 protected:
  void SetUp() override {
    StandinHttpTest::SetUp();
    VnLogger::setImpl(&log);
    const auto client = trustingClient();
    BaseOption option;
    option.connectionClientFactory = [client] { return client; };
    VNHttp::share().initBaseOption(std::move(option));
    UploadLogRequest::setCollectionHost(standin().authority(QStringLiteral("api")));
    UploadLogFileTransmissionRequest::setCollectionHost(standin().authority(QStringLiteral("api")));
    vn::upload_log::setUploadLogCore(core);
    registerUploadLogWindowHandlers(QStringLiteral("1.2.3.4"));
    UploadLogCrossWindowGetInfo::AccountSources sources =
        UploadLogCrossWindowGetInfo::share().accountSources();
    sources.userId = [] { return QStringLiteral("u-42"); };
    sources.channel = [] { return QStringLiteral("web"); };
    UploadLogCrossWindowGetInfo::share().setAccountSources(std::move(sources));
    UploadLogEventManager::instance().clear();
    UploadLogDataManager::instance().clear();
  }

  void TearDown() override {
    UploadLogEventManager::instance().clear();
    UploadLogDataManager::instance().clear();
    AppMainWindowsListenerManager::share().removeMethodListener(QStringLiteral("getHostInfo"));
    AppMainWindowsListenerManager::share().removeMethodListener(QStringLiteral("firstlogCloseDesktop"));
    UploadLogCrossWindowGetInfo::share().setAccountSources({});
    // Every native record handed out went back to the core.
    EXPECT_EQ(core->outstanding(), 0u);
    vn::upload_log::setUploadLogCore(nullptr);
    UploadLogRequest::setCollectionHost({});
    UploadLogFileTransmissionRequest::setCollectionHost({});
    VnLogger::setImpl(nullptr);
    StandinHttpTest::TearDown();
  }

  // The calls once there are at least `count`, waiting up to 10 s; also runs queued work so that
  // records still on their way are given the chance to arrive.
  QList<QJsonObject> waitForCalls(int count) {
    QElapsedTimer waited;
    waited.start();
    QList<QJsonObject> calls = standin().calls();
    while (calls.size() < count && waited.elapsed() < 10'000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      calls = standin().calls();
    }
    return calls;
  }
  // Lets fire-and-forget sends run for a while, then the calls.
  QList<QJsonObject> settledCalls(int ms = 300) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return standin().calls();
  }
  // Moves the clock second by second, so every one-second tick runs.
  void advanceSeconds(int seconds) {
    for (int i = 0; i < seconds; ++i) clock->advance(1000);
  }

  static QString body(const QJsonObject& call) { return call.value(QStringLiteral("body")).toString(); }

  const qint64 startMs = QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)).toMSecsSinceEpoch();
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock =
      std::make_shared<vn::toolkit::ManualTimeSource>(startMs, 1'000);
  vn::toolkit::ScopedTimeSource clockGuard{clock};
  std::shared_ptr<FakeUploadLogCore> core = std::make_shared<FakeUploadLogCore>();
};

}  // namespace vn::test
