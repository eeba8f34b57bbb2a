// A device's state pushed all the way into the shown detail: the back end's device simulator
// switches an outlet on its own (the socket's weekly timer, reached by moving the simulator's
// clock), the push server sends the frames, the app's push channel (signed in through the stand-in
// service's identity) decodes them into the detail view model's receiver, and the socket's power
// switch on its detail page turns on. Each stand-in runs in its own process.

#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QLocalSocket>
#include <QtNetwork/QSslCertificate>
#include <QtTest/QSignalSpy>

#include <memory>

#include "await_task.h"
#include "backend_standin_process.h"
#include "base_option.h"
#include "hardware_detail_view_model.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "socket_detail_base_info_widget.h"
#include "theme_utils.h"
#include "wakeup_switch_widget.h"
#include "http_connection_client.h"
#include "manual_time_source.h"
#include "p_store.h"
#include "pexa_http.h"
#include "plug_status.h"
#include "push_environment.h"
#include "push_standin_process.h"
#include "secret_protector.h"
#include "store_folder_provider.h"
#include "vn_hardware_mgr.h"
#include "vn_http_config.h"
#include "vn_rpcclient_mgr.h"
#include "vn_web_socket_mgr.h"
#include "vn_web_socket_request_mgr.h"
#include "wait_until.h"
#include "wakeup_device_item.h"
#include "web_socket_connect_helper.h"
#include "ws_store.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::waitUntil;

namespace {

constexpr auto kUserId = "900";
constexpr auto kSocket = "H4B2A0007001";
constexpr auto kStrip = "J5PA00007002";

// The stand-in service in this test's runtime folder: the push channel signs in with its identity.
class PushServiceRun {
 public:
  explicit PushServiceRun(const QString& folder) : _configPath(folder + u"/config.ini"_s) {
    {
      QFile config(_configPath);
      if (config.open(QIODevice::WriteOnly)) config.write("[base]\nmacaddress=00-11-22-33-44-57\n");
    }
    _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    _process.start(QString::fromUtf8(VN_TARVEL_PATH), {u"--config"_s, _configPath});
  }
  ~PushServiceRun() {
    _process.terminate();
    if (!_process.waitForFinished(3000)) {
      _process.kill();
      _process.waitForFinished(3000);
    }
  }
  bool ready() {
    if (!_process.waitForStarted(5000)) return false;
    QElapsedTimer timer;
    timer.start();
    while (!QFileInfo::exists(qEnvironmentVariable("VN_RUNTIME_DIR") + u"/service-ctl.sock"_s)) {
      if (timer.elapsed() > 10000) return false;
      _process.waitForFinished(20);
    }
    return true;
  }

