#pragma once

// A recording stand-in of what the host list's view models reach outside the host cache, and the
// stand-in back end with a preferences box, for the loading, local-host, grant and device-list
// tests.

#include <QtCore/QCoreApplication>

#include "box_store.h"
#include "dialog/pexa_alert_dialog.h"
#include "hive_key_store_impl.h"
#include "host_list_services.h"
#include "host_standin_fixture.h"
#include "localization_scope.h"
#include <QtCore/QTemporaryDir>
#include "remote_time_local_storage_utils.h"
#include "shared_preferences_utils.h"
#include "store_folder_provider.h"
#include "store_io_queue.h"
#include "vn_logger.h"

namespace hostlist_test {

class FakeHostListServices final : public HostListServices {
 public:
  bool showUnattendedFeature() override { return unattended; }
  QCoro::Task<QString> localHostName() override { co_return QString(hostName); }
  bool singlePointOpen() override { return singlePoint; }
  void publishHostDetailExpand() override { ++expandEvents; }
  bool needMobGrant() override { return needGrant; }
  bool isPersonalAccount() override { return personal; }
  bool pushChannelConnected() override { return pushUp; }
  void showLoading(QWidget*) override { ++loadingShown; }
  void dismissLoading() override { ++loadingDismissed; }
  void toast(QWidget*, const QString& text) override { toasts.append(text); }
  QCoro::Task<> showLockedAlert(QWidget*, AlertBuilder build) override {
    alerts.append(build([this] { ++pops; }));
    co_return;
  }
  void track(const QString& page, const QString& action, const QString& value) override {
    tracks.append(page + u'|' + action + u'|' + value);
  }
  QCoro::Task<std::optional<bool>> deviceListIsListStyle() override { co_return listStyle; }
  QCoro::Task<> setDeviceListIsListStyle(bool value) override {
    listStyle = value;
    co_return;
  }
  qint64 nowMs() override { return now; }

  bool unattended = true;
  QString hostName = QStringLiteral("Desk PC");
  bool singlePoint = true;
  int expandEvents = 0;
  bool needGrant = true;
  bool personal = true;
  bool pushUp = true;
  int loadingShown = 0;
  int loadingDismissed = 0;
  QStringList toasts;
  QList<PexaAlertDialog::Options> alerts;
  int pops = 0;
  QStringList tracks;
  std::optional<bool> listStyle;
  qint64 now = 1'700'000'000'000;
};

// The stand-in back end signed in, the fake services installed, log lines recorded and the app's
// preferences in a temporary folder.
class HostListStandinTest : public host_test::HostStandinTest {
 protected:
  void SetUp() override {
    host_test::HostStandinTest::SetUp();
    ASSERT_TRUE(_boxes.isValid());
    const QString dir = _boxes.path();
    StoreFolderProvider::set([dir] { return dir; });
    BoxStore::share().setBaseFolder(dir);
    SharedPreferencesUtils::setStoreEnabled(true);
    HostListServices::install(services);
  }
  void TearDown() override {
    HostListServices::install(nullptr);
    awaitTask(RemoteTimeLocalStorageUtils::waitForSaves());
    awaitTask(BoxStore::share().closeAll());
    HiveKeyStoreImpl::share().forget();
    StoreIoQueue::share().waitForIdle();
    BoxStore::share().setBaseFolder({});
    StoreFolderProvider::set({});
    host_test::HostStandinTest::TearDown();
  }
  bool logged(const QString& part) const { return !log.matching(part).isEmpty(); }

  std::shared_ptr<FakeHostListServices> services = std::make_shared<FakeHostListServices>();
  // The texts the checks compare are the English ones.
  LocalizationScope english{vn::l10n::Locale(QStringLiteral("en"))};

 private:
  QTemporaryDir _boxes;
};

}  // namespace hostlist_test
