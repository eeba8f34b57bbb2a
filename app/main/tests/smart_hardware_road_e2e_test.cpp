// The smart-hardware roads through the app's own screens and routes, on the real owners: the
// stand-in back end with the demo seed behind the app's HTTP client, the radio stand-in behind the
// product's socket central (linked to the back end, as the demo stack runs it), the app's route
// table and router, and the default screen services. Only the pointer is the test's.
#include <QtCore/QCryptographicHash>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

#include "active_sim_list_page.h"
#include "app_account.h"
#include "app_page_config.h"
#include "await_task.h"
#include "backend_standin_process.h"
#include "base_option.h"
#include "ble_loading.h"
#include "bt_device_manager.h"
#include "button/list_item_button.h"
#include "button/pexa_button.h"
#include "custom_rich_text.h"
#include "dialog/pexa_alert_dialog.h"
#include "dialog/pexa_alert_dialog_footer.h"
#include "global.h"
#include "http_connection_client.h"
#include "kit/kit_text.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "manually_add_device.h"
#include "notice/notification_bar.h"
#include "pexa_material_page.h"
#include "pexa_root_router.h"
#include "pexa_router.h"
#include "pexa_router_delegate.h"
#include "pexa_router_view.h"
#include "recording_logger.h"
#include "router_kit_bridge.h"
#include "router_register.h"
#include "sim_device_ble_add_page.h"
#include "sim_device_ble_add_vm.h"
#include "smart_device_connect_success_page.h"
#include "smart_device_list.h"
#include "smart_device_list_controller.h"
#include "smart_device_network_configure_page.h"
#include "smart_device_scan_page.h"
#include "smart_device_vm.h"
#include "smart_device_widgets.h"
#include "socket_ble_client.h"
#include "vn_base_request.h"
#include "vn_http.h"
#include "vn_http_config.h"
#include "vn_logger.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kUserId = u"300011"_s;
const QString kJ7 = u"J7-V2-J7AB00007201"_s;
const QString kJ9Pro = u"J9Pro-J9PR00007203"_s;
const QString kSn = u"J7AB00007201"_s;

class SignedIn final : public AppAccount {
 public:
  LoginState loginState() const override { return LoginState::success; }
  QString userId() const override { return kUserId; }
};

