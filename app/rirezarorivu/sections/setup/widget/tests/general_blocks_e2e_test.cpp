// The general settings blocks through their real widgets against the stand-in service (its main
// client loaded here, values read back with its config command), the shell helper's stand-in in
// this process (its call log and remembered drivers) and the app's preference store: the driver
// options with their install dialog, the folder blocks, the list options, the control log, the
// folder-share editor, the domain-access rows, the unattended section (its keep-awake box on a
// private session bus's screen-saver stand-in) and the photographs of the general page (also run
// under a virtual display by sections_setup_general_screen_tests).

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtDBus/QDBusConnection>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <memory>
#include <optional>
#include <set>

#include "app_localizations.h"
#include "await_task.h"
#include "box_store.h"
#include "app_cloud_storage_environment.h"
#include "checkbox/pexa_checkbox.h"
#include "cloud_storage_process_manager.h"
#include "desktop_bus_standin.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "dialog/pexa_alert_dialog.h"
#include "domain_visit_rows.h"
#include "general_option_widgets.h"
#include "group_view_model.h"
#include "hive_key_store_impl.h"
#include "host_manager_vm.h"
#include "icon/pexa_icon_fonts.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "main_client_e2e.h"
#include "network_proxy_store.h"
#include "path_setting_widgets.h"
#include "provider_scope.h"
#include "qstring_print.h"
#include "rc_config_account.h"
#include "routed_kit_test.h"
#include "service_config_file.h"
#include "setup_cells.h"
#include "setup_general_sections.h"
#include "setup_page_wrappers.h"
#include "setup_sections.h"
#include "shared_preferences_utils.h"
#include "shell_helper.h"
#include "shell_helper_native.h"
#include "shell_helper_standin.h"
#include "store_folder_provider.h"
#include "store_io_queue.h"
#include "text/pexa_link.h"
#include "theme_change_widget.h"
#include "toast/base_toast.h"
#include "toast/toast_widget.h"
#include "unmanned_widget.h"
#include "vn_config.h"
#include "vn_host_group.h"
#include "vn_host_mgr.h"
#include "vn_path_provider.h"
#include "vn_rc_config.h"
#include "vn_user_config_mgr.h"
#include "vnrc_config_model.h"
#include "wait_until.h"
#include "wake_lock_manager.h"

using namespace Qt::Literals::StringLiterals;
using vn::service_e2e::ServiceRun;
using vn::test::awaitTask;
namespace shell = vn::plugins::shell_helper;

