/*
 * Runs the index page in a small window against a fake account and a manual clock. SetUp() clears
 * the process-wide state and installs the account and providers, open() then builds the router
 * level and the page and waits for loading to end, and TearDown() takes it all apart, window
 * first. Tests set their hooks and builders between SetUp() and open(), since the page reads
 * several of them while it starts.
 */
#pragma once

#include <QtCore/QCoreApplication>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

#include "app_account.h"
#include "app_prefs_folder.h"
#include "await_task.h"
#include "index_page.h"
#include "index_page_services.h"
#include "manual_time_source.h"
#include "navigator_notifier.h"
#include "network_checker.h"
#include "pexa_normal_page.h"
#include "pexa_router_delegate.h"
#include "pexa_router_view.h"
#include "provider_scope.h"
#include "shared_preferences_utils.h"
#include "temp_dir_test.h"
#include "vn_event_bus.h"
#include "wait_until.h"

// An account whose state the test sets; `signIn`/`signOut` notify as the account manager would.
class FakeAccount final : public AppAccount {
 public:
  LoginState loginState() const override { return state; }
  bool isLoginSuccessState() const override { return state == LoginState::success; }
  QString accountName() const override { return name; }

  // Name and state are set before the signals, because directly connected listeners read the
  // account while the signal is being emitted.
  void signIn(const QString& account = QStringLiteral("alice")) {
    name = account;
    state = LoginState::success;
    Q_EMIT loginStateModified(state);
    Q_EMIT changed();
  }
  void signOut() {
    name.clear();
    state = LoginState::logout;
    Q_EMIT loginStateModified(state);
    Q_EMIT changed();
  }
  // The name is kept, unlike in signOut(). This is the state that makes the index page go home.
  void fail() {
    state = LoginState::failure;
    Q_EMIT loginStateModified(state);
    Q_EMIT changed();
  }

  LoginState state = LoginState::logout;
  QString name;
};

// The main window in small: the provider scope, the app preferences in a fresh folder, the
// clock on the time seam, and "homeDelegate" whose one page is the index page.
class IndexFixture : public vn::test::TempDirTest {
 protected:
  void SetUp() override {
    vn::test::TempDirTest::SetUp();
    openAppPrefsIn(dirPath());
    clock = std::make_shared<vn::toolkit::ManualTimeSource>(1'700'000'000'000, 10'000);
    scopedTime = std::make_unique<vn::toolkit::ScopedTimeSource>(clock);
    VNEventBus::resetForTest();
    IndexPageServices::reset();
    NavigatorNotifier::resetServices();
    PexaRouterDelegate::clearEngineCallbacks();
    // Must come before any page is made: the IndexPage constructor connects to
    // AppAccount::current().
    AppAccount::install(&account);
    scope = std::make_unique<ProviderScope>(
        QList<ProviderEntry>{ProviderEntry::of<NavigatorNotifier>(QStringLiteral("NavigatorNotifier"), true),
                             ProviderEntry::of<NetworkChecker>(QStringLiteral("NetworkChecker"))});
  }

  void TearDown() override {
    // The window goes first, because the page's destructor still calls the detach hooks and the
    // NavigatorNotifier statics that are reset below.
    window.reset();
    scope.reset();
    AppAccount::install(nullptr);
    VNEventBus::resetForTest();
    IndexPageServices::reset();
    NavigatorNotifier::resetServices();
    // Builders are static and would otherwise carry a test's captured objects into the next test.
    IndexPage::clearBuildersForTest();
    PexaRouterDelegate::clearEngineCallbacks();
    closeAppPrefs();
    scopedTime.reset();
  }

  // Shows the index page in a window and waits until the start destination is restored.
  IndexPage& open() {
    window = std::make_unique<QWidget>();
    window->resize(1000, 640);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // Owned by the window, so home must not be used once the window is reset.
    home = new PexaRouterDelegate(
        {std::make_shared<PexaNormalPage>([](QWidget* parent) { return new IndexPage(parent); }, QStringLiteral("/index"))},
        QStringLiteral("homeDelegate"), window.get());
    layout->addWidget(home->build(window.get()));
    window->show();
    vn::test::waitUntil([this] { return window->findChild<IndexPage*>() != nullptr; }, 2000);
    IndexPage* page = window->findChild<IndexPage*>();
    EXPECT_NE(page, nullptr);
    // The flag falls in the same step that builds the frame, so frame() can be read after this
    // wait.
    vn::test::waitUntil([page] { return !page->isLoading(); }, 3000);
    QCoreApplication::processEvents();
    return *page;
  }

  NavigatorNotifier& notifier() { return ProviderScope::read<NavigatorNotifier>(); }
  // Handlers may queue further work, such as zero timers, so three more turns follow once the bus
  // is empty.
  static void drain() {
    vn::test::waitUntil([] { return VNEventBus::pendingCount() == 0; }, 2000);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  // Takes the last page in the list as the current one; an empty list gives an empty string.
  static QString currentChild(const IndexPage& page) {
    const QList<PexaPagePtr> pages = page.childDelegate()->getPages();
    return pages.isEmpty() ? QString() : pages.last()->name();
  }

  FakeAccount account;
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock;
  std::unique_ptr<vn::toolkit::ScopedTimeSource> scopedTime;
  std::unique_ptr<ProviderScope> scope;
  std::unique_ptr<QWidget> window;
  PexaRouterDelegate* home = nullptr;
};