class SmartHardwareRoadE2eTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The pictures the screens draw come from the app's installed assets.
    if (qEnvironmentVariableIsEmpty("VN_ASSETS_DIR")) qputenv("VN_ASSETS_DIR", QByteArray(VN_ASSETS_DIR));
    dir = std::make_unique<QTemporaryDir>();
    QFile secrets(dir->filePath(u"secrets.json"_s));
    ASSERT_TRUE(secrets.open(QIODevice::WriteOnly));
    secrets.write(R"({"accounts": {"demo": {"password": "pw-demo-road"}, "lin": {"password": "pw-lin-road"}}})");
    secrets.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    secrets.close();
    backend = std::make_unique<vn::backend::BackendStandinProcess>(
        QString::fromUtf8(VN_BACKEND_STANDIN_PATH), dir->filePath(u"backend"_s), QStringList{u"api=https"_s},
        QStringList{u"--seed"_s, QString::fromUtf8(VN_DEMO_SEED), u"--secrets"_s, secrets.fileName()});
  }
  static void TearDownTestSuite() {
    backend.reset();
    dir.reset();
  }
  void SetUp() override {
    VnLogger::setImpl(&log);
    AppAccount::install(&account);
    backend->reset();
    backend->clearLog();
    backend->command({{u"cmd"_s, u"account.addUser"_s}, {u"name"_s, u"road"_s}, {u"password"_s, u"pw-road"_s},
                      {u"userid"_s, kUserId}});
    const QJsonObject issued = backend->command({{u"cmd"_s, u"account.issue"_s}, {u"name"_s, u"road"_s}});
    QFile ca(backend->caPem());
    ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(QSslCertificate::fromData(ca.readAll()));
    auto client = std::make_shared<HttpConnectionClient>(tls);
    BaseOption option;
    option.connectionClientFactory = [client] { return client; };
    option.defaultHeaders.insert(u"Authorization"_s, QString(u"Bearer "_s + issued.value(u"access_token"_s).toString()));
    VNHttp::share().initBaseOption(std::move(option));
    VNHttpConfig::setBaseUrl(HostType::vnApi, backend->authority(u"api"_s));
    VNHttpConfig::setBaseUrl(HostType::stdApi, backend->authority(u"api"_s));

    radioSocket = radioDir.path() + u"/ble"_s;
    radioLog = radioDir.path() + u"/ble.log"_s;
    radio.start(QString::fromUtf8(VN_BLE_STANDIN_PATH), {u"--socket"_s, radioSocket, u"--log"_s, radioLog,
                                                         u"--backend-control"_s, backend->controlSocket()});
    ASSERT_TRUE(radio.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(radioSocket + u".ctl"_s) && waited.elapsed() < 5000) QThread::msleep(10);
    ASSERT_TRUE(QFileInfo::exists(radioSocket + u".ctl"_s));
    auto central = std::make_unique<vn::platform::SocketBleClient>(radioSocket);
    vn::platform::BluetoothPermission::installShared(std::make_unique<vn::platform::SocketBluetoothPermission>(*central));
    vn::platform::BleClient::installShared(std::move(central));
    BTDeviceManager::resetInstance();
    beforeTheList();
    if (HasFatalFailure()) return;

    RouterRegister::init();
    RouterKitBridge::install();
    window = std::make_unique<QWidget>();
    window->resize(520, 1400);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto home = std::make_shared<PexaMaterialPage>(
        [this](QWidget* parent) {
          list = new SmartDeviceList(&bar, &controller, parent);
          return list.data();
        },
        u"/addDevice"_s);
    delegate = new PexaRouterDelegate({home}, u"smartRoad"_s, window.get());
    layout->addWidget(delegate->build(window.get()));
    PexaRootRouter::install(window.get(), delegate);
    Global::setHomeRouterDelegate(delegate);
    window->show();
    ASSERT_TRUE(vn::test::waitUntil([&] { return list != nullptr; }, 5000));
  }
  // What the radio is set to before the list first looks.
  virtual void beforeTheList() {}

  void TearDown() override {
    sampler.stop();
    Global::setHomeRouterDelegate(nullptr);
    window.reset();
    RouterRegister::clearComponentsForTest();
    PexaRoutersList::setRouters({});
    BleLoading::dismiss();
    BTDeviceManager::resetInstance();
    vn::platform::BluetoothPermission::installShared(nullptr);
    vn::platform::BleClient::installShared(nullptr);
    radio.kill();
    radio.waitForFinished();
    VNHttpConfig::resetHosts();
    AppAccount::install(nullptr);
    VnLogger::setImpl(nullptr);
  }

  void ctl(const QStringList& args) {
    QProcess tool;
    tool.start(QString::fromUtf8(VN_BLE_CTL_PATH), QStringList{u"--socket"_s, radioSocket} + args);
    ASSERT_TRUE(tool.waitForFinished(5000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardOutput().constData();
  }
  QList<SimBleAddFailureDialog*> failureDialogs() const {
    QList<SimBleAddFailureDialog*> shown;
    for (SimBleAddFailureDialog* dialog : window->findChildren<SimBleAddFailureDialog*>()) {
      if (dialog->isVisible()) shown << dialog;
    }
    return shown;
  }
  static QStringList texts(const QWidget* widget) {
    QStringList shown;
    for (const vn::kit::KitText* text : widget->findChildren<vn::kit::KitText*>()) {
      if (text->isVisibleTo(widget)) shown << text->options().text;
    }
    for (const CustomRichText* text : widget->findChildren<CustomRichText*>()) {
      if (text->isVisibleTo(widget)) shown << text->options().text;
    }
    return shown;
  }

  static QList<QJsonObject> adds() {
    QList<QJsonObject> found;
    for (const QJsonObject& call : backend->calls()) {
      if (call.value(u"path"_s).toString() == u"/smart-plug/add"_s) found << call;
    }
    return found;
  }
  QString top() const { return delegate->getPages().last()->name(); }
  static void click(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    // Pages slide in: a widget is pressed once it is on screen.
    ASSERT_TRUE(vn::test::waitUntil([&] { return widget->isVisible(); }, 5000)) << widget->objectName().toStdString();
    QTest::qWait(400);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
  }
  // The found row's tile for `name`, once the list shows it.
  QWidget* foundTile(const QString& name) {
    QWidget* tile = nullptr;
    vn::test::waitUntil(
        [&] {
          const SmartDeviceVM* vm = list->page()->viewModel();
          const QList<QWidget*> tiles = list->findChildren<QWidget*>(u"smartFoundItem"_s);
          for (qsizetype i = 0; i < vm->results().size() && i < tiles.size(); ++i) {
            if (vm->results().at(i).name == name && tiles.at(i)->isVisible()) tile = tiles.at(i);
          }
          return tile != nullptr;
        },
        15000);
    if (tile == nullptr) {
      QStringList names;
      for (const ScannedSmartDevice& found : list->page()->viewModel()->results()) names << found.name;
      ADD_FAILURE() << "found: " << names.join(u',').toStdString();
    }
    return tile;
  }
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
    QCoro::Task<PHttpResponse> listing = []() -> QCoro::Task<PHttpResponse> {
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
    for (const QJsonValue& device : response.data.toJsonValue()[u"devices"_s].toArray()) {
      if (device[u"sn"_s].toString() == kSn) return device.toObject();
    }
    return {};
  }

  // Taps the J7 in the list and takes it through its card's activation and the network check, up
  // to "Connect Device", noting the primary button's labels as the user sees them go by.
  void bringTheJ7ToConnect() {
  QWidget* tile = foundTile(kJ7);
  ASSERT_NE(tile, nullptr);
  click(tile);
  ASSERT_TRUE(BleLoading::isShown());
  EXPECT_EQ(BleLoading::layer()->findChild<QLabel*>(u"bleLoadingTip"_s)->text(), u"Connecting to device, please wait..."_s);
  // Back does nothing while the overlay is up.
  QTest::keyClick(window.get(), Qt::Key_Escape);
  EXPECT_EQ(top(), u"/addDevice"_s);

  // The primary button's labels, as the user sees them go by.
  QObject::connect(&sampler, &QTimer::timeout, [&] {
    if (!page) page = window->findChild<SimDeviceBleAddPage*>();
    if (!page || page->view()->primaryButton() == nullptr) return;
    const QString shown = page->view()->primaryButton()->accessibleName();
    if (labels.isEmpty() || labels.last() != shown) labels << shown;
    for (const vn::kit::KitText* text : page->findChildren<vn::kit::KitText*>()) {
      if (text->isVisible() && text->options().text == u"Connecting to hardware..."_s) sawConnecting = true;
    }
  });
  sampler.start(2);
  ASSERT_TRUE(vn::test::waitUntil([&] { return page != nullptr; }, 20000)) << top().toStdString();
  EXPECT_EQ(top(), u"/nonWirelessBleConfigure"_s);
  EXPECT_TRUE(log.contains(u"[bt_device_manager] [connectAndPrepare] mtu=185 postPackageLimit=128"_s));
  ASSERT_TRUE(vn::test::waitUntil([&] { return !BleLoading::isShown(); }, 5000));
  vm = page->viewModel();
  ASSERT_TRUE(vn::test::waitUntil([&] { return vm->simActivationChecked(); }, 15000)) << labels.join(u'|').toStdString();
  ASSERT_TRUE(vn::test::waitUntil([&] { return labels.last() == u"Activate SIM Card"_s; }, 5000));
  EXPECT_EQ(labels.first(), u"Obtaining hardware information"_s) << labels.join(u'|').toStdString();

  // "Activate SIM Card" opens the SIM list, which activates the card; ten seconds of the back
  // end's clock later it is active, and the user goes back.
  click(page->view()->primaryButton());
  ASSERT_TRUE(vn::test::waitUntil([&] { return top() == u"/activeSimList"_s; }, 5000));
  ActiveSimListPage* sims = nullptr;
  ASSERT_TRUE(vn::test::waitUntil([&] {
    sims = window->findChild<ActiveSimListPage*>();
    return sims != nullptr && !sims->viewModel()->loading();
  }, 15000));
  backend->command({{u"cmd"_s, u"hardware.clock"_s}, {u"seconds"_s, 10}});
  PexaRouter::pop(sims);
  ASSERT_TRUE(vn::test::waitUntil([&] { return vm->simActivated(); }, 15000)) << labels.join(u'|').toStdString();
  ASSERT_TRUE(vn::test::waitUntil([&] { return labels.last() == u"Check Network"_s; }, 5000));
  click(page->view()->primaryButton());
  ASSERT_TRUE(vn::test::waitUntil([&] { return vm->isNetworkOk() && !vm->checkingNetwork(); }, 15000));
  ASSERT_TRUE(vn::test::waitUntil([&] { return labels.last() == u"Connect Device"_s; }, 5000));
  EXPECT_TRUE(listedDevice().isEmpty()) << "not on the account before the bind";

  }

  QStringList labels;
  bool sawConnecting = false;
  QTimer sampler;
  QPointer<SimDeviceBleAddPage> page;
  SimDeviceBleAddVM* vm = nullptr;

  static inline std::unique_ptr<QTemporaryDir> dir;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> backend;
  vn::test::RecordingLogger log;
  SignedIn account;
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  QTemporaryDir radioDir;
  QString radioSocket;
  QString radioLog;
  QProcess radio;
  NotificationBarController bar;
  SmartDeviceListController controller;
  std::unique_ptr<QWidget> window;
  PexaRouterDelegate* delegate = nullptr;
  QPointer<SmartDeviceList> list;
};

TEST_F(SmartHardwareRoadE2eTest, AJ7TappedInTheListIsActivatedBoundAndComesOnlineThroughTheAppsScreens) {
  bringTheJ7ToConnect();
  ASSERT_FALSE(HasFatalFailure());
  click(page->view()->primaryButton());
  ASSERT_TRUE(vn::test::waitUntil([&] { return vm->phase() != SimDeviceAddPhase::binding; }, 45000));
  ASSERT_EQ(vm->phase(), SimDeviceAddPhase::success)
      << (vm->failReason() ? toString(*vm->failReason()).toStdString() : std::string("no reason"));
  ASSERT_TRUE(vn::test::waitUntil([&] { return page->view()->successPage() != nullptr; }, 5000));
  EXPECT_TRUE(page->view()->successPage()->isVisible());
  EXPECT_TRUE(sawConnecting) << "the connecting view while the device is bound";

  const QList<QJsonObject> added = adds();
  ASSERT_EQ(added.size(), 1);
  EXPECT_EQ(QUrlQuery(added[0].value(u"query"_s).toString()).queryItemValue(u"is_scan_code"_s), u"0"_s);

  // The device was given its SN as user name and the add answer's password, decrypted.
  const QString own =
      u"pw"_s + QString::fromLatin1(QCryptographicHash::hash(kSn.toUtf8(), QCryptographicHash::Sha256).toHex().left(12));
  QJsonObject init;
  for (const QJsonObject& request : radioEntries(u"request"_s)) {
    if (request.value(u"function"_s).toString() == u"set_client_init"_s) init = request.value(u"param"_s).toObject();
  }
  EXPECT_EQ(init.value(u"username"_s).toString(), kSn);
  EXPECT_EQ(init.value(u"password"_s).toString(),
            u"sha256:"_s + QString::fromLatin1(QCryptographicHash::hash(own.toUtf8(), QCryptographicHash::Sha256).toHex()));
  EXPECT_TRUE(listedDevice().value(u"isenable"_s).toBool()) << "online on the hardware list";
  for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(own)) << "a password in the app log";
}

