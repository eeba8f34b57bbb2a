#pragma once

#include <QtCore/QCoreApplication>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <memory>

#include "app_account.h"
#include "await_task.h"
#include "box_store.h"
#include "hive_key_store_impl.h"
#include "manual_time_source.h"
#include "navigation_record.h"
#include "navigation_view_model.h"
#include "navigator_notifier.h"
#include "pexa_navigation_rail.h"
#include "provider_scope.h"
#include "shared_preferences_utils.h"
#include "store_folder_provider.h"
#include "store_io_queue.h"
#include "temp_dir_test.h"
#include "time_source.h"
#include "vn_event_bus.h"
#include "wait_until.h"

// An account the tests sign in and out.
class FakeAccount final : public AppAccount {
 public:
  LoginState state = LoginState::logout;
  QString name;
  QString nick;
  QString plan;
  QString id;

  LoginState loginState() const override { return state; }
  QString userId() const override { return id; }
  bool isLoginSuccessState() const override { return state == LoginState::success; }
  QString accountName() const override { return name; }
  QString nickName() const override { return nick; }
  QString serviceNameLocale() const override { return plan; }

  void signIn(QString account, QString nickName = {}, QString planName = {}) {
    state = LoginState::success;
    name = std::move(account);
    nick = std::move(nickName);
    plan = std::move(planName);
    Q_EMIT changed();
  }
  void signOut() {
    state = LoginState::logout;
    name.clear();
    nick.clear();
    plan.clear();
    Q_EMIT changed();
  }
};

// The main window in small, for the rail and the frame: the app preferences in a fresh folder,
// the provider scope with the navigator notifier, a fake account and a window on screen.
class RailFixture : public vn::test::TempDirTest {
 protected:
  void SetUp() override {
    vn::test::TempDirTest::SetUp();
    StoreFolderProvider::set([dir = dirPath()] { return dir; });
    BoxStore::share().setBaseFolder(dirPath());
    SharedPreferencesUtils::setStoreEnabled(true);
    VNEventBus::resetForTest();
    NavigatorNotifier::resetServices();
    NavigationViewModel::resetForTest();
    PexaNavigationRail::resetServices();
    AppAccount::install(&account);
    scope = std::make_unique<ProviderScope>(
        QList<ProviderEntry>{ProviderEntry::of<NavigatorNotifier>(QStringLiteral("NavigatorNotifier"), true)});
    window = std::make_unique<QWidget>();
    window->resize(1000, 640);
  }

  void TearDown() override {
    window.reset();
    scope.reset();
    AppAccount::install(nullptr);
    VNEventBus::resetForTest();
    NavigatorNotifier::resetServices();
    PexaNavigationRail::resetServices();
    NavigationViewModel::resetForTest();
    vn::test::awaitTask(BoxStore::share().closeAll());
    HiveKeyStoreImpl::share().forget();
    StoreIoQueue::share().waitForIdle();
    BoxStore::share().setBaseFolder({});
    StoreFolderProvider::set({});
  }

  NavigatorNotifier& notifier() { return ProviderScope::read<NavigatorNotifier>(); }
  static QString storedRailForm() {
    const QString key = QString::fromLatin1(NavigationRecord::kLeftNavMenuTypeKey);
    return vn::test::awaitTask(SharedPreferencesUtils::getData(key)).toString();
  }
  static void drainBus() {
    vn::test::waitUntil([] { return VNEventBus::pendingCount() == 0; }, 2000);
    QCoreApplication::processEvents();
  }
  // Lets deferred deletions and queued calls run.
  static void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }

  FakeAccount account;
  std::unique_ptr<ProviderScope> scope;
  std::unique_ptr<QWidget> window;
};
