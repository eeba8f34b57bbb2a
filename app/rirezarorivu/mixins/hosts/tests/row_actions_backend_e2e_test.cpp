// Deleting a host through the real dialog with the row actions' own defaults: the shared host
// cache against the stand-in back end, and the host store's files (enciphered by the stand-in
// core) in a temporary folder.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include "app_main_windows_listener_manager.h"
#include "app_path_provider.h"
#include "button/pexa_button.h"
#include "device_column_type.h"
#include "dialog/pexa_alert_dialog.h"
#include "dialog/pexa_alert_dialog_footer.h"
#include "global.h"
#define VN_HOSTLIST_TEST_NO_QSTRING_PRINT
#include "host_list_fixture.h"
#include "host_list_services_fake.h"
#include "host_row_action_services.h"
#include "host_store_manager.h"
#include "manual_time_source.h"
#include "plugin_store_manager.h"
#include "pexa_root_router.h"
#include "pexa_router_delegate.h"
#include "router_kit_bridge.h"
#include "router_test_support.h"
#include "row_services_recorder.h"
#include "signed_in_account.h"
#include "standin_harness.h"
#include "theme_config.h"
#include "vn_path_provider.h"
#include "wait_until.h"

namespace {

const QString kAccountName = u"a"_s;
const QString kPartnerId = u"123456789"_s;

class RowActionsBackendTest : public hostlist_test::HostListStandinTest {
 protected:
  static void SetUpTestSuite() {
    hostlist_test::HostListStandinTest::SetUpTestSuite();
    // The host store enciphers the saved passwords with the core.
    vn::test::StandinHarness::instance();
  }
  void SetUp() override {
    hostlist_test::HostListStandinTest::SetUp();
    ASSERT_TRUE(_roaming.isValid());
    PathRoots roots;
    roots.appDataRoaming = _roaming.path();
    roots.installDir = _roaming.filePath(u"install/bin"_s);
    VnPathProvider::init(roots);
    VnPathProvider::install(std::make_shared<AppPathProvider>());
    SignedInAccount::install([] { return std::optional<QString>(kAccountName); });
    HostStoreManager::resetCache();
    // The main window's answers to the store messages, as the app registers them.
    PluginStoreManager::addHostStoreManagerListener(AppMainWindowsListenerManager::share());

    clock = std::make_shared<vn::toolkit::ManualTimeSource>();
    clockScope = std::make_unique<vn::toolkit::ScopedTimeSource>(clock);
    PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::light);
    PexaRouterDelegate::clearEngineCallbacks();
    RouterKitBridge::install();
    window = std::make_unique<QWidget>();
    window->resize(1000, 700);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    delegate = new PexaRouterDelegate({router_test::page(u"/root"_s)}, u"rootDelegate"_s, window.get());
    layout->addWidget(delegate->build(window.get()));
    Global::setHomeRouterDelegate(delegate);
    PexaRootRouter::install(window.get(), delegate);
    window->show();
    pass();
    // The defaults, not a recorder.
    HostRowActionServices::install(nullptr);
  }
  void TearDown() override {
    Global::setHomeRouterDelegate(nullptr);
    window.reset();
    PexaRouterDelegate::clearEngineCallbacks();
    clockScope.reset();
    StoreIoQueue::share().waitForIdle();
    for (const QString& name : PluginStoreManager::messageNames()) {
      AppMainWindowsListenerManager::share().removeMethodListener(name);
    }
    HostStoreManager::resetCache();
    SignedInAccount::install({});
    VnPathProvider::reset();
    hostlist_test::HostListStandinTest::TearDown();
  }
  // Only while no request is out.
  void pass() {
    clock->advance(PexaRouterDelegate::kOpenLockMs + 1);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  PexaAlertDialog* alert() const {
    for (PexaAlertDialog* dialog : window->findChildren<PexaAlertDialog*>()) {
      if (dialog->isVisible()) return dialog;
    }
    return nullptr;
  }
  void sure() {
    ASSERT_NE(alert(), nullptr);
    auto* footer = qobject_cast<PexaAlertDialogFooter*>(alert()->footer());
    ASSERT_NE(footer, nullptr);
    QTest::mouseClick(footer->sureButton(), Qt::LeftButton, {}, footer->sureButton()->rect().center());
  }
  QString hostFile(const QString& id) const {
    return _roaming.filePath(u"Pexa/Tarvel/accounts/"_s + kAccountName + u"/hosts/"_s + id + u"/remote"_s);
  }
  QJsonObject stored(const QString& id) const {
    QFile file(hostFile(id));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
  }
  static QJsonObject bodyOf(const QJsonObject& call) {
    return QJsonDocument::fromJson(call.value(u"body"_s).toString().toUtf8()).object();
  }

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock;
  std::unique_ptr<vn::toolkit::ScopedTimeSource> clockScope;
  std::unique_ptr<QWidget> window;
  PexaRouterDelegate* delegate = nullptr;

 private:
  QTemporaryDir _roaming;
};

TEST_F(RowActionsBackendTest, DeletingAnAccountHostDeletesItAtTheBackEndAndDropsItFromTheCache) {
  VNHostMgr::share()._handleRemotes(
      QCborMap{{u"remotes"_s, QCborArray{hostlist_test::hostJson({u"77"_s, u"desk"_s})}}, {u"total"_s, 1}});
  ASSERT_TRUE(VNHostMgr::share().hostGroupGetHost(u"77"_s));
  answer(u"DELETE"_s, u"/remotes/77"_s, 200, QJsonObject(), 1);
  standin().clearLog();

  DeviceItemUtils::deleteHost(delegate->context(), VNHostMgr::share().hostGroupGetHost(u"77"_s));
  pass();
  sure();
  ASSERT_TRUE(vn::test::waitUntil([this] { return callsTo(u"/remotes/77"_s).size() == 1; }));
  EXPECT_EQ(callsTo(u"/remotes/77"_s).front().value(u"method"_s).toString(), u"DELETE"_s);
  ASSERT_TRUE(vn::test::waitUntil([] { return !VNHostMgr::share().hostGroupGetHost(u"77"_s); }));
  pass();
  EXPECT_EQ(alert(), nullptr);
}

TEST_F(RowActionsBackendTest, DeletingAPartnerIdHostEmptiesItsSavedLoginAndRemovesRecordAndRecent) {
  // The saved login as a session left it, written to the host's file.
  awaitTask(HostStoreManager::setVisitCode(true, kPartnerId, u"654321"_s));
  awaitTask(HostStoreManager::setVisitType(1, true, kPartnerId));
  awaitTask(HostStoreManager::setNameAndPwd(true, kPartnerId, u"admin"_s, u"sys-secret"_s));
  awaitTask(HostStoreManager::setVisitPassword(true, kPartnerId, u"visit-secret"_s));
  // The access code is kept under the partner ID with its "k".
  awaitTask(HostStoreManager::setVisitCode(true, u"k"_s + kPartnerId, u"112233"_s));
  ASSERT_TRUE(vn::test::waitUntil([this] { return !stored(u"k"_s + kPartnerId).value(u"visitCode"_s).toString().isEmpty(); }));
  ASSERT_TRUE(vn::test::waitUntil([this] { return !stored(kPartnerId).value(u"visitPwd"_s).toString().isEmpty(); }));
  StoreIoQueue::share().waitForIdle();
  const QJsonObject before = stored(kPartnerId);
  ASSERT_EQ(before.value(u"sysName"_s).toString(), u"admin"_s);
  ASSERT_FALSE(before.value(u"sysPwd"_s).toString().isEmpty());
  ASSERT_NE(before.value(u"sysPwd"_s).toString(), u"sys-secret"_s) << "kept enciphered";
  // A fresh start: the delete reads the file itself.
  HostStoreManager::resetCache();

  // The record as the back end holds it, and the recent entry of the partner ID.
  ASSERT_TRUE(awaitTask(VNHostMgr::share().addFastCode(kPartnerId, u"office"_s)));
  answer(u"PATCH"_s, u"/recents"_s, 200, QJsonObject(), 1);
  standin().clearLog();
  int succeeded = 0;

  DeviceItemUtils::deleteHost(delegate->context(), rowtest::partnerHost(kPartnerId), [&] { ++succeeded; });
  pass();
  ASSERT_NE(alert(), nullptr);
  EXPECT_EQ(alert()->options().content, u"Confirm delete device?"_s);
  sure();
  ASSERT_TRUE(vn::test::waitUntil([&] { return succeeded == 1 && callsTo(u"/recents"_s).size() == 1; }));

  ASSERT_TRUE(vn::test::waitUntil([this] { return stored(kPartnerId).value(u"sysName"_s).toString().isEmpty(); }));
  StoreIoQueue::share().waitForIdle();
  const QJsonObject after = stored(kPartnerId);
  for (const QString& cleared : {u"sysName"_s, u"sysPwd"_s, u"visitPwd"_s}) {
    EXPECT_EQ(after.value(cleared).toString(), u""_s) << cleared.toStdString();
  }
  for (const QString& kept : {u"visitCode"_s, u"visitType"_s}) {
    EXPECT_EQ(after.value(kept), before.value(kept)) << kept.toStdString();
  }
  EXPECT_TRUE(vn::test::waitUntil([this] { return stored(u"k"_s + kPartnerId).value(u"visitCode"_s) == u""_s; }))
      << "the partner ID's access code is cleared";

  const QList<QJsonObject> deleted = callsTo(u"/fastcode-records/"_s + kPartnerId);
  ASSERT_EQ(deleted.size(), 1);
  EXPECT_EQ(deleted.front().value(u"method"_s).toString(), u"DELETE"_s);
  EXPECT_TRUE(VNHostMgr::share().fastcodeHosts().isEmpty());
  const QJsonObject recent = callsTo(u"/recents"_s).front();
  EXPECT_EQ(recent.value(u"method"_s).toString(), u"PATCH"_s);
  EXPECT_EQ(bodyOf(recent), (QJsonObject{{u"object_type"_s, u"fastcode"_s},
                                         {u"target"_s, kPartnerId},
                                         {u"option"_s, u"remove"_s}}));
  pass();
  EXPECT_EQ(alert(), nullptr);
}

TEST_F(RowActionsBackendTest, ARecordTheBackEndNoLongerHoldsRunsNoSuccessActionButTheLoginIsStillEmptied) {
  awaitTask(HostStoreManager::setNameAndPwd(true, kPartnerId, u"admin"_s, u"sys-secret"_s));
  ASSERT_TRUE(vn::test::waitUntil([this] { return stored(kPartnerId).value(u"sysName"_s).toString() == u"admin"_s; }));
  StoreIoQueue::share().waitForIdle();
  HostStoreManager::resetCache();
  standin().clearLog();
  int succeeded = 0;

  DeviceItemUtils::deleteHost(delegate->context(), rowtest::partnerHost(kPartnerId), [&] { ++succeeded; });
  pass();
  sure();
  ASSERT_TRUE(vn::test::waitUntil([this] {
    return callsTo(u"/fastcode-records/"_s + kPartnerId).size() == 1 && callsTo(u"/recents"_s).size() == 1;
  }));
  ASSERT_TRUE(vn::test::waitUntil([this] { return stored(kPartnerId).value(u"sysName"_s).toString().isEmpty(); }));
  StoreIoQueue::share().waitForIdle();
  EXPECT_EQ(stored(kPartnerId).value(u"sysPwd"_s).toString(), u""_s);
  EXPECT_EQ(succeeded, 0) << "the stand-in answers 404 for a record it does not hold";
  pass();
  EXPECT_EQ(alert(), nullptr);
}

}  // namespace