// The list scans only the models added over Bluetooth ("4"); the H6 ("6") is added by its code, so
// the Wi-Fi road from the row is the J9Pro's (the H6's own form is the same page, with its "h6" tips).
TEST_F(SmartHardwareRoadE2eTest, AJ9ProTappedInTheListOpensTheWifiPageWhoseOkStaysDisabledAndSendsNothing) {
  QWidget* tile = foundTile(kJ9Pro);
  ASSERT_NE(tile, nullptr);
  for (const ScannedSmartDevice& found : list->page()->viewModel()->results()) {
    EXPECT_FALSE(found.name.startsWith(u"H6"_s)) << "the H6 is not a Bluetooth-added model";
  }
  click(tile);
  SmartDeviceNetworkConfigurePage* wifi = nullptr;
  ASSERT_TRUE(vn::test::waitUntil([&] {
    wifi = window->findChild<SmartDeviceNetworkConfigurePage*>();
    return wifi != nullptr && wifi->isVisible() && !wifi->viewModel()->loading();
  }, 20000)) << top().toStdString();
  EXPECT_EQ(top(), u"/nonWirelessBleConfigure"_s);
  EXPECT_FALSE(wifi->isH6());
  ASSERT_TRUE(vn::test::waitUntil([&] { return !BleLoading::isShown(); }, 5000));
  QStringList shown;
  for (const vn::kit::KitText* text : wifi->findChildren<vn::kit::KitText*>()) {
    if (text->isVisible()) shown << text->options().text;
  }
  EXPECT_TRUE(shown.contains(u"Configure network"_s)) << shown.join(u'|').toStdString();
  const qsizetype framesBefore = radioEntries(u"frame"_s).size();
  QLineEdit* password = wifi->form()->passwordField();
  password->setFocus();
  QTest::keyClicks(password, u"office-24g-password"_s);
  EXPECT_TRUE(wifi->form()->confirmButton()->options().disabled);
  click(wifi->form()->confirmButton());
  QTest::qWait(500);
  EXPECT_EQ(radioEntries(u"frame"_s).size(), framesBefore) << "no Wi-Fi frame reaches the device";
  EXPECT_EQ(top(), u"/nonWirelessBleConfigure"_s) << "OK does nothing";
  for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(u"office-24g-password"_s));

  // Back on the list, the link is closed and the list looks again.
  PexaRouter::pop(wifi);
  SmartDeviceVM* vm = list->page()->viewModel();
  ASSERT_TRUE(vn::test::waitUntil([&] { return top() == u"/addDevice"_s && !vm->isPaused() && vm->isScanning(); }, 5000));
}

