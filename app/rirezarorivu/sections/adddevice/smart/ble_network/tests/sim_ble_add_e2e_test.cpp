// The cellular add of the J7 on the real owners: the radio stand-in's J7 connected over the
// product's socket central, the stand-in back end started with the demo seed, the app's HTTP
// client, the SIM list page and the device manager. The card is activated, the network found,
// the device bound and given its cloud settings, and it is then online on the account. Only the
// router, the toasts and the hardware tab are recorded.
#include <QtCore/QCryptographicHash>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "active_sim_list_page.h"
#include "await_task.h"
#include "vn_base_request.h"
#include "backend_standin_process.h"
#include "base_option.h"
#include "bt_device_manager.h"
#include "button/list_item_button.h"
#include "button/pexa_button.h"
#include "http_connection_client.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "recording_logger.h"
#include "sim_device_ble_add_page.h"
#include "smart_device_network_configure_page.h"
#include "smart_add_services.h"
#include "smart_device_connect_success_page.h"
#include "socket_ble_client.h"
#include "vn_http.h"
#include "vn_http_config.h"
#include "vn_logger.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The account added to the back end in SetUp and the router's signedInUserId() both use this id,
// so the app and the back end mean the same user.
const QString kBleUserId = u"300011"_s;
const QString kStandInName = u"J7-V2-J7AB00007201"_s;
// The SN is the tail of the advertised name: "J7-V2-" followed by "J7AB00007201". The test gives
// the page the name alone and expects the SN and the ICCID to come from the device itself.
const QString kStandInSn = u"J7AB00007201"_s;
const QString kStandInIccid = u"89860000000000007201"_s;

// The real back-end owners; the SIM list opened from the page is the real page, run until it has
// activated the card and loaded its records.
class BleRouterRecorder final : public SmartAddServices {
 public:
  // Navigation and toasts in the order they happened, one string per event with its argument after
  // a space, such as "push /activeSimList". The tests look for whole entries, so a changed wording
  // here breaks them.
  QStringList calls;
  // Runs inside the push, after the list has loaded and before the push returns to its caller. A
  // change made here is therefore in place when the page under test resumes. It may stay empty.
  std::function<void()> afterSimList;
  QString signedInUserId() override { return kBleUserId; }
  QCoro::Task<> updateHardwareList() override {
    calls << u"refresh"_s;
    co_return;
  }
  // Other routes are just recorded. For the SIM list the real page is built from the "sn" and
  // "iccid" of the arguments and destroyed again when the block ends, before the push completes.
  // The result is an invalid QVariant for any route.
  QCoro::Task<QVariant> pushNamed(const QWidget*, QString name, QVariant arguments) override {
    calls << u"push "_s + name;
    if (name == u"/activeSimList"_s) {
      const QVariantMap card = arguments.toMap();
      ActiveSimListPage list(card.value(u"sn"_s).toString(), card.value(u"iccid"_s).toString());
      // A list that does not finish within 10 s fails nothing here. It is recorded as "list still
      // loading", and the test then misses its "list loaded" entry.
      const bool loaded = vn::test::waitUntil([&] { return !list.viewModel()->loading(); }, 10000);
      calls << (loaded ? u"list loaded"_s : u"list still loading"_s);
      if (afterSimList) afterSimList();
    }
    co_return QVariant();
  }
  void pop(const QWidget*) override { calls << u"pop"_s; }
  void popUntilFirst(const QWidget*) override { calls << u"popUntilFirst"_s; }
  void toast(QWidget*, const QString& text) override { calls << u"toast "_s + text; }
};

