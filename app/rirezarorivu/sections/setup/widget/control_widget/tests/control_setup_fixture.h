/*
 * Builds the surroundings the control page runs in and takes them down again after a test. SetUp
 * points the stores at a temporary folder, installs the in-memory service file and a demo account,
 * writes the default rules, loads the configuration and puts the model on top of it. Functions in
 * the shared service tables are then swapped for recorders that write into the fixture's fields,
 * which tests read and set directly. place() and openPage() show a widget and remember it in
 * `page`; TearDown deletes that widget first and releases the rest roughly in reverse.
 */
#pragma once

// The control page's sections on a fresh preference store and the in-memory service file, with
// the settings model loaded from them; analytics, the folder chooser, the folder opener, the
// session-window relay and the gamepad refresh are recorded.

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <memory>
#include <optional>
#include <set>

#include "await_task.h"
#include "box_store.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "control_setup_widget.h"
#include "device_map_widgets.h"
#include "fake_service_config_port.h"
#include "general_option_widgets.h"
#include "hive_key_store_impl.h"
#include "icon/pexa_icon_fonts.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "rc_config_account.h"
#include "routed_kit_test.h"
#include "shared_preferences_utils.h"
#include "store_folder_provider.h"
#include "store_io_queue.h"
#include "vn_config.h"
#include "vn_path_provider.h"
#include "vn_rc_config.h"
#include "vn_user_config_mgr.h"
#include "vncc_default_config_init.h"
#include "vnrc_config_model.h"
#include "wait_until.h"

namespace control_test {

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

// Gives the same name for the signed-in and the final login account. Per-account settings such as
// the shared folders therefore land in the service file's "demo" group.
class DemoAccount final : public IRcConfigAccount {
 public:
  QString signedInAccountName() override { return name; }
  QString finalLoginAccountName() override { return name; }
  QString name = u"demo"_s;
};

// One analytics event; the defaulted comparison lets a test compare the whole recorded list, so an
// extra event fails it too.
struct Tracked {
  QString page;
  QString action;
  QString value;
  bool operator==(const Tracked&) const = default;
};

class ControlSetupTest : public vn::kit::test::RoutedKitTest {
 protected:
  void SetUp() override {
    RoutedKitTest::SetUp();
    english = std::make_unique<LocalizationScope>(vn::l10n::Locale(u"en"_s));
    PexaIconFonts::ensureLoaded();
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path();
    // The path is captured by value because the provider keeps the lambda after SetUp has
    // returned.
    StoreFolderProvider::set([path] { return path; });
    BoxStore::share().setBaseFolder(path);
    SharedPreferencesUtils::setStoreEnabled(true);
    port = std::make_shared<FakeServiceConfigPort>();
    installServiceConfigPort(port);
    account = std::make_shared<DemoAccount>();
    rc_config_account::install(account);
    PathRoots roots;
    roots.appSupport = path + u"/support"_s;
    roots.desktop = path + u"/Desktop"_s;
    roots.installDir = path + u"/install"_s;
    QDir().mkpath(roots.appSupport);
    QDir().mkpath(roots.desktop);
    VnPathProvider::init(roots);
    config = VNRcConfig::create(rpc);
    // The first start's default rules, then the load the main window makes.
    awaitTask(VnccDefaultConfigInit(rpc).initDefaultConfigSafely());
    awaitTask(config->loadVnrcConfig(true));
    model = std::make_unique<VNRcConfigModel>(config, rpc, VNUserConfigMgr::share());

    // A copy taken before the fields are replaced. The recorders below capture this fixture, so
    // TearDown must put the copy back before the fixture goes.
    savedGeneral = GeneralOptionServices::current();
    GeneralOptionServices& general = GeneralOptionServices::current();
    general.track = [this](const QString& page, const QString& action, const QString& value) {
      tracked.push_back({page, action, value});
    };
    // An empty `picked` stands for a chooser closed without a choice.
    general.pickFolder = [this](QWidget*, const QString& start) -> std::optional<QString> {
      pickerStarts << start;
      return picked;
    };
    // The url is taken by value: a reference parameter of a coroutine could outlive its argument.
    general.openFolder = [this](QString url) -> QCoro::Task<bool> {
      opened << url;
      co_return true;
    };
    savedDevices = DeviceMapServices::current();
    DeviceMapServices::current().refreshSessions = [this] { ++refreshes; };
    // A widget takes one layout, so an existing one is kept.
    if (router->bottomPage()->layout() == nullptr) {
      auto* layout = new QVBoxLayout(router->bottomPage());
      layout->setContentsMargins(40, 24, 40, 24);
    }
  }
  void TearDown() override {
    // The page refers to the model, so it goes before model.reset(). A test that deletes it
    // earlier must set `page` to null, or it would be deleted twice here.
    delete page;
    page = nullptr;
    GeneralOptionServices::current() = savedGeneral;
    DeviceMapServices::current() = savedDevices;
    model.reset();
    config.reset();
    rc_config_account::install(nullptr);
    installServiceConfigPort(nullptr);
    awaitTask(VNConfig::share().close());
    VnPathProvider::reset();
    awaitTask(BoxStore::share().closeAll());
    HiveKeyStoreImpl::share().forget();
    // The temporary folder is removed with the fixture, after TearDown, so store work has to end
    // before that.
    StoreIoQueue::share().waitForIdle();
    BoxStore::share().setBaseFolder({});
    StoreFolderProvider::set({});
    english.reset();
    RoutedKitTest::TearDown();
  }