TEST_F(SmartHardwareRoadE2eTest, AModelChosenByHandIsScannedAloneAndItsAddConnects) {
  SmartDeviceVM* vm = list->page()->viewModel();
  ASSERT_TRUE(vn::test::waitUntil([&] { return !vm->isLoading(); }, 10000));
  // The J9's card: its add method is the flashing light and OK.
  QWidget* card = nullptr;
  vn::test::waitUntil([&] {
    for (QWidget* shown : list->findChildren<QWidget*>(u"smartModelCard"_s)) {
      auto* name = shown->findChild<QLabel*>(u"smartTileName"_s);
      if (name != nullptr && name->text() == u"J9"_s && shown->isVisible()) card = shown;
    }
    return card != nullptr;
  }, 5000);
  ASSERT_NE(card, nullptr);
  click(card);
  ManuallyAddDevicePage* manual = nullptr;
  ASSERT_TRUE(vn::test::waitUntil([&] { return (manual = window->findChild<ManuallyAddDevicePage*>()) != nullptr; }, 5000))
      << top().toStdString();
  EXPECT_EQ(top(), u"/manuallyAddDevice"_s);
  ASSERT_TRUE(vn::test::waitUntil([&] { return manual->isVisible(); }, 5000));
  EXPECT_EQ(manual->findChild<QLabel*>(u"manuallyAddLightHint"_s)->text(), u"Indicator light is flashing blue"_s);
  click(manual->actionButton());
  ASSERT_TRUE(vn::test::waitUntil([&] { return top() == u"/manuallyAddDeviceScan"_s; }, 5000));
  QWidget* add = nullptr;
  ASSERT_TRUE(vn::test::waitUntil([&] {
    auto* scan = window->findChild<SmartDeviceScanPage*>();
    if (scan == nullptr) return false;
    for (QWidget* button : scan->findChildren<QWidget*>(u"smartScanItemAdd"_s)) {
      if (button->isVisible() && button->accessibleName() == u"Add J9Pro-J9PR00007203"_s) add = button;
    }
    return add != nullptr;
  }, 15000));
  click(add);
  EXPECT_TRUE(BleLoading::isShown());
  ASSERT_TRUE(vn::test::waitUntil([&] { return window->findChild<SmartDeviceNetworkConfigurePage*>() != nullptr; }, 20000))
      << top().toStdString();
  EXPECT_TRUE(top() == u"/nonWirelessBleConfigure"_s || top() == u"/bleNetworkConfigure"_s) << top().toStdString();
  EXPECT_FALSE(window->findChild<SmartDeviceNetworkConfigurePage*>()->isH6());
  EXPECT_TRUE(log.contains(u"[bt_device_manager] [connectAndPrepare] mtu=185 postPackageLimit=128"_s));
}