// The back end process is shared by the suite and reset before each test, while the radio process,
// its socket and its log belong to a single test.
class SimBleAddE2eTest : public ::testing::Test {
 protected:
  // The secrets file has to be complete before the back end starts, because its path is handed
  // over on the command line.
  static void SetUpTestSuite() {
    dir = std::make_unique<QTemporaryDir>();
    QFile secrets(dir->filePath(u"secrets.json"_s));
    ASSERT_TRUE(secrets.open(QIODevice::WriteOnly));
    secrets.write(R"({"accounts": {"demo": {"password": "pw-demo-ble"}, "lin": {"password": "pw-lin-ble"}}})");
    secrets.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Closing flushes the buffered JSON to disk, so the process started next finds the whole file.
    secrets.close();
    backend = std::make_unique<vn::backend::BackendStandinProcess>(
        QString::fromUtf8(VN_BACKEND_STANDIN_PATH), dir->filePath(u"backend"_s), QStringList{u"api=https"_s},
        QStringList{u"--seed"_s, QString::fromUtf8(VN_DEMO_SEED), u"--secrets"_s, secrets.fileName()});
  }
  // The back end goes first because its data and the secrets file lie in the directory that the
  // second reset deletes.
  static void TearDownTestSuite() {
    backend.reset();
    dir.reset();
  }
  // The order matters: the back end is reset and has an account before a token is issued, the HTTP
  // client needs that token and the CA, and the radio needs the back end's control socket. The
  // page is made later, by the test.
  void SetUp() override {
    VnLogger::setImpl(&log);
    backend->reset();
    backend->clearLog();
    // Added after the reset, so each test begins with an account that was created for it alone.
    backend->command({{u"cmd"_s, u"account.addUser"_s}, {u"name"_s, u"bleadd"_s}, {u"password"_s, u"pw-bleadd"_s},
                      {u"userid"_s, kBleUserId}});
    // The token issued here becomes a default Authorization header, so requests made through
    // VNHttp carry this account without a sign-in step.
    const QJsonObject issued = backend->command({{u"cmd"_s, u"account.issue"_s}, {u"name"_s, u"bleadd"_s}});
    QFile ca(backend->caPem());
    ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // This replaces the CA list with the back end's own certificate, so the HTTPS connection can
    // verify its peer instead of switching verification off.
    tls.setCaCertificates(QSslCertificate::fromData(ca.readAll()));
    auto client = std::make_shared<HttpConnectionClient>(tls);
    BaseOption option;
    // The factory hands out the same shared client each time and keeps it alive through its
    // capture.
    option.connectionClientFactory = [client] { return client; };
    option.defaultHeaders.insert(u"Authorization"_s, QString(u"Bearer "_s + issued.value(u"access_token"_s).toString()));
    VNHttp::share().initBaseOption(std::move(option));
    // Both host types point to the one API authority, so a request reaches this back end whichever
    // of the two it names.
    VNHttpConfig::setBaseUrl(HostType::vnApi, backend->authority(u"api"_s));
    VNHttpConfig::setBaseUrl(HostType::stdApi, backend->authority(u"api"_s));
    SmartAddServices::install(services);

    radioSocket = radioDir.path() + u"/ble"_s;
    radioLog = radioDir.path() + u"/ble.log"_s;
    radio.start(QString::fromUtf8(VN_BLE_STANDIN_PATH), {u"--socket"_s, radioSocket, u"--log"_s, radioLog,
                                                         u"--backend-control"_s, backend->controlSocket()});
    ASSERT_TRUE(radio.waitForStarted());
    // A started process need not have created its sockets yet. The loop looks for the ".ctl" file
    // every 10 ms for up to 5 s, and the assertion after it turns a time-out into a failure here
    // instead of a puzzling one in the scan.
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(radioSocket + u".ctl"_s) && waited.elapsed() < 5000) QThread::msleep(10);
    ASSERT_TRUE(QFileInfo::exists(radioSocket + u".ctl"_s));
    // The client is in place before the manager is reset, so the manager that the test then
    // obtains was not set up on an earlier client.
    vn::platform::BleClient::installShared(std::make_unique<vn::platform::SocketBleClient>(radioSocket));
    BTDeviceManager::resetInstance();
  }
  // Users go before what they use: the page, then the manager, then the BLE client, and only then
  // the radio process. The logger is detached last because it points to a member of this fixture
  // and the steps before may still write to it.
  void TearDown() override {
    page.reset();
    BTDeviceManager::resetInstance();
    vn::platform::BleClient::installShared(nullptr);
    radio.kill();
    // Waits for the killed process to end before the QProcess and the directory holding its socket
    // and log are destroyed.
    radio.waitForFinished();
    SmartAddServices::install(nullptr);
    VNHttpConfig::resetHosts();
    VnLogger::setImpl(nullptr);
  }

  // Scans for a device by its model and connects to it, as the scan page's connect flow does.
  bool connectJ7() { return connectTo(u"J7"_s); }
  // Returns false both when nothing with that model is found and when the connection does not
  // report success. The first result is taken, so the model must pick out one device.
  bool connectTo(const QString& model) {
    BTDeviceManager& manager = BTDeviceManager::instance();
    // Each report of the scan replaces this list, so it holds the latest results and not a sum of
    // them.
    QList<vn::platform::BleScanResult> found;
    vn::test::awaitTask(manager.scanDevicesByNames({model}, [&](const auto& results) { found = results; }, 5000));
    // Gives results up to 3 s more to arrive once the scan call has been awaited. Its return value
    // can be ignored because the emptiness of `found` decides below.
    vn::test::waitUntil([&] { return !found.isEmpty(); }, 3000);
    // The scan is stopped before the early return too, so it does not run on in either case.
    vn::test::awaitTask(manager.stopScan());
    if (found.isEmpty()) return false;
    bool ready = false;
    // `ready` changes only in the second callback, so a connect that ends without calling it
    // counts as a failure.
    vn::test::awaitTask(manager.connect(
        found.first().device, [](int, const QString&) {},
        [&ready](bool ok, const QString&, const QString&, const QString&) { ready = ok; }, 5000));
    return ready;
  }
  QString label() const { return page->view()->primaryButton()->accessibleName(); }
  void press() { page->view()->onPrimaryPressed(); }
  // Reads the log afresh on each call, so two calls can be compared to see what was added between
  // them. The empty piece after the last line break parses to an empty object, whose kind matches
  // none of those asked for. A log that cannot be opened gives an empty list.
  QList<QJsonObject> radioEntries(const QString& kind) const {
    QList<QJsonObject> entries;
    QFile file(radioLog);
    if (!file.open(QIODevice::ReadOnly)) return entries;
    for (const QByteArray& line : file.readAll().split('\n')) {
      const QJsonObject entry = QJsonDocument::fromJson(line).object();
      if (entry.value(u"kind"_s).toString() == kind) entries << entry;
    }
    return entries;
  }
  QJsonObject listedDevice() {
    // The lambda captures nothing on purpose: the closure is gone after this statement, while the
    // coroutine may still be waiting for the response.
    QCoro::Task<PHttpResponse> listing = [] () -> QCoro::Task<PHttpResponse> {
      class Devices final : public VNBaseRequest {
       public:
        HostType getHostType() const override { return HostType::vnApi; }
        HttpMethod getHttpMethod() const override { return HttpMethod::get; }
        QString getPath() const override { return QStringLiteral("/wakeup/devices"); }
      };
      PHttpResponse response = co_await VNHttp::share().fire(std::make_shared<Devices>());
      co_return response;
    }();
    const PHttpResponse response = vn::test::awaitTask(std::move(listing));
    // An empty object means that the SN is not on the account. The test relies on that before the
    // bind and reads "isenable" from the entry afterwards.
    for (const QJsonValue& device : response.data.toJsonValue()[u"devices"_s].toArray()) {
      if (device[u"sn"_s].toString() == kStandInSn) return device.toObject();
    }
    return {};
  }

  static inline std::unique_ptr<QTemporaryDir> dir;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> backend;
  QTemporaryDir radioDir;
  QString radioSocket;
  QString radioLog;
  QProcess radio;
  vn::test::RecordingLogger log;
  // The tests compare English button labels, so the locale is held for as long as the fixture
  // lives.
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  std::shared_ptr<BleRouterRecorder> services = std::make_shared<BleRouterRecorder>();
  std::unique_ptr<SimDeviceBleAddPage> page;
};