 private:
  QString _configPath;
  QProcess _process;
};

class HardwarePushRoundTripTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = std::make_unique<QTemporaryDir>();
    service = std::make_unique<PushServiceRun>(dir->path());
    ASSERT_TRUE(service->ready());
    push = std::make_unique<vn::backend::PushStandinProcess>(QString::fromUtf8(VN_PUSH_STANDIN_PATH),
                                                             dir->path() + u"/push"_s);
    backend = std::make_unique<vn::backend::BackendStandinProcess>(
        QString::fromUtf8(VN_BACKEND_STANDIN_PATH), dir->path() + u"/backend"_s, QStringList{u"std=https"_s},
        QStringList{u"--push-control"_s, push->controlPath()});
    const QString storeFolder = dir->path() + u"/store"_s;
    QDir().mkpath(storeFolder);
    StoreFolderProvider::set([storeFolder] { return storeFolder; });
    SecretProtector::setKeyFilePath(dir->path() + u"/user-key"_s);
    VNRpcclientMgr::share().init(true);
    ASSERT_TRUE(VNRpcclientMgr::share().start());
    ASSERT_TRUE(VNRpcclientMgr::share().waitConnect());
    ASSERT_TRUE(waitUntil([] { return VNRpcclientMgr::share().isConnect(); }));
  }
  static void TearDownTestSuite() {
    VNRpcclientMgr::share().uninit();
    VNRpcclientMgr::share().unInitRpcClient();
    StoreFolderProvider::set(nullptr);
    SecretProtector::setKeyFilePath({});
    push.reset();
    backend.reset();
    service.reset();
    dir.reset();
  }

  void SetUp() override {
    QFile ca(backend->caPem());
    ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
    const auto roots = QSslCertificate::fromData(ca.readAll());
    HttpClientFactoryRegistry::install([roots](const std::optional<QSslConfiguration>&) {
      QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
      tls.setCaCertificates(roots);
      return std::make_shared<HttpConnectionClient>(tls);
    });
    PexaHttp::share().setBaseOption(BaseOption::defaults());
    VNHttpConfig::setBaseUrl(HostType::stdApi, backend->authority(u"std"_s));
    backend->script(QJsonObject{
        {u"method"_s, u"POST"_s},
        {u"path"_s, u"/clients/login"_s},
        {u"body"_s, QJsonObject{{u"endpoint"_s, push->url()},
                                {u"client_auth"_s, QJsonObject{{u"auth"_s, u"AUTH-HW-1"_s},
                                                                {u"client_id"_s, u"standin-client-id"_s},
                                                                {u"expire_ttl"_s, 3600}}}}}});
    PushEnvironment::install(nullptr);
    PushEnvironment::setStartupSources(
        {[] { return u"VornicE2E/2.0"_s; },
         []() -> QCoro::Task<std::optional<QString>> { co_return u"e2e-pc"_s; },
         []() -> QCoro::Task<std::optional<QString>> { co_return u"user@e2e"_s; },
         [](std::function<void(const QString&)>) { return std::make_shared<int>(0); }});
    VNWebSocketRequestMgr::install(nullptr);
    WSStore::setLocalServiceMode(true);
    WebSocketConnectHelper::share().clear();
    for (const QString& key : {u"client_id_pcclient"_s, u"secret_pcclient"_s})
      vn::test::awaitTask(PStore::share().set(key, std::nullopt));
    for (const QString& key : {u"endpoint"_s, u"client_auth"_s, u"expire_time"_s})
      VNRpcclientMgr::share().setConfig(u"base"_s, key, QString());

    // The detail view model receives from this channel as it does from the engine's.
    HardwareDetailViewModel::Services services = HardwareDetailViewModel::defaultServices();
    services.attachOutletStatus = [this](const std::shared_ptr<ISmartPlugOutletStatusChangeListener>& receiver) {
      mgr->setSmartPlugOutletStatusChangeListener(receiver);
    };
    services.attachSensor = [this](const std::shared_ptr<ISmartPlugSensorChangeListener>& receiver) {
      mgr->setSmartPlugSensorChangeListener(receiver);
    };
    detail = std::make_unique<HardwareDetailViewModel>(manager, services);
  }
  void TearDown() override {
    detail.reset();
    mgr.reset();
    PushEnvironment::setStartupSources({});
    WebSocketConnectHelper::share().clear();
    HttpClientFactoryRegistry::install(nullptr);
    VNHttpConfig::resetHosts();
  }

  void signInConnected() {
    mgr->loginSuccess();
    ASSERT_TRUE(waitUntil([] { return push->hasClient(); }));
    push->command({{u"cmd"_s, u"brokerSession"_s}, {u"sessionId"_s, u"sess-hw"_s}, {u"ttl"_s, 60000}});
    ASSERT_TRUE(waitUntil([this] { return mgr->connectionState() == WebSocketConnectionState::connected; }));
  }
  static std::shared_ptr<WakeupDeviceItem> record(const char* json) {
    return std::make_shared<WakeupDeviceItem>(
        WakeupDeviceItem::fromJson(QCborValue::fromJsonValue(QJsonDocument::fromJson(json).object())));
  }

  static inline std::unique_ptr<QTemporaryDir> dir;
  static inline std::unique_ptr<PushServiceRun> service;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> backend;
  static inline std::unique_ptr<vn::backend::PushStandinProcess> push;

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource clockGuard{clock};
  std::unique_ptr<VNWebSocketMgr> mgr = std::make_unique<VNWebSocketMgr>();
  VNHardwareMgr manager;
  std::unique_ptr<HardwareDetailViewModel> detail;
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  vn::platform::PlatformBrightness brightness{u"unix:path=/nonexistent"_s};
};