// The device bound at the back end but silent to its cloud settings: after 30 s the retry hint;
// "Back" takes the user to the page again, "Cancel" leaves it.
TEST_F(SmartHardwareRoadE2eTest, AJ7SilentAfterItsCloudSettingsFailsWithTheRetryHintAfterThirtySeconds) {
  bringTheJ7ToConnect();
  ASSERT_FALSE(HasFatalFailure());
  ctl({u"silence-to"_s, u"set_client_init"_s});
  click(page->view()->primaryButton());
  ASSERT_TRUE(vn::test::waitUntil([&] { return !failureDialogs().isEmpty(); }, 60000))
      << (vm->failReason() ? toString(*vm->failReason()).toStdString() : std::string("no reason"));
  EXPECT_EQ(vm->failReason(), SimDeviceBindFailReason::bleInitTimeout);
  ASSERT_EQ(failureDialogs().size(), 1);
  EXPECT_TRUE(texts(failureDialogs()[0]).contains(u"Reset the power strip and try again, or learn more"_s))
      << texts(failureDialogs()[0]).join(u'|').toStdString();
  QJsonObject init;
  for (const QJsonObject& request : radioEntries(u"request"_s)) {
    if (request.value(u"function"_s).toString() == u"set_client_init"_s) init = request.value(u"param"_s).toObject();
  }
  EXPECT_EQ(init.value(u"username"_s).toString(), kSn) << "the settings reached the device";
  click(failureDialogs()[0]->findChild<PexaAlertDialogFooter*>()->sureButton());
  ASSERT_TRUE(vn::test::waitUntil([&] { return failureDialogs().isEmpty(); }, 5000));
  EXPECT_EQ(top(), u"/nonWirelessBleConfigure"_s);
  EXPECT_EQ(vm->phase(), SimDeviceAddPhase::instruction);
  EXPECT_EQ(adds().size(), 1) << "bound once, before the device went silent";
}