// Walks the primary button through its three meanings: activate the card, check the network,
// connect the device. Each stage waits for the view model's state before the label is compared,
// since the work behind a press is asynchronous.
TEST_F(SimBleAddE2eTest, TheJ7IsActivatedBoundAndGivenItsCloudSettingsAndThenIsOnline) {
  ASSERT_TRUE(connectJ7());
  ScannedSmartDevice device;
  device.name = kStandInName;
  page = std::make_unique<SimDeviceBleAddPage>(device, SimBleAddResources::forModel(u"J7"_s));
  SimDeviceBleAddVM* vm = page->viewModel();
  ASSERT_TRUE(vn::test::waitUntil([&] { return vm->simActivationChecked(); }, 10000)) << label().toStdString();
  EXPECT_EQ(vm->sn(), kStandInSn);
  EXPECT_EQ(vm->iccid(), kStandInIccid);
  EXPECT_FALSE(vm->isNetworkOk()) << "the card is not active: no 4G";
  EXPECT_EQ(label(), u"Activate SIM Card"_s);

  // The SIM list activates the card; ten seconds of the back end's clock later it is active.
  services->afterSimList = [] { backend->command({{u"cmd"_s, u"hardware.clock"_s}, {u"seconds"_s, 10}}); };
  // The press opens the SIM list through the router above, whose hook then moves the back end's
  // clock. Without that hook the status would be asked before the card's ten seconds are over.
  press();
  ASSERT_TRUE(vn::test::waitUntil([&] { return vm->simActivated(); }, 10000)) << services->calls.join(u'\n').toStdString();
  EXPECT_TRUE(services->calls.contains(u"list loaded"_s));
  const QList<QJsonObject> activated = backend->calls();
  // Shows that the activation came from a request of the list page and not merely from the moved
  // clock.
  EXPECT_TRUE(std::any_of(activated.cbegin(), activated.cend(), [](const QJsonObject& call) {
    return call.value(u"path"_s).toString() == u"/smartplug/sim/activate"_s;
  }));
  ASSERT_EQ(label(), u"Check Network"_s);

  // The device's network follows its card now.
  press();
  // The label is read right after this wait, so the check itself must have ended as well as the
  // network being found.
  ASSERT_TRUE(vn::test::waitUntil([&] { return vm->isNetworkOk() && !vm->checkingNetwork(); }, 10000));
  EXPECT_EQ(label(), u"Connect Device"_s);
  EXPECT_TRUE(listedDevice().isEmpty()) << "not on the account before the bind";

  press();
  // Waits for the end of binding rather than for success, so a failed bind stops here at once and
  // the assertion below prints its reason instead of a bare time-out.
  ASSERT_TRUE(vn::test::waitUntil([&] { return vm->phase() != SimDeviceAddPhase::binding; }, 40000));
  ASSERT_EQ(vm->phase(), SimDeviceAddPhase::success)
      << (vm->failReason() ? toString(*vm->failReason()).toStdString() : std::string("no reason"));
  ASSERT_NE(page->view()->successPage(), nullptr);

  QList<QJsonObject> adds;
  for (const QJsonObject& call : backend->calls()) {
    if (call.value(u"path"_s).toString() == u"/smart-plug/add"_s) adds << call;
  }
  // Exactly one add: a repeated request would bind the device twice, and the assertion also guards
  // the index below.
  ASSERT_EQ(adds.size(), 1);
  const QUrlQuery add(adds[0].value(u"query"_s).toString());
  EXPECT_EQ(add.queryItemValue(u"is_scan_code"_s), u"0"_s);
  EXPECT_EQ(add.queryItemValue(u"iccid"_s), kStandInIccid);
  EXPECT_EQ(add.queryItemValue(u"name"_s), kStandInName);

  // The device was given its SN as user name and its own password, which it told the back end.
  const QString own =
      u"pw"_s + QString::fromLatin1(QCryptographicHash::hash(kStandInSn.toUtf8(), QCryptographicHash::Sha256).toHex().left(12));
  // Holds the last "set_client_init" request in the log. The expected password above is "pw" and
  // the first 12 hex digits of the SN's SHA-256, 14 characters in all.
  QJsonObject init;
  for (const QJsonObject& request : radioEntries(u"request"_s)) {
    if (request.value(u"function"_s).toString() == u"set_client_init"_s) init = request.value(u"param"_s).toObject();
  }
  EXPECT_EQ(init.value(u"username"_s).toString(), kStandInSn);
  // The radio log shows the password as "sha256:" and a hex digest, so the expected one is hashed
  // before comparing.
  EXPECT_EQ(init.value(u"password"_s).toString(),
            u"sha256:"_s + QString::fromLatin1(QCryptographicHash::hash(own.toUtf8(), QCryptographicHash::Sha256).toHex()));
  ASSERT_FALSE(radioEntries(u"cloud"_s).isEmpty());
  // The last entry counts, because earlier ones may tell of the time before the device came
  // online.
  EXPECT_TRUE(radioEntries(u"cloud"_s).last().value(u"online"_s).toBool());
  EXPECT_TRUE(listedDevice().value(u"isenable"_s).toBool()) << "online on the hardware tab";
  for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(own)) << "a password in the app log";

  // Naming it renames it at the back end and reloads the hardware list.
  QCoro::Task<> finishing = page->view()->successPage()->onFinishTap();
  // `finishing` keeps the task while the event loop runs. The test ends on the recorded refresh,
  // not on the end of the task.
  ASSERT_TRUE(vn::test::waitUntil([&] { return services->calls.contains(u"refresh"_s); }, 10000));
}