namespace {

// One analytics call. The default comparison covers the three fields, so whole lists of events can
// be compared with EXPECT_EQ.
struct TrackedEvent {
  QString page;
  QString action;
  QString value;
  bool operator==(const TrackedEvent&) const = default;
};

// One service process and one screen-saver object serve the whole suite, while the folder, model
// and hooks are made anew for each test. Settings held by the service can outlast a test, so a
// test first writes the values it depends on and then looks at what changed.
class GeneralBlocksE2eTest : public vn::kit::test::RoutedKitTest {
 protected:
  static void SetUpTestSuite() {
    service = vn::service_e2e::startServiceWithMainClient();
    ASSERT_NE(service, nullptr);
    // The cases move the runtime folder; the service's call log stays in this one.
    serviceLog = vn::service_e2e::runtimeDir() + u"/service.log"_s;
    // A connection with its own name, separate from the shared session bus connection. It owns the
    // object and the service name registered below, and being static it lasts beyond this
    // function.
    static QDBusConnection bus =
        QDBusConnection::connectToBus(QString::fromUtf8(privateSessionBusAddress()), u"standin"_s);
    ASSERT_TRUE(bus.isConnected());
    screenSaver = new ScreenSaverStandin;
    // The object is registered before the name, so a caller that finds the name on the bus also
    // finds an object that answers.
    ASSERT_TRUE(bus.registerObject(u"/org/freedesktop/ScreenSaver"_s, screenSaver, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService(u"org.freedesktop.ScreenSaver"_s));
  }
  static void TearDownTestSuite() { vn::service_e2e::stopServiceWithMainClient(service); }

  void SetUp() override {
    // The base fixture goes first, because the router used at the end of this method comes from
    // it.
    RoutedKitTest::SetUp();
    PexaIconFonts::ensureLoaded();
    ASSERT_TRUE(folder.isValid());
    const QString dir = folder.path();
    qputenv("VN_RUNTIME_DIR", QFile::encodeName(dir + u"/run"_s));
    // The store, preference and path roots are pointed into the temporary folder before
    // VNConfig::init() is called, so that an init looking up a folder finds this test's own.
    StoreFolderProvider::set([dir] { return dir; });
    BoxStore::share().setBaseFolder(dir);
    SharedPreferencesUtils::setStoreEnabled(true);
    PathRoots roots;
    roots.appSupport = dir + u"/support"_s;
    roots.desktop = dir + u"/Desktop"_s;
    roots.installDir = dir + u"/install"_s;
    QDir().mkpath(roots.appSupport);
    QDir().mkpath(roots.desktop);
    VnPathProvider::init(roots);
    awaitTask(VNConfig::share().init());
    shell::install();
    // Scripted answers and recorded calls are shared by the process. Left in place, an earlier
    // test's failing answer or call would count in this one.
    shell::clearAnswers();
    shell::clearCalls();
    // Nothing is launched: the call is what is looked at.
    shell::setAnswer(u"shell_helper"_s, u"openUrl"_s, shell::ScriptedAnswer::of(true));

    VNRcConfigModel::Hooks hooks = VNRcConfigModel::defaultHooks();
    // Plays the server for the model: the wanted value is recorded, then serverAccepts decides the
    // answer. The value is recorded even when the answer is a refusal, so a test can tell a
    // refused write from one that was not made.
    hooks.setHideDesktopWallpaper = [this](bool hide) -> QCoro::Task<bool> {
      serverWrites << hide;
      const bool accepted = serverAccepts;
      co_return accepted;
    };
    // Both list options share this function, so their writes land in the same serverWrites list.
    hooks.setShowClientApplicationList = hooks.setHideDesktopWallpaper;
    model = std::make_unique<VNRcConfigModel>(VNRcConfig::share(), VNRcConfigRpc::share(), VNUserConfigMgr::share(),
                                              hooks);
    // current() hands out a reference to shared state. The copy taken here is what TearDown() puts
    // back, so it has to be made before the first hook is replaced.
    saved = GeneralOptionServices::current();
    GeneralOptionServices& services = GeneralOptionServices::current();
    // No dialog opens: the answer is whatever the test has put in picked, and an empty optional
    // means the user cancelled. The start folder is recorded so that a test can check where the
    // picker would have opened.
    services.pickFolder = [this](QWidget*, const QString& start) -> std::optional<QString> {
      pickerStarts << start;
      return picked;
    };
    services.track = [this](const QString& page, const QString& action, const QString& value) {
      tracked.push_back({page, action, value});
    };
    // Records the target and the title as "target | title" and reports that nothing was moved.
    // Tests use that false to show that the new folder is stored all the same.
    services.moveCloudCache = [this](QString to, QString title) -> QCoro::Task<bool> {
      moves << to + u" | "_s + title;
      co_return false;
    };
    // The service's log grows through the whole suite. Remembering its length here lets reloads()
    // skip what earlier tests and this setup caused.
    logMark = serviceRequests().size();
    savedUnmanned = UnmannedServices::current();
    UnmannedServices& unmanned = UnmannedServices::current();
    unmanned.userId = [] { return u"300001"_s; };
    unmanned.openBrowser = [this](const QString& address) { opened << address; };
    unmanned.isInternational = [] { return false; };
    // The unattended section reports into the same list as the general options, so one tracked
    // vector shows the events of both in order.
    unmanned.track = services.track;
    // place() adds to this layout without a null test, so there must be one before a test starts.
    if (router->bottomPage()->layout() == nullptr) {
      auto* layout = new QVBoxLayout(router->bottomPage());
      layout->setContentsMargins(40, 32, 40, 32);
    }
  }
  void TearDown() override {
    // The widget goes first: it was built on a reference to the model, which is freed a few lines
    // below.
    delete block;
    block = nullptr;
    BaseToast::dismiss();
    GeneralOptionServices::current() = saved;
    UnmannedServices::current() = savedUnmanned;
    model.reset();
    shell::clearAnswers();
    shell::uninstall();
    // Configuration and boxes are closed and the queue is drained before the base folder is
    // cleared, so that pending store work does not run after its folder has been taken away. The
    // temporary folder itself is removed later, with the fixture.
    awaitTask(VNConfig::share().close());
    VnPathProvider::reset();
    awaitTask(BoxStore::share().closeAll());
    HiveKeyStoreImpl::share().forget();
    StoreIoQueue::share().waitForIdle();
    BoxStore::share().setBaseFolder({});
    StoreFolderProvider::set({});
    qunsetenv("VN_RUNTIME_DIR");
    RoutedKitTest::TearDown();
  }

  template <class T>
  T* place(T* widget, QSize size = {760, 520}) {
    // Kept so that TearDown() can delete the widget. A test that places several in turn deletes
    // this one and sets the pointer to null itself before the next.
    block = widget;
    // The layout makes the page the widget's parent, so a widget passed in without one is owned
    // from here on.
    router->bottomPage()->layout()->addWidget(widget);
    root()->resize(size);
    root()->show();
    router->resize(size);
    widget->show();
    // Lets the pending show and layout events run, so positions and sizes can be read straight
    // after this call.
    QCoreApplication::processEvents();
    return widget;
  }
  const AppLocalizations& texts() const { return getLocalizations(root()); }

  QString config(const QString& section, const QString& key) {
    // Asks the service directly instead of the model, so a match proves that the value arrived
    // there. A reply without a value reads as an empty string.
    return service->command({{u"cmd"_s, u"config"_s}, {u"section"_s, section}, {u"key"_s, key}})
        .value("value"_L1)
        .toString();
  }
  static QString preference(const QString& key) {
    return awaitTask(SharedPreferencesUtils::getData(key, u"<none>"_s)).toString();
  }
  // The shell helper's calls of `method` since the test began.
  static QStringList shellCalls(const QString& method) {
    QStringList found;
    for (const QString& line : shell::calls()) {
      // A recorded line is the method name, a space and the arguments. Matching the space as well
      // keeps a name from matching a longer one that begins the same, and size() + 1 cuts it off:
      // "openUrl {...}" gives "{...}".
      if (line.startsWith(method + u' ')) found << line.mid(method.size() + 1);
    }
    return found;
  }
  // The reload kinds the service was asked for since the test began.
  static QList<QJsonObject> serviceRequests() { return vn::service_e2e::readJsonLines(serviceLog); }
  QList<int> reloads() const {
    QList<int> kinds;
    const QList<QJsonObject> lines = serviceRequests();
    // Starts at logMark, so earlier requests are left out. A line with fn "update_config" and args
    // [0] adds 0 to the list; other functions are passed over.
    for (qsizetype i = logMark; i < lines.size(); ++i) {
      if (lines[i].value("fn"_L1).toString() == u"update_config"_s) kinds << lines[i].value("args"_L1).toArray().at(0).toInt();
    }
    return kinds;
  }
  static bool waitScreenSaverCalls(qsizetype count) {
    // Calls arrive over the bus through the event loop, so they are waited for. At least count is
    // accepted; the caller then looks at the entry it expects by index.
    return vn::test::waitUntil([count] { return screenSaver->calls.size() >= count; }, 5000);
  }
  // Taps a check box cell as the user does.
  static void tap(SetpCheckboxItemWidget* cell) { click(cell->checkbox()); }
  PexaAlertDialog* dialog() const {
    // Looks at the top route and gives null when no route is open. Callers ask anew each time
    // instead of keeping the pointer, as the dialog goes away with its route.
    return router->routeCount() > 0 ? router->topWidget()->findChild<PexaAlertDialog*>() : nullptr;
  }
  // Runs `start` and waits for `widget`'s `signal`.
  template <class W, class S>
  bool waitFor(W* widget, S signal, const std::function<void()>& start) {
    bool done = false;
    // Connected before start() runs, so a signal sent during the click itself is not missed.
    const auto connection = QObject::connect(widget, signal, [&] { done = true; });
    start();
    const bool ok = vn::test::waitUntil([&] { return done; }, 10000);
    // The connected function refers to the local variable done, so it must not outlive this call,
    // even when the wait timed out.
    QObject::disconnect(connection);
    return ok;
  }

  void photograph(const QString& name, QWidget* what) {
    advance(400);
    QTest::qWait(50);
    const QImage image = what->grab().toImage();
    // The two runs of these tests write different file names, so the pictures taken under the
    // virtual display do not replace the others. With xcb, for instance, a name begins with
    // "GeneralSetupScreenTest.".
    const QString suite =
        QGuiApplication::platformName() == u"xcb"_s ? u"GeneralSetupScreenTest."_s : u"GeneralSetupPageTest."_s;
    QDir().mkpath(QString::fromUtf8(VN_SCREENS_DIR));
    image.save(QString::fromUtf8(VN_SCREENS_DIR) + u"/"_s + suite + name + u".png"_s);
    std::set<QRgb> colours;
    // Every second pixel of every second row is enough to judge by, about a quarter of the
    // picture. An evenly filled picture yields one colour and fails the check for more than 8.
    for (int y = 0; y < image.height(); y += 2) {
      for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 8u) << name.toStdString() << " looks blank";
  }

  // Shared by the suite: set in SetUpTestSuite() and used by the tests and the static helpers.
  static inline ServiceRun* service = nullptr;
  static inline ScreenSaverStandin* screenSaver = nullptr;
  static inline QString serviceLog;
  qsizetype logMark = 0;
  UnmannedServices savedUnmanned;
  QStringList opened;
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  QTemporaryDir folder;
  std::unique_ptr<VNRcConfigModel> model;
  GeneralOptionServices saved;
  QWidget* block = nullptr;
  // Empty until a test sets it, so an unexpected picker behaves like a cancelled one.
  std::optional<QString> picked;
  QStringList pickerStarts;
  QStringList moves;
  std::vector<TrackedEvent> tracked;
  QList<bool> serverWrites;
  // Read when a write arrives, so a test can switch between accepting and refusing on the same
  // widget.
  bool serverAccepts = true;
};

// --- the driver options

TEST_F(GeneralBlocksE2eTest, GameDriverMissingAsksToInstallAndItsCloseMarkOrAFailedInstallLeaveItOff) {
  // The starting value is written explicitly, since another test may have left the service with
  // the option on.
  model->setEnableGameDriver(false);
  auto* widget = place(new GameDriverWidget(*model));
  EXPECT_FALSE(widget->checkbox()->options().value);

  // Not installed: the install dialog; its close mark stores "0".
  passLock();
  tap(widget->checkbox());
  ASSERT_TRUE(vn::test::waitUntil([&] { return dialog() != nullptr; }, 5000));
  EXPECT_EQ(dialog()->options().title.value_or(QString()), u"Game Driver"_s);
  EXPECT_EQ(dialog()->options().content.value_or(QString()), u"Game driver installation required to enable feature"_s);
  EXPECT_EQ(dialog()->options().sureText.value_or(QString()), u"Confirm Install"_s);
  // The option is written as "1" before the question is asked. The dialog's outcome then decides
  // whether it stays or is taken back to "0".
  EXPECT_EQ(config(u"base"_s, u"enable_game_driver"_s), u"1"_s);
  // The callback is called directly in place of a click on the mark. settled is waited for because
  // closing and writing back do not have to end within the call.
  ASSERT_TRUE(waitFor(widget, &DriverOptionWidget::settled, [&] { dialog()->options().closeCallback(); }));
  EXPECT_EQ(router->routeCount(), 0);
  EXPECT_EQ(config(u"base"_s, u"enable_game_driver"_s), u"0"_s);
  EXPECT_FALSE(widget->checkbox()->options().value);
  // Closing the dialog must not start the installer.
  EXPECT_TRUE(shellCalls(u"gameDriverInstall"_s).isEmpty());

  // Confirmed with a failing installation: still "0".
  shell::setAnswer(u"shell_helper"_s, u"gameDriverInstall"_s, shell::ScriptedAnswer::of(false));
  passLock();
  tap(widget->checkbox());
  ASSERT_TRUE(vn::test::waitUntil([&] { return dialog() != nullptr; }, 5000));
  ASSERT_TRUE(waitFor(widget, &DriverOptionWidget::settled, [&] { dialog()->options().sureCallback(); }));
  EXPECT_EQ(router->routeCount(), 0);
  EXPECT_EQ(config(u"base"_s, u"enable_game_driver"_s), u"0"_s);
  EXPECT_FALSE(widget->checkbox()->options().value);
  // One call after two rounds: the round that ended with the close mark added none.
  ASSERT_EQ(shellCalls(u"gameDriverInstall"_s).size(), 1);
  EXPECT_EQ(shellCalls(u"gameDriverInstall"_s).first(), uR"({"isInstall":true,"theme":"1"})"_s);

  // A working installation: "1", and the stand-in remembers the driver.
  shell::clearAnswer(u"shell_helper"_s, u"gameDriverInstall"_s);
  passLock();
  tap(widget->checkbox());
  ASSERT_TRUE(vn::test::waitUntil([&] { return dialog() != nullptr; }, 5000));
  ASSERT_TRUE(waitFor(widget, &DriverOptionWidget::settled, [&] { dialog()->options().sureCallback(); }));
  EXPECT_EQ(config(u"base"_s, u"enable_game_driver"_s), u"1"_s);
  EXPECT_TRUE(widget->checkbox()->options().value);
  // Asks the shell helper as well as the service, so the option and the driver are shown to agree.
  EXPECT_TRUE(awaitTask(ShellHelper::isGameDriverInstall()));
}

TEST_F(GeneralBlocksE2eTest, SwitchingADriverOffRemovesItAndClosesNoRouteOfAnotherOwner) {
  model->setEnableGameDriver(false);
  // The driver is installed behind the widget's back, so the tap below finds it present and has no
  // reason to ask.
  awaitTask(ShellHelper::gameDriverInstall(true, PexaThemeMode::light));
  auto* widget = place(new GameDriverWidget(*model));

  // Installed already: switching on shows no dialog and keeps the option on.
  ASSERT_TRUE(waitFor(widget, &DriverOptionWidget::settled, [&] { tap(widget->checkbox()); }));
  EXPECT_EQ(router->routeCount(), 0);
  EXPECT_EQ(config(u"base"_s, u"enable_game_driver"_s), u"1"_s);

  // Another owner's dialog is on top while the driver goes: it stays (the mend).
  auto other = show([](QWidget*) -> QWidget* { return new QLabel(u"someone else's"_s); }, {});
  ASSERT_EQ(router->routeCount(), 1);
  ASSERT_TRUE(waitFor(widget, &DriverOptionWidget::settled, [&] { tap(widget->checkbox()); }));
  // The other route is still counted and its result is still open. A removal that popped the top
  // route without looking would have closed it.
  EXPECT_EQ(router->routeCount(), 1);
  EXPECT_FALSE(other->done);
  EXPECT_EQ(config(u"base"_s, u"enable_game_driver"_s), u"0"_s);
  EXPECT_FALSE(awaitTask(ShellHelper::isGameDriverInstall()));
  // The last call is the one to look at, since the installation at the start of the test is in the
  // list too.
  EXPECT_EQ(shellCalls(u"gameDriverInstall"_s).last(), uR"({"isInstall":false,"theme":"1"})"_s);
  router->popTop();

  // A removal that fails leaves it on.
  awaitTask(ShellHelper::gameDriverInstall(true, PexaThemeMode::light));
  // The driver was put back first, so this tap switches the option on again without a dialog. The
  // failing answer is scripted only after that, which makes the next tap test the removal alone.
  ASSERT_TRUE(waitFor(widget, &DriverOptionWidget::settled, [&] { tap(widget->checkbox()); }));
  EXPECT_EQ(router->routeCount(), 0);
  EXPECT_EQ(config(u"base"_s, u"enable_game_driver"_s), u"1"_s);
  shell::setAnswer(u"shell_helper"_s, u"gameDriverInstall"_s, shell::ScriptedAnswer::of(false));
  ASSERT_TRUE(waitFor(widget, &DriverOptionWidget::settled, [&] { tap(widget->checkbox()); }));
  // The driver is still there, so the option goes on saying so: the stored value and the box both
  // stay on.
  EXPECT_EQ(config(u"base"_s, u"enable_game_driver"_s), u"1"_s);
  EXPECT_TRUE(widget->checkbox()->options().value);
}

TEST_F(GeneralBlocksE2eTest, RemotePrintWritesBothKeysAndTakesTheDriversStateAfterAnInstall) {
  model->setEnableRemotePrint(false);
  auto* widget = place(new RemotePrintWidget(*model));

  passLock();
  tap(widget->checkbox());
  ASSERT_TRUE(vn::test::waitUntil([&] { return dialog() != nullptr; }, 5000));
  EXPECT_EQ(dialog()->options().title.value_or(QString()), texts().remotePrint());
  EXPECT_EQ(dialog()->options().sureText.value_or(QString()), texts().remotePrintInstall());
  // Ticking writes both keys before the dialog is answered. From here on they can differ, as the
  // next checks show.
  EXPECT_EQ(config(u"base"_s, u"enable_remote_print"_s), u"1"_s);
  EXPECT_EQ(config(u"base"_s, u"enable_print"_s), u"1"_s);
  // Its close mark stores enable_remote_print only.
  ASSERT_TRUE(waitFor(widget, &DriverOptionWidget::settled, [&] { dialog()->options().closeCallback(); }));
  EXPECT_EQ(config(u"base"_s, u"enable_remote_print"_s), u"0"_s);
  EXPECT_EQ(config(u"base"_s, u"enable_print"_s), u"1"_s);

  passLock();
  tap(widget->checkbox());
  ASSERT_TRUE(vn::test::waitUntil([&] { return dialog() != nullptr; }, 5000));
  ASSERT_TRUE(waitFor(widget, &DriverOptionWidget::settled, [&] { dialog()->options().sureCallback(); }));
  EXPECT_EQ(config(u"base"_s, u"enable_remote_print"_s), u"1"_s);
  // Exactly one call in the list: the first dialog was closed without installing.
  EXPECT_EQ(shellCalls(u"remotePrintInstall"_s), (QStringList{uR"({"isInstall":true})"_s}));

  // Off, with a driver that cannot be removed: enable_remote_print stays "1", enable_print "0".
  shell::setAnswer(u"shell_helper"_s, u"remotePrintInstall"_s, shell::ScriptedAnswer::failure(u"denied"_s));
  ASSERT_TRUE(waitFor(widget, &DriverOptionWidget::settled, [&] { tap(widget->checkbox()); }));
  EXPECT_EQ(config(u"base"_s, u"enable_remote_print"_s), u"1"_s);
  EXPECT_EQ(config(u"base"_s, u"enable_print"_s), u"0"_s);
  // The box follows enable_remote_print, so it stays ticked although enable_print is already "0".
  EXPECT_TRUE(widget->checkbox()->options().value);
  EXPECT_EQ(router->routeCount(), 0);
}

// --- writes the service refuses

// Hears the settings whose write did not reach the service.
class RefusalRecorder final : public IVNRcConfigRpcListener {
 public:
  void callbackRpcVNRcConfigChange(VNRcConfigKeys /*key*/, const QVariantMap& /*change*/) override {}
  // Keeps the keys in order and with repeats, so a setting that is refused twice shows up as two
  // entries.
  void callbackRpcVNRcConfigRefused(VNRcConfigKeys key) override { refused << key; }
  QList<VNRcConfigKeys> refused;
};

// Each kind of write a control makes, with the service answering every set_config with an error:
// the service keeps its value, the control shows that value, the refusal is heard, nothing runs on.
TEST_F(GeneralBlocksE2eTest, AWriteTheServiceRefusesLeavesEveryControlOnTheStoredValue) {
  // The remote print case below expects this key to be "0" still. It is written directly, so the
  // result does not hang on what an earlier test left behind.
  ASSERT_TRUE(setConfigToService(u"enable_print"_s, u"base"_s, u"0"_s));
  model->setAutoRun(true);
  model->setEnableRemotePrint(false);
  model->setScreenshotsPath(u"/shots/kept"_s);
  awaitTask(model->setLogPath(u"/logs/kept"_s));
  model->setUseDoubleVerification(false);
  auto recorder = std::make_shared<RefusalRecorder>();
  VNRcConfigRpc::share().addListener(recorder);
  // Built while writes still succeed, so that the box starts from the unticked state stored above.
  auto* print = place(new RemotePrintWidget(*model));
  ThemeChangeWidget::Services themeServices = ThemeChangeWidget::Services::defaults();
  QStringList themeCalls;
  // The theme's outward effects all go into one list, in order. An exact comparison then shows
  // both what happened and what did not.
  themeServices.sendToSubWindows = [&](const QCborMap&, const QString& method) { themeCalls << method; };
  themeServices.applyTheme = [&](PexaThemeMode, const QWidget*) { themeCalls << u"apply"_s; };
  themeServices.showToast = [&](QWidget*, const QString& text) { themeCalls << text; };
  themeServices.track = {};
  ThemeChangeWidget theme(false, themeServices);
  const QString themeBefore = theme.selectedValue();
  // The mode that is not selected now, so that choosing it is a real change and leads to a write.
  const PexaThemeMode otherTheme = themeBefore == u"dark"_s ? PexaThemeMode::light : PexaThemeMode::dark;

  // From here on set_config is answered with -1. The starting values above have to be written
  // before this line, or they would be refused too.
  ASSERT_TRUE(service->command({{u"cmd"_s, u"answer"_s}, {u"fn"_s, u"set_config"_s}, {u"ret"_s, -1}})
                  .value("ok"_L1)
                  .toBool());
  struct Case {
    const char* what;
    std::function<void()> write;
    // The stored value, read where the control reads it, and the service's own copy.
    std::function<bool()> kept;
    // Left empty where this test makes no check on the listener; it does not claim that nothing
    // was reported.
    std::optional<VNRcConfigKeys> heard;
  };
  // The functions refer to locals of this test, which is fine because the table is used up before
  // the test ends.
  const std::vector<Case> cases = {
      {"start on boot", [&] { model->setAutoRun(false); },
       [&] { return model->autoRun() && config(u"Common"_s, u"autorun"_s) == u"1"_s; }, VNRcConfigKeys::autoRun},
      {"screenshot folder", [&] { model->setScreenshotsPath(u"/shots/new"_s); },
       [&] { return model->screenshotsPath() == u"/shots/kept"_s; }, VNRcConfigKeys::screenshotsPath},
      {"log folder", [&] { awaitTask(model->setLogPath(u"/logs/new"_s)); },
       [&] { return model->logPath() == u"/logs/kept"_s; }, VNRcConfigKeys::logPath},
      {"two-factor verification", [&] { model->setUseDoubleVerification(true); },
       [&] { return !model->useDoubleVerification(); }, VNRcConfigKeys::useDoubleVerification},
      {"remote print box",
       [&] { ASSERT_TRUE(waitFor(print, &DriverOptionWidget::settled, [&] { passLock(); tap(print->checkbox()); })); },
       [&] {
         // Besides the box and the service's value, this checks that the flow stopped: after a
         // refused write there is no install question and no call to the installer.
         return !print->checkbox()->options().value && config(u"base"_s, u"enable_print"_s) == u"0"_s &&
                dialog() == nullptr && shellCalls(u"remotePrintInstall"_s).isEmpty();
       },
       VNRcConfigKeys::enableRemotePrint},
      {"theme", [&] { theme.select(otherTheme); },
       [&] {
         // The toast is the single entry: the new look was neither applied here nor sent to the
         // other windows, and the selection is back where it was.
         return theme.selectedValue() == themeBefore &&
                themeCalls == QStringList{u"\"Background theme\" was not saved: the local service refused it"_s};
       },
       std::nullopt},
      {"proxy", [&] { EXPECT_FALSE(awaitTask(NetworkProxyStore::store(NetworkProxyValues::closed()))); },
       [&] { return preference(u"proxy_open"_s) == u"<none>"_s; }, std::nullopt},
      {"one value", [&] { EXPECT_FALSE(setConfigToService(u"res"_s, u"base"_s, u"0"_s)); },
       [&] { return config(u"base"_s, u"res"_s) != u"0"_s; }, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, so the comparison below demands exactly one refusal, and for the
    // right setting.
    recorder->refused.clear();
    c.write();
    QCoreApplication::processEvents();
    EXPECT_TRUE(c.kept());
    if (c.heard) {
      EXPECT_EQ(recorder->refused, QList<VNRcConfigKeys>{*c.heard});
    }
  }

  // Once the service takes values again, the same write goes through.
  service->command({{u"cmd"_s, u"answer"_s}, {u"fn"_s, u"set_config"_s}, {u"clear"_s, true}});
  recorder->refused.clear();
  model->setAutoRun(false);
  EXPECT_FALSE(model->autoRun());
  EXPECT_EQ(config(u"Common"_s, u"autorun"_s), u"0"_s);
  EXPECT_TRUE(recorder->refused.isEmpty());
}

// --- the folder blocks

TEST_F(GeneralBlocksE2eTest, ALogFolderIsStoredWithVarLogMendedAndTheSameOneOrACancelWritesNothing) {
  // The starting folder is stored first, so the widget shows it and the picker can be checked to
  // open there.
  awaitTask(model->setLogPath(folder.path() + u"/logs"_s));
  auto* widget = place(new LogPathWidget(*model));
  auto* path = qobject_cast<PathOverflowText*>(widget->pathText());
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->path(), folder.path() + u"/logs"_s);

  // The picked path has a leading "/private". What gets stored is "/var/log/x", and the service,
  // the preference and the shown text are each checked for the shortened form.
  picked = u"/private/var/log/x"_s;
  ASSERT_TRUE(waitFor(widget, &PathSettingWidget::changed, [&] { click(widget->changeLink()); }));
  EXPECT_EQ(pickerStarts, (QStringList{folder.path() + u"/logs"_s}));
  EXPECT_EQ(tracked, (std::vector<TrackedEvent>{{u"设置_常规"_s, u"日志保存"_s, u"更改日志保存位置"_s}}));
  EXPECT_EQ(config(u"base"_s, u"logpath"_s), u"/var/log/x"_s);
  // The preference is written separately from the service's copy and may come later, so it is
  // waited for.
  EXPECT_TRUE(vn::test::waitUntil([] { return preference(u"logpath"_s) == u"/var/log/x"_s; }, 3000));
  EXPECT_EQ(path->path(), u"/var/log/x"_s);
  EXPECT_TRUE(BaseToast::isShowing());
  ASSERT_NE(BaseToast::toastWidget(), nullptr);
  EXPECT_EQ(BaseToast::toastWidget()->options().message, u"Log path changes take effect after restarting the client"_s);
  BaseToast::dismiss();

  // The same folder, then a cancelled picker: no write, no toast.
  const qsizetype before = serviceRequests().size();
  // This is the stored, already shortened folder, so picking it changes nothing.
  picked = u"/var/log/x"_s;
  ASSERT_TRUE(waitFor(widget, &PathSettingWidget::changed, [&] { click(widget->changeLink()); }));
  picked.reset();
  // changed is also sent when nothing was picked; it marks the end of the action, not a new value.
  ASSERT_TRUE(waitFor(widget, &PathSettingWidget::changed, [&] { click(widget->changeLink()); }));
  EXPECT_FALSE(BaseToast::isShowing());
  const QList<QJsonObject> after = serviceRequests();
  ASSERT_GE(after.size(), before);
  // Other requests may be logged in the meantime, so the test looks for set_config in the new
  // lines instead of comparing the two lengths.
  for (qsizetype i = before; i < after.size(); ++i) {
    EXPECT_NE(after[i].value("fn"_L1).toString(), u"set_config"_s);
  }

  // "Open" hands the configured folder to the shell helper.
  ASSERT_TRUE(waitFor(widget, &PathSettingWidget::openedFolder, [&] { click(widget->openLink()); }));
  ASSERT_EQ(shellCalls(u"openUrl"_s).size(), 1);
  EXPECT_TRUE(shellCalls(u"openUrl"_s).first().contains(u"/var/log/x"_s));
}

TEST_F(GeneralBlocksE2eTest, TheLogFolderPathTakesTheColoursOfEachModeItIsSwitchedTo) {
  setMode(PexaThemeMode::dark);
  awaitTask(model->setLogPath(u"/var/log/vornic"_s));
  auto* widget = place(new LogPathWidget(*model));
  // Read while the dark mode is on. The colour is looked up again after the switch, since the
  // point is that it differs.
  const QColor darkText = vn::kit::theme(widget).text1;
  setMode(PexaThemeMode::light);
  QCoreApplication::processEvents();
  const QColor lightText = vn::kit::theme(widget).text1;
  // Without a difference between the two colours the picture checks below would prove nothing.
  ASSERT_NE(lightText, darkText);
  EXPECT_TRUE(shows(widget->pathText(), lightText.rgb())) << "the path is drawn in the light text colour";
  setMode(PexaThemeMode::dark);
  QCoreApplication::processEvents();
  // The light colour must be gone entirely: a path that kept it after the switch would still show
  // such pixels.
  EXPECT_FALSE(shows(widget->pathText(), lightText.rgb())) << "and back in the dark one";
}

TEST_F(GeneralBlocksE2eTest, TheCacheBlockShowsTheHelpersDefaultMovesAndStoresWhateverTheMoveSaid) {
  const QByteArray appData = qgetenv("APPDATA");
  // The default is derived from this variable: from ".../user/AppData/Roaming" the block arrives
  // at ".../user/AppData/Local/rclone". The old value was saved above and is put back at the end,
  // as the environment belongs to the whole process.
  qputenv("APPDATA", QFile::encodeName(folder.path() + u"/user/AppData/Roaming"_s));
  model->setCloudStorageCachePath(QString());
  auto* widget = place(new CloudStorageCacheWidget(*model));
  EXPECT_EQ(widget->shownPath(), folder.path() + u"/user/AppData/Local/rclone"_s);
  // A default folder has no tooltip; a configured one does, as checked further down.
  EXPECT_EQ(widget->pathText()->toolTip(), QString());

  picked = folder.path() + u"/cache"_s;
  ASSERT_TRUE(waitFor(widget, &PathSettingWidget::changed, [&] { click(widget->changeLink()); }));
  EXPECT_EQ(moves, (QStringList{folder.path() + u"/cache | Cloud storage cache path migration"_s}));
  // The picker gets an empty start folder, because nothing is configured; the default that is
  // shown is not passed on.
  EXPECT_EQ(pickerStarts, (QStringList{QString()}));
  // The recording hook answered that the move failed, and the folder is stored nevertheless.
  EXPECT_EQ(config(u"base"_s, u"cloud_disk_cache_dir"_s), folder.path() + u"/cache"_s);
  EXPECT_EQ(widget->shownPath(), folder.path() + u"/cache"_s);
  EXPECT_EQ(widget->pathText()->toolTip(), folder.path() + u"/cache"_s);

  // "Open" creates a configured folder that is missing.
  ASSERT_TRUE(waitFor(widget, &PathSettingWidget::openedFolder, [&] { click(widget->openLink()); }));
  // The folder was picked but did not exist yet, since the hook moved nothing; opening it is what
  // made it.
  EXPECT_TRUE(QFileInfo(folder.path() + u"/cache"_s).isDir());
  EXPECT_EQ(shellCalls(u"openUrl"_s).size(), 1);

  EXPECT_EQ(CloudStorageCacheWidget::shownCachePath(u"/given"_s), u"/given"_s);
  qunsetenv("APPDATA");
  // With neither a configured folder nor the variable there is no default to show, so the result
  // is empty.
  EXPECT_EQ(CloudStorageCacheWidget::shownCachePath(QString()), QString());
  if (!appData.isEmpty()) qputenv("APPDATA", appData);
}

TEST_F(GeneralBlocksE2eTest, TheCacheMovesThroughTheAccountsCloudDiskHelperAndTheShellHelper) {
  // Brings back the real move function in place of the recorder from SetUp(), so that the whole
  // chain down to the shell helper runs.
  GeneralOptionServices::current().moveCloudCache = GeneralOptionServices::defaults().moveCloudCache;
  // Before start-up set the helper up, nothing is moved (and nothing breaks); the folder is stored.
  CloudStorageProcessManager& manager = CloudStorageProcessManager::instance();
  // The manager is a single object for the process. This test needs it without an environment
  // first, and takes its own out again at the end.
  ASSERT_FALSE(manager.hasEnvironment());
  EXPECT_FALSE(awaitTask(GeneralOptionServices::current().moveCloudCache(folder.path() + u"/x"_s, u"t"_s)));

  CloudStorageHooks hooks;
  hooks.clientId = [] { return u"c1"_s; };
  // Passes the move on to the shell helper, whose recorded calls are checked below.
  hooks.moveCloudCache = [](const QString& from, const QString& to, const QString& title) {
    return ShellHelper::moveCloudCache(from, to, title);
  };
  manager.setEnvironment(makeAppCloudStorageEnvironment(hooks), nullptr);
  const QString old = folder.path() + u"/old-cache"_s;
  QDir().mkpath(old);
  // A file with content in the old folder: finding it in the new one proves that files were moved
  // and not just a path changed.
  QFile kept(old + u"/chunk.bin"_s);
  ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
  kept.write("data");
  kept.close();
  model->setCloudStorageCachePath(old);
  auto* widget = place(new CloudStorageCacheWidget(*model));
  picked = folder.path() + u"/new-cache"_s;
  ASSERT_TRUE(waitFor(widget, &PathSettingWidget::changed, [&] { click(widget->changeLink()); }));
  const QStringList moved = shellCalls(u"moveCloudCache"_s);
  ASSERT_EQ(moved.size(), 1);
  EXPECT_TRUE(moved.first().contains(old)) << moved.first().toStdString();
  EXPECT_TRUE(moved.first().contains(folder.path() + u"/new-cache"_s)) << moved.first().toStdString();
  EXPECT_TRUE(QFileInfo::exists(folder.path() + u"/new-cache/chunk.bin"_s));
  EXPECT_EQ(config(u"base"_s, u"cloud_disk_cache_dir"_s), folder.path() + u"/new-cache"_s);
  // The entry is removed while the environment is still set; then that is cleared too, so later
  // tests meet the manager as this one did.
  manager.removeProcess(manager.accountKey());
  manager.setEnvironment(nullptr, nullptr);
}

TEST_F(GeneralBlocksE2eTest, TheFlashTransferFolderIsStoredEvenWhenUnchangedAndShortenedToItsEnds) {
  // 174 characters, with runs of "a" and "z" at the two ends, too long for the space in the block.
  const QString longest = u"/home/"_s + QString(80, u'a') + u"/middle/"_s + QString(80, u'z');
  awaitTask(model->setFileFlashTransferPath(longest));
  auto* widget = place(new AssistantPathWidget(*model));
  auto* path = qobject_cast<PathOverflowText*>(widget->pathText());
  ASSERT_NE(path, nullptr);
  EXPECT_TRUE(path->isShortened());
  EXPECT_TRUE(path->text().contains(u"......"_s));
  // The whole path stays available as the tooltip while the text is cut.
  EXPECT_EQ(path->toolTip(), longest);

  picked = folder.path() + u"/received"_s;
  ASSERT_TRUE(waitFor(widget, &PathSettingWidget::changed, [&] { click(widget->changeLink()); }));
  // The picker starts from the full stored path, not from the shortened text on screen.
  EXPECT_EQ(pickerStarts, (QStringList{longest}));
  EXPECT_EQ(config(u"base"_s, u"fileflashpath"_s), folder.path() + u"/received"_s);
  EXPECT_EQ(widget->shownPath(), folder.path() + u"/received"_s);
  // "Open" hands it to the shell helper; a cancelled picker keeps it.
  picked.reset();
  ASSERT_TRUE(waitFor(widget, &PathSettingWidget::changed, [&] { click(widget->changeLink()); }));
  EXPECT_EQ(config(u"base"_s, u"fileflashpath"_s), folder.path() + u"/received"_s);
  ASSERT_TRUE(waitFor(widget, &PathSettingWidget::openedFolder, [&] { click(widget->openLink()); }));
  ASSERT_EQ(shellCalls(u"openUrl"_s).size(), 1);
  EXPECT_TRUE(shellCalls(u"openUrl"_s).first().contains(u"/received"_s));
}

// --- the list options

TEST_F(GeneralBlocksE2eTest, HidingEmptyGroupsLeavesAnEmptySubGroupForAllAndARefusedServerKeepsTheBox) {
  // Real host and group objects, local to this test, so the effect on the list is seen without a
  // host list page.
  VNHostMgr hosts;
  GroupViewModel groups(hosts);
  HostManagerVm list(hosts, groups, [](const QString&, const QString&) {});
  groups.getRootGroupListData();
  auto empty = std::make_shared<VNHostGroup>();
  empty->tagId = u"7"_s;
  empty->name = u"nobody"_s;
  groups.updateCurrentSubGroup(empty);
  // The sub group is chosen while no main entry is. The check for "all" below can then only pass
  // if hiding set that entry.
  groups.setCurrentGroupItem(std::nullopt);
  list.setSelectedTagId(u"7"_s);
  // Refers to the locals above, so it must not be called after this test; TearDown() puts the
  // saved services back.
  GeneralOptionServices::current().leaveEmptySubGroup = [&] { leaveEmptySubGroup(groups, &list); };

  awaitTask(model->setShowEmptyGroup(true));
  auto* widget = place(new ListShowWidget(*model));
  EmptyGroupWidget* emptyGroup = widget->emptyGroup();
  EXPECT_TRUE(emptyGroup->checkbox()->cell()->options().value);
  ASSERT_TRUE(waitFor(emptyGroup, &EmptyGroupWidget::stored, [&] { tap(emptyGroup->checkbox()->cell()); }));
  EXPECT_EQ(preference(u"empty_group"_s), u"false"_s);
  EXPECT_FALSE(emptyGroup->checkbox()->cell()->options().value);
  // The hidden sub group can no longer be the current one. The list falls back to "all" and its
  // tag filter is emptied, so that it does not stay filtered by a group that cannot be seen.
  EXPECT_EQ(groups.currentSubGroup(), nullptr);
  ASSERT_TRUE(groups.currentGroupItem().has_value());
  EXPECT_EQ(groups.currentGroupItem()->groupItemType, GroupItemType::all);
  EXPECT_EQ(list.selectedTagId(), QString());

  // Showing them again leaves the host list alone.
  groups.updateCurrentSubGroup(empty);
  ASSERT_TRUE(waitFor(emptyGroup, &EmptyGroupWidget::stored, [&] { tap(emptyGroup->checkbox()->cell()); }));
  EXPECT_EQ(preference(u"empty_group"_s), u"true"_s);
  EXPECT_EQ(groups.currentSubGroup(), empty);

  // The wallpaper option keeps its box when the server refuses.
  ShowWallpaperWidget* wallpaper = widget->wallpaper();
  EXPECT_FALSE(wallpaper->checkbox()->cell()->options().value);
  serverAccepts = false;
  ASSERT_TRUE(waitFor(wallpaper, &ShowWallpaperWidget::stored, [&] { tap(wallpaper->checkbox()->cell()); }));
  // The wish reached the server, so the box stayed unticked because of the answer and not because
  // the tap was lost.
  EXPECT_EQ(serverWrites, (QList<bool>{true}));
  EXPECT_FALSE(wallpaper->checkbox()->cell()->options().value);
  serverAccepts = true;
  ASSERT_TRUE(waitFor(wallpaper, &ShowWallpaperWidget::stored, [&] { tap(wallpaper->checkbox()->cell()); }));
  EXPECT_TRUE(wallpaper->checkbox()->cell()->options().value);
}

TEST_F(GeneralBlocksE2eTest, TheControlledAppsOptionFollowsTheServersAnswer) {
  auto* widget = place(new AppMergeApplicationsWidget(*model));
  EXPECT_FALSE(widget->checkbox()->cell()->options().value);
  // SetUp() gave this option the same recording function as the wallpaper, and serverAccepts is
  // true here, so both the model and the box take the new value.
  ASSERT_TRUE(waitFor(widget, &AppMergeApplicationsWidget::stored, [&] { tap(widget->checkbox()->cell()); }));
  EXPECT_TRUE(model->showClientApplicationList());
  EXPECT_TRUE(widget->checkbox()->cell()->options().value);
}

// --- the control log

TEST_F(GeneralBlocksE2eTest, TheControlLogIsCreatedWhenMissingOpenedAndReported) {
  const QString logs = folder.path() + u"/logs"_s;
  QDir().mkpath(logs);
  awaitTask(model->setLogPath(logs));
  // This widget is given no model, so the folder it uses has to be the one stored just above.
  auto* widget = place(new HistoryRulesWidget());
  bool ok = false;
  ASSERT_TRUE(waitFor(widget, &HistoryRulesWidget::opened, [&] {
    // A second connection, because waitFor() notes that the signal came but not what it carried.
    // It is made inside start(), before the click, and both functions have run by the time the
    // wait ends.
    QObject::connect(widget, &HistoryRulesWidget::opened, widget, [&](bool opened) { ok = opened; });
    click(widget->viewLink());
  }));
  EXPECT_TRUE(ok);
  EXPECT_EQ(tracked, (std::vector<TrackedEvent>{{u"设置_常规"_s, u"本机被控记录"_s, u"打开"_s}}));
  const QFileInfo history(logs + u"/history.log"_s);
  EXPECT_TRUE(history.exists());
  // The file is created empty: there is something to open even before the first entry has been
  // written.
  EXPECT_EQ(history.size(), 0);
  ASSERT_EQ(shellCalls(u"openUrl"_s).size(), 1);
  EXPECT_TRUE(shellCalls(u"openUrl"_s).first().contains(u"/logs/history.log"_s));
}

// --- the folder-share editor and the domain rows

// The remote-control settings' list operations as they will run: duplicate check, append, remove.
FolderShareOperations listOperations(VNRcConfigModel& model, std::optional<QString>& picked) {
  // The operations keep references to the model and to picked, so both must live longer than the
  // operations are installed. The test that uses them puts the previous ones back at its end.
  FolderShareOperations operations;
  operations.add = [&model, &picked](FolderPathEditor& editor) -> QCoro::Task<> {
    if (!picked || picked->isEmpty()) co_return;
    // Checked before appending, and the dialog ends the action, so a repeated folder leaves the
    // list as it was.
    if (editor.folders().contains(*picked)) {
      editor.showDuplicateDialog();
      co_return;
    }
    QStringList next = editor.folders();
    next << *picked;
    model.setFolderSharePath(next);
    // Setting the list and telling the listeners are two steps; the editor learns of the new
    // folders through the second.
    model.notifyListeners();
  };
  operations.remove = [&model](FolderPathEditor& editor, int index) {
    QStringList next = editor.folders();
    // An index outside the list is ignored, since removeAt() must not be called with one.
    if (index < 0 || index >= next.size()) return;
    next.removeAt(index);
    model.setFolderSharePath(next);
    model.notifyListeners();
  };
  return operations;
}

// An account signed in: the shared folders are kept in its own section of the service file.
class SignedInAccount final : public IRcConfigAccount {
 public:
  // Both names are the same, so it makes no difference which of the two the shared-folder setting
  // is filed under.
  QString signedInAccountName() override { return u"folder-owner"_s; }
  QString finalLoginAccountName() override { return u"folder-owner"_s; }
};

TEST_F(GeneralBlocksE2eTest, FourSharedFoldersDimAddADuplicateIsRefusedAndRemovingOneFreesIt) {
  rc_config_account::install(std::make_shared<SignedInAccount>());
  // A shared_ptr runs its deleter even for a null pointer, unlike a unique_ptr. The account is
  // therefore signed out however the test ends, also when an ASSERT returns early.
  const std::shared_ptr<void> signOut(nullptr, [](void*) { rc_config_account::install(nullptr); });
  const FolderShareOperations before = FolderShareOperations::current();
  FolderShareOperations::current() = listOperations(*model, picked);
  model->setFolderSharePath({});
  model->notifyListeners();
  auto* editor = place(new FolderPathEditor(*model));
  // An empty list is still one row high, which gives the hint its place.
  EXPECT_EQ(editor->pathBox()->height(), FolderPathEditor::kRowHeight);
  EXPECT_NE(editor->pathBox()->findChild<QLabel*>(u"folderShareHint"_s), nullptr);

  const auto add = [&](const QString& path) {
    // The value is set before the click, because the installed operation reads it as soon as the
    // link is used.
    picked = path;
    click(editor->addLink());
    QCoreApplication::processEvents();
  };
  for (const QString& path : {u"/a"_s, u"/b"_s, u"/c"_s}) add(path);
  ASSERT_EQ(editor->folders(), (QStringList{u"/a"_s, u"/b"_s, u"/c"_s}));
  EXPECT_EQ(editor->pathBox()->height(), 3 * FolderPathEditor::kRowHeight);

  passLock();
  add(u"/b"_s);
  ASSERT_TRUE(vn::test::waitUntil([&] { return dialog() != nullptr; }, 5000));
  EXPECT_EQ(dialog()->options().content.value_or(QString()), u"Shared folder paths cannot be duplicated"_s);
  // The dialog is confirmed and its route waited for, so the next folder is added with nothing
  // open above the editor.
  dialog()->options().sureCallback();
  ASSERT_TRUE(vn::test::waitUntil([&] { return router->routeCount() == 0; }, 5000));
  EXPECT_EQ(editor->folders().size(), 3);

  add(u"/d"_s);
  ASSERT_EQ(editor->folders().size(), 4);
  // Four folders are the limit: the link is switched off and drawn at 0.3 opacity.
  EXPECT_FALSE(editor->addEnabled());
  auto* effect = qobject_cast<QGraphicsOpacityEffect*>(editor->addLink()->graphicsEffect());
  ASSERT_NE(effect, nullptr);
  EXPECT_DOUBLE_EQ(effect->opacity(), 0.3);
  // A click on the dimmed link must do nothing, so the size below stays 4.
  add(u"/e"_s);
  EXPECT_EQ(editor->folders().size(), 4);

  // Index 1 is "/b", so a, b, c, d becomes a, c, d, and with three folders the link works again.
  click(editor->deleteButton(1));
  QCoreApplication::processEvents();
  EXPECT_EQ(editor->folders(), (QStringList{u"/a"_s, u"/c"_s, u"/d"_s}));
  EXPECT_TRUE(editor->addEnabled());
  // The same effect object is read again, which shows that the link was brightened in place.
  EXPECT_DOUBLE_EQ(effect->opacity(), 1.0);
  add(u"/e"_s);
  EXPECT_EQ(editor->folders(), (QStringList{u"/a"_s, u"/c"_s, u"/d"_s, u"/e"_s}));
  FolderShareOperations::current() = before;
}

class RecordingDomainViewModel final : public IDomainVisitViewModel {
 public:
  bool processing() const override { return busy; }
  void copyDomain(QWidget*) override { ++copies; }
  void openDomainFlow(QWidget*) override { ++flows; }
  // Changes the state and then announces it, as the link learns of a new state by the signal.
  void setBusy(bool on) {
    busy = on;
    Q_EMIT changed();
  }
  bool busy = false;
  int copies = 0;
  int flows = 0;
};

TEST_F(GeneralBlocksE2eTest, ALongDomainIsCutAndWholeOnHoverAndTheBindLinkIsInertWhileProcessing) {
  RecordingDomainViewModel viewModel;
  auto* rows = new QWidget();
  auto* layout = new QVBoxLayout(rows);
  layout->setContentsMargins(0, 0, 0, 0);
  // 79 characters, far more than fits the width the row allows.
  const QString domain = QString(60, u'w') + u".example.tarvel.net"_s;
  auto* info = new DomainVisitInfoRow(viewModel, {domain}, rows);
  auto* bind = new DomainVisitBindLink(viewModel, rows);
  layout->addWidget(info);
  layout->addWidget(bind);
  place(rows, {900, 300});

  EXPECT_LE(info->textLabel()->width(), DomainVisitInfoRow::kMaxTextWidth);
  EXPECT_TRUE(info->textLabel()->text().endsWith(u"…"_s));
  EXPECT_TRUE(info->textLabel()->text().startsWith(u"Domain Access: "_s));
  // The tooltip holds the bare domain, without the label in front of it.
  EXPECT_EQ(info->textLabel()->toolTip(), domain);
  click(info->copyLink());
  EXPECT_EQ(viewModel.copies, 1);

  viewModel.setBusy(true);
  // The disabled look and the missing effect of a click are checked separately, since either could
  // fail alone.
  EXPECT_TRUE(bind->link()->options().disabled);
  click(bind->link());
  EXPECT_EQ(viewModel.flows, 0);
  viewModel.setBusy(false);
  // The same link works again once the processing is over, without being built anew.
  click(bind->link());
  EXPECT_EQ(viewModel.flows, 1);

  // A short one is shown whole.
  DomainVisitInfoRow shortRow(viewModel, {u"a.tarvel.net"_s});
  EXPECT_EQ(shortRow.textLabel()->text(), u"Domain Access: a.tarvel.net"_s);
}

// --- the unattended section

TEST_F(GeneralBlocksE2eTest, SignedOutTheUnattendedSectionOffersStartOnBootAndPreventSleepOnly) {
  model->setAutoRun(true);
  ASSERT_EQ(config(u"Common"_s, u"autorun"_s), u"1"_s);
  // Moved forward past the write above, so the reload it may have caused is not counted below.
  logMark = serviceRequests().size();
  tracked.clear();
  auto* section = place(new UnmannedWidget(*model, false));
  // Keeping the login makes no sense without an account, so the box and its link are not created
  // at all, rather than hidden.
  EXPECT_EQ(section->keepLogin(), nullptr);
  EXPECT_EQ(section->learnMore(), nullptr);
  ASSERT_NE(section->powerOn(), nullptr);
  ASSERT_NE(section->preventSleep(), nullptr);
  EXPECT_EQ(section->findChildren<SetpCheckboxItemWidget*>().size(), 2);
  EXPECT_TRUE(section->powerOn()->cell()->options().value);

  // Unticking writes both keys, then asks the service to reload (kind 0).
  tap(section->powerOn()->cell());
  // Start on boot is kept under two sections, and both have to change together.
  EXPECT_EQ(config(u"Green"_s, u"startup"_s), u"0"_s);
  EXPECT_EQ(config(u"Common"_s, u"autorun"_s), u"0"_s);
  // Exactly one reload, although two keys were written.
  EXPECT_EQ(reloads(), QList<int>{0});
  EXPECT_FALSE(section->powerOn()->cell()->options().value);
  EXPECT_EQ(tracked, (std::vector<TrackedEvent>{{u"设置_常规"_s, u"无人值守_开机自启"_s, u"关闭"_s}}));
  tap(section->powerOn()->cell());
  EXPECT_EQ(config(u"Green"_s, u"startup"_s), u"1"_s);
  EXPECT_EQ(config(u"Common"_s, u"autorun"_s), u"1"_s);
  EXPECT_EQ(tracked.back(), (TrackedEvent{u"设置_常规"_s, u"无人值守_开机自启"_s, u"开启"_s}));
}

TEST_F(GeneralBlocksE2eTest, PreventSleepTakesTheScreenSaverInhibitionAtOnceAndUntickingReleasesIt) {
  model->setPreventSleepOnStartup(false);
  ASSERT_FALSE(WakeLockManager::instance().applied());
  // The screen-saver object keeps its calls for the whole suite, so this test counts from here:
  // its inhibit call is entry before, the release entry before + 1.
  const qsizetype before = screenSaver->calls.size();
  logMark = serviceRequests().size();
  tracked.clear();
  auto* section = place(new UnmannedWidget(*model, true));
  EXPECT_FALSE(section->preventSleep()->cell()->options().value);

  tap(section->preventSleep()->cell());
  EXPECT_EQ(config(u"base"_s, u"prevent_sleep_on_startup"_s), u"1"_s);
  // The wait is an ASSERT because the next line reads that entry by index, which would be out of
  // range without the call.
  ASSERT_TRUE(waitScreenSaverCalls(before + 1));
  EXPECT_TRUE(screenSaver->calls.at(before).startsWith(u"Inhibit|"_s)) << screenSaver->calls.at(before).toStdString();
  EXPECT_TRUE(WakeLockManager::instance().applied());
  EXPECT_TRUE(section->preventSleep()->cell()->options().value);

  tap(section->preventSleep()->cell());
  EXPECT_EQ(config(u"base"_s, u"prevent_sleep_on_startup"_s), u"0"_s);
  ASSERT_TRUE(waitScreenSaverCalls(before + 2));
  EXPECT_TRUE(screenSaver->calls.at(before + 1).startsWith(u"UnInhibit|"_s));
  // Checked along with the bus call, so the manager's own idea of its state is shown to match what
  // was sent.
  EXPECT_FALSE(WakeLockManager::instance().applied());
  // No reload and no analytics for this box.
  EXPECT_TRUE(reloads().isEmpty());
  EXPECT_TRUE(tracked.empty());
}

TEST_F(GeneralBlocksE2eTest, SignedInKeepLoginIsStoredAndLearnMoreOpensTheServiceModePageForTheUser) {
  awaitTask(model->setAutoLogin(false));
  // Emptied so that the full comparison below holds just the events of this test's clicks.
  tracked.clear();
  auto* section = place(new UnmannedWidget(*model, true));
  ASSERT_NE(section->keepLogin(), nullptr);
  ASSERT_NE(section->learnMore(), nullptr);
  EXPECT_EQ(section->findChildren<SetpCheckboxItemWidget*>().size(), 3);
  // Top to bottom: start on boot, keep login with its note, prevent sleep.
  EXPECT_LT(section->powerOn()->y(), section->keepLogin()->y());
  EXPECT_LT(section->keepLogin()->y(), section->preventSleep()->y());
  EXPECT_TRUE(section->learnMore()->isVisible());

  tap(section->keepLogin()->cell());
  // The value is written in the background after the tap, so first the service and then the box
  // are waited for.
  ASSERT_TRUE(vn::test::waitUntil([&] { return config(u"base"_s, u"autologin"_s) == u"1"_s; }, 5000));
  ASSERT_TRUE(vn::test::waitUntil([&] { return section->keepLogin()->cell()->options().value; }, 5000));
  EXPECT_EQ(tracked, (std::vector<TrackedEvent>{{u"设置_常规"_s, u"无人值守_自动登录"_s, u"开启"_s}}));

  click(section->learnMore());
  // The user id comes from the hook set in SetUp() and is added to the address as a parameter.
  EXPECT_EQ(opened, QStringList{u"https://127.0.0.1:18443/ZHHdIt?userid=300001"_s});
  EXPECT_EQ(tracked.back(), (TrackedEvent{u"设置_常规"_s, u"自动登录_了解更多"_s, QString()}));
  // Without a user id the parameter stays in the address with nothing behind it, and the flag
  // selects a different page.
  EXPECT_EQ(UnmannedWidget::serviceModeAddress(QString(), true), u"https://127.0.0.1:18443/caacsq?userid="_s);
}

// --- the general page, installed as the window does

TEST_F(GeneralBlocksE2eTest, PhotographsOfTheGeneralPageSignedIn) {
  model->setEnableRemotePrint(false);
  awaitTask(model->setLogPath(u"/var/log/vornic"_s));
  model->setCloudStorageCachePath(u"/home/user/.cache/rclone"_s);
  // Ownership passes to the provider scope below, and the fixture's pointer is null from here on.
  // The raw pointer stays usable as long as the scope lives.
  auto* unowned = model.release();
  // The creating function wraps the raw pointer in a unique_ptr, so it may run once only; a second
  // owner would delete the model twice.
  std::unique_ptr<ProviderScope> scope = std::make_unique<ProviderScope>(QList<ProviderEntry>{
      ProviderEntry::of<VNRcConfigModel>(u"VNRcConfigModel"_s, true,
                                         [unowned] { return std::unique_ptr<VNRcConfigModel>(unowned); })});
  // The game-driver and cache blocks are not on this platform's page; photographed on their own.
  for (PexaThemeMode mode : {PexaThemeMode::light, PexaThemeMode::dark}) {
    // The mode is set before the widgets are made, so they are built with its colours from the
    // start.
    setMode(mode);
    auto* extra = new QWidget();
    auto* extraLayout = new QVBoxLayout(extra);
    extraLayout->addWidget(new GameDriverWidget(*unowned, extra));
    extraLayout->addWidget(new CloudStorageCacheWidget(*unowned, extra));
    extraLayout->addStretch(1);
    place(extra, {760, 420});
    photograph(mode == PexaThemeMode::light ? u"driverAndCacheLight"_s : u"driverAndCacheDark"_s, root());
    // Removed before the next mode: place() overwrites the pointer, and the old widgets would
    // otherwise still stand on the page in the next picture.
    delete block;
    block = nullptr;
  }

  // The folder-share editor with two folders and the domain-access rows, as the remote-control
  // and security pages will place them.
  unowned->setFolderSharePath({u"/home/user/Documents"_s, u"/srv/share/"_s + QString(60, u'p')});
  unowned->notifyListeners();
  // Declared outside the loop, because the rows refer to it until they are deleted at the end of
  // each round.
  RecordingDomainViewModel domains;
  for (PexaThemeMode mode : {PexaThemeMode::light, PexaThemeMode::dark}) {
    setMode(mode);
    auto* blocks = new QWidget();
    auto* blocksLayout = new QVBoxLayout(blocks);
    blocksLayout->addWidget(new FolderPathEditor(*unowned, blocks));
    blocksLayout->addWidget(new DomainVisitInfoRow(domains, {QString(50, u'w') + u".tarvel.net"_s}, blocks));
    blocksLayout->addWidget(new DomainVisitBindLink(domains, blocks));
    blocksLayout->addStretch(1);
    place(blocks, {760, 360});
    photograph(mode == PexaThemeMode::light ? u"folderShareAndDomainLight"_s : u"folderShareAndDomainDark"_s, root());
    delete block;
    block = nullptr;
  }
  // The shared folders are cleared again, so the later pictures and tests do not start with them.
  unowned->setFolderSharePath({});

  // The unattended section signed out: start on boot and prevent sleep only.
  unowned->setAutoRun(true);
  for (PexaThemeMode mode : {PexaThemeMode::light, PexaThemeMode::dark}) {
    setMode(mode);
    place(new UnmannedWidget(*unowned, false), {760, 200});
    photograph(mode == PexaThemeMode::light ? u"unattendedSignedOutLight"_s : u"unattendedSignedOutDark"_s, root());
    delete block;
    block = nullptr;
  }

  // Has to come before the page is built: a section without a builder at that moment would be
  // shown as a placeholder, and installing one later would not replace it.
  installGeneralSetupSections();
  SetupSectionContext context;
  // The navigation stays null here; the signed-in flag is what the page's conditions are given.
  context.signedIn = true;
  for (PexaThemeMode mode : {PexaThemeMode::light, PexaThemeMode::dark}) {
    setMode(mode);
    auto* scroll = new QScrollArea();
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new GeneralSetupWidget(context, scroll);
    // The scroll area takes the page over, so deleting block at the end of the round removes both.
    scroll->setWidget(page);
    place(scroll, {760, 900});
    const QStringList names = page->sectionNames();
    for (const QString& name : {u"UnmannedWidget"_s, u"ListShowWidget"_s, u"AppMergeApplicationsWidget"_s,
                                u"RemotePrintWidget"_s, u"LogPathWidget"_s}) {
      EXPECT_TRUE(names.contains(name)) << name.toStdString();
      // sectionNames() lists placeholders too, so a name alone does not show that the real section
      // is there. The builder is checked here and the widgets themselves are looked up below.
      EXPECT_TRUE(SetupSections::hasBuilder(name)) << name.toStdString();
    }
    auto* unattended = page->findChild<UnmannedWidget*>();
    ASSERT_NE(unattended, nullptr);
    EXPECT_NE(unattended->keepLogin(), nullptr) << "signed in: keep login is offered";
    EXPECT_NE(page->findChild<ListShowWidget*>(), nullptr);
    EXPECT_NE(page->findChild<AppMergeApplicationsWidget*>(), nullptr);
    EXPECT_NE(page->findChild<RemotePrintWidget*>(), nullptr);
    // The path, then "Change" and "Open" beside it, not over it.
    auto* log = page->findChild<LogPathWidget*>();
    ASSERT_NE(log, nullptr);
    // right() of a QRect is x + width - 1, the last pixel inside. A path 200 wide at 0 ends at
    // 199, so a link that starts at 200 passes.
    EXPECT_GE(log->changeLink()->x(), log->pathText()->geometry().right());
    EXPECT_GT(log->openLink()->x(), log->changeLink()->geometry().right());
    photograph(mode == PexaThemeMode::light ? u"generalSignedInLight"_s : u"generalSignedInDark"_s, root());
    delete block;
    block = nullptr;
  }
  // Ends the model's life once the last widget using it is gone and before TearDown() closes the
  // configuration and the stores.
  scope.reset();
}

}  // namespace