class SmartHardwarePermissionE2eTest : public SmartHardwareRoadE2eTest {
 protected:
  void beforeTheList() override { ctl({u"permission"_s, u"denied"_s}); }
};

// Refused: the bar names both permissions and goes after 5 s; the card stays and nothing scans.
TEST_F(SmartHardwarePermissionE2eTest, ARefusedPermissionShowsTheBarForFiveSecondsAndTheCardAndNothingIsScanned) {
  SmartDeviceVM* vm = list->page()->viewModel();
  ASSERT_TRUE(vn::test::waitUntil([&] { return vm->permissionGranted().has_value(); }, 10000));
  EXPECT_EQ(vm->permissionGranted(), false);
  EXPECT_FALSE(vm->permanentlyDenied());
  ASSERT_TRUE(vn::test::waitUntil([&] { return list->findChild<QWidget*>(u"smartPermissionCard"_s) != nullptr; }, 5000));
  ASSERT_TRUE(bar.visible());
  EXPECT_EQ(bar.title(), u"Bluetooth scan permission, Bluetooth connection permission"_s);
  EXPECT_TRUE(vn::test::waitUntil([&] { return !bar.visible(); }, 6000)) << "the bar goes after 5 s";
  EXPECT_TRUE(vm->results().isEmpty());
  for (const QJsonObject& call : radioEntries(u"call"_s)) EXPECT_NE(call.value(u"op"_s).toString(), u"scan"_s);
}

class SmartHardwareRefusedForGoodE2eTest : public SmartHardwareRoadE2eTest {
 protected:
  void beforeTheList() override { ctl({u"permission"_s, u"permanentlyDenied"_s}); }
};

// Refused for good: the card's tap shows the dialog, whose OK opens the system settings.
TEST_F(SmartHardwareRefusedForGoodE2eTest, TheCardShowsTheDialogWhoseOkOpensTheSystemSettings) {
  SmartDeviceVM* vm = list->page()->viewModel();
  ASSERT_TRUE(vn::test::waitUntil([&] { return vm->permanentlyDenied(); }, 10000));
  ASSERT_TRUE(vn::test::waitUntil([&] { return list->findChild<QWidget*>(u"smartPermissionCard"_s) != nullptr; }, 5000));
  list->findChild<smart_widgets::Tappable*>(u"smartPermissionCard"_s)->tap();
  PexaAlertDialog* dialog = nullptr;
  ASSERT_TRUE(vn::test::waitUntil([&] {
    for (QWidget* widget : QApplication::allWidgets()) {
      if (auto* shown = qobject_cast<PexaAlertDialog*>(widget); shown != nullptr && shown->isVisible()) dialog = shown;
    }
    return dialog != nullptr;
  }, 5000)) << top().toStdString();
  QStringList shown = texts(dialog);
  for (const QLabel* label : dialog->findChildren<QLabel*>()) shown << label->text();
  EXPECT_TRUE(shown.contains(u"\"Tarvel\" would like to access Bluetooth"_s)) << shown.join(u'|').toStdString();
  PexaButton* ok = nullptr;
  for (PexaButton* button : dialog->findChildren<PexaButton*>()) {
    if (button->options().text == u"OK"_s) ok = button;
  }
  ASSERT_NE(ok, nullptr);
  click(ok);
  ASSERT_TRUE(vn::test::waitUntil([&] {
    for (const QJsonObject& call : radioEntries(u"call"_s)) {
      if (call.value(u"op"_s).toString() == u"openSettings"_s) return true;
    }
    return false;
  }, 5000)) << "OK opens the system settings";
}

}  // namespace