TEST_F(SimBleAddE2eTest, TheH6sWifiPageKeepsOkDisabledAndSendsTheDeviceNothing) {
  ASSERT_TRUE(connectTo(u"H6"_s));
  // Connecting may itself exchange frames, so the count is taken after it and compared at the end.
  const qsizetype framesBefore = radioEntries(u"frame"_s).size();
  ScannedSmartDevice device;
  device.name = u"H6-H6SC00007202"_s;
  auto wifi = std::make_unique<SmartDeviceNetworkConfigurePage>(device, true);
  wifi->show();
  ASSERT_TRUE(vn::test::waitUntil([&] { return !wifi->viewModel()->loading(); }, 5000));
  QTest::keyClicks(wifi->form()->passwordField(), u"office-24g-password"_s);
  // A typed password alone must not enable the button.
  EXPECT_TRUE(wifi->form()->confirmButton()->options().disabled);
  // Leaves time for a frame sent by mistake to reach the log. Comparing at once could pass too
  // early.
  QTest::qWait(500);
  EXPECT_EQ(radioEntries(u"frame"_s).size(), framesBefore) << "no Wi-Fi frame reaches the device";
  // This looks at the whole log since the radio started, so it covers the connect as well as the
  // page.
  for (const QJsonObject& request : radioEntries(u"request"_s)) {
    EXPECT_NE(request.value(u"remoteId"_s).toString(), u"C0:4E:30:00:72:02"_s) << "a request to the H6";
  }
}

}  // namespace