TEST_F(HardwarePushRoundTripTest, AnOutletTheSimulatorSwitchesReachesTheSelectedDevicesDetail) {
  backend->command({{u"cmd"_s, u"hardware.devices"_s}, {u"userid"_s, QString::fromLatin1(kUserId)},
                    {u"devices"_s, QJsonDocument::fromJson(R"([
      {"device_id":7001,"sn":"H4B2A0007001","model":"H4-BLE-V2","type":5,"isenable":true,"outletcount":1},
      {"device_id":7002,"sn":"J5PA00007002","model":"J5Pro","type":5,"ispowerboard":true,"isenable":true,
       "outletcount":4}])").array()}});
  signInConnected();
  if (HasFatalFailure()) return;

  // The study socket selected, its one outlet held off as the device reported it.
  const std::shared_ptr<WakeupDeviceItem> socket =
      record(R"({"device_id":7001,"sn":"H4B2A0007001","model":"H4-BLE-V2","type":5,"isenable":true,"outletcount":1})");
  detail->setSelectedHardware(socket);
  PlugStatus held;
  held.response.append(PlugSocketStatus{0, 0, std::nullopt, std::nullopt});
  detail->setSelectedHardwareOutletStatus(held);
  PlugElectricInfo loaded;
  loaded.temperature = u"22"_s;
  loaded.humidity = u"40"_s;
  detail->setSelectedHardwareElectricInfo(loaded);

  // The socket's detail page shows its power switch from the view model.
  QWidget root;
  new PexaTheme(&root, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true,
                &brightness);
  SocketDetailBaseInfoWidget::Options options;
  options.device = socket;
  options.online = true;
  options.detail = detail.get();
  auto* info = new SocketDetailBaseInfoWidget(options, &root);
  info->setGeometry(0, 0, 296, 500);
  root.resize(296, 500);
  root.show();
  ASSERT_NE(info->powerSwitch(), nullptr);
  EXPECT_FALSE(info->powerSwitch()->options().isOn);

  // The device's state as it stands: the readings arrive, the outlet stays off.
  ASSERT_TRUE(backend->command({{u"cmd"_s, u"hardware.push"_s}, {u"userid"_s, QString::fromLatin1(kUserId)},
                                {u"sn"_s, QString::fromLatin1(kSocket)}})
                  .value(u"ok"_s)
                  .toBool());
  ASSERT_TRUE(waitUntil([this] {
    return detail->selectedHardwareElectricInfo() && detail->selectedHardwareElectricInfo()->vol.value_or(0) >= 220'000;
  }));
  EXPECT_EQ(detail->selectedHardwareElectricInfo()->power.value_or(-1), 0);
  EXPECT_EQ(detail->selectedHardwareElectricInfo()->temperature, u"22"_s);
  EXPECT_EQ(detail->selectedHardwareOutletStatus()->getOutlet(0)->status, 0);
  const qint64 volts = detail->selectedHardwareElectricInfo()->vol.value_or(0);

  // Another device's readings change nothing here.
  ASSERT_TRUE(backend->command({{u"cmd"_s, u"hardware.push"_s}, {u"userid"_s, QString::fromLatin1(kUserId)},
                                {u"sn"_s, QString::fromLatin1(kStrip)}})
                  .value(u"ok"_s)
                  .toBool());

  // The socket's own timer (on at 22:00 UTC on Mondays) switches it: the simulator's clock moved
  // to half a minute past the next one.
  const QJsonObject state = backend->command({{u"cmd"_s, u"hardware.state"_s}, {u"sn"_s, QString::fromLatin1(kSocket)}});
  ASSERT_TRUE(state.value(u"ok"_s).toBool());
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(state.value(u"nowMs"_s).toInteger(), Qt::UTC);
  QDateTime due(now.date(), QTime(22, 0, 30), Qt::UTC);
  while (due.date().dayOfWeek() != Qt::Monday || due <= now) due = due.addDays(1);
  QSignalSpy changes(detail.get(), &HardwareDetailViewModel::changed);
  ASSERT_TRUE(backend->command({{u"cmd"_s, u"hardware.clock"_s}, {u"seconds"_s, double(now.secsTo(due))}})
                  .value(u"ok"_s)
                  .toBool());
  ASSERT_TRUE(waitUntil([this] { return detail->selectedHardwareOutletStatus()->getOutlet(0)->status == 1; }))
      << "the switched outlet was not pushed to the detail";
  ASSERT_TRUE(waitUntil([info] { return info->powerSwitch()->options().isOn; })) << "the shown switch stayed off";
  // Pushed in thousandths of a watt, as the device's read values are: 40 W.
  ASSERT_TRUE(waitUntil([this] { return detail->selectedHardwareElectricInfo()->power.value_or(0) == 40'000; }));
  EXPECT_EQ(detail->selectedHardwareElectricInfo()->vol.value_or(0), volts) << "the other device's readings were taken";
  EXPECT_EQ(detail->selectedHardwareElectricInfo()->temperature, u"22"_s);
  EXPECT_EQ(detail->selectedHardwareElectricInfo()->humidity, u"40"_s);
  EXPECT_GE(changes.count(), 2);
  const QJsonArray log = backend->command({{u"cmd"_s, u"hardware.state"_s}, {u"sn"_s, QString::fromLatin1(kSocket)}})
                             .value(u"switchLog"_s)
                             .toArray();
  ASSERT_FALSE(log.isEmpty());
  EXPECT_TRUE(QJsonDocument(log).toJson().contains("timer")) << "switched by the device's timer, not by the app";
}

}  // namespace