  ControlSetupServices services() {
    ControlSetupServices s = ControlSetupServices::defaults();
    s.config = config;
    s.rpc = &rpc;
    // These lambdas read the fixture's fields when called, so a test sets modernWindows or
    // userProperty before opening the page.
    s.relay = [this](const QString& method) { relayed << method; };
    s.isWindows10OrAbove = [this] { return modernWindows; };
    s.loadUserProperty = [this]() -> QCoro::Task<QString> { co_return userProperty; };
    s.closeConfirmOff = [this]() -> QCoro::Task<> {
      ++closeConfirmOffs;
      // What the main window's handler does with it.
      model->setRemoteControlSettingCloseConfirm(false);
      co_return;
    };
    return s;
  }
  // A window of `size` holding `widget` in a scroll-free column, shown and activated.
  template <class T>
  T* place(T* widget, QSize size = {860, 700}) {
    page = widget;
    router->bottomPage()->layout()->addWidget(widget);
    root()->resize(size);
    root()->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(root()));
    // Key presses and focus changes in the tests need an active window.
    QApplication::setActiveWindow(root());
    router->resize(size);
    widget->show();
    settle();
    return widget;
  }
  ControlSetupWidget* openPage(bool signedIn, QSize size = {860, 2600}) {
    return place(new ControlSetupWidget(*model, signedIn, services()), size);
  }
  // Handling one event can post another, hence four rounds. Deferred deletions are sent explicitly
  // because processEvents() does not run them here. It waits for no timer and no store answer.
  static void settle() {
    for (int i = 0; i < 4; ++i) {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QCoreApplication::processEvents();
    }
  }
  QVariant preference(const QString& key) { return awaitTask(SharedPreferencesUtils::getData(key, u"<none>"_s)); }
  void setPreference(const QString& key, const QVariant& value) { awaitTask(SharedPreferencesUtils::setData(key, value)); }
  // Saves what the window shows; fails on a flat picture.
  void photograph(const QString& name) {
    settle();
    QTest::qWait(30);
    const QImage image = root()->grab().toImage();
    // The same case saves under another prefix on xcb; the screen test looks for those names.
    const QString suite =
        QGuiApplication::platformName() == u"xcb"_s ? u"ControlSetupScreenTest."_s : u"ControlSetupWidgetTest."_s;
    QDir().mkpath(QString::fromUtf8(VN_SCREENS_DIR));
    image.save(QString::fromUtf8(VN_SCREENS_DIR) + u"/"_s + suite + name + u".png"_s);
    std::set<QRgb> colours;
    // Every third pixel in both directions is enough to tell a drawn page from a flat one.
    for (int y = 0; y < image.height(); y += 3) {
      for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 8u) << name.toStdString() << " looks blank";
  }

  std::unique_ptr<LocalizationScope> english;
  QTemporaryDir dir;
  std::shared_ptr<FakeServiceConfigPort> port;
  std::shared_ptr<DemoAccount> account;
  // Declared before config and model, so it is destroyed after them; services() also hands out its
  // address.
  VNRcConfigRpc rpc;
  std::shared_ptr<VNRcConfig> config;
  std::unique_ptr<VNRcConfigModel> model;
  GeneralOptionServices savedGeneral;
  DeviceMapServices savedDevices;
  std::vector<Tracked> tracked;
  QStringList pickerStarts;
  std::optional<QString> picked;
  QStringList opened;
  QStringList relayed;
  int refreshes = 0;
  bool modernWindows = true;
  QString userProperty;
  int closeConfirmOffs = 0;
  QWidget* page = nullptr;
};

}  // namespace control_test
