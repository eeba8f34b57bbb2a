#pragma once

// The top bar in small: a root router holding one page with the bar, the provider scope with the
// navigator notifier and the bar's view model, a clock the test moves, and recorders standing in
// for the ad engine, the notice totals and the account's services.

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QVBoxLayout>

#include <deque>

#include "ad/ad_engine.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "manual_time_source.h"
#include "overlay/kit_overlay.h"
#include "pexa_material_page.h"
#include "pexa_router_delegate.h"
#include "pexa_router_view.h"
#include "rail_fixture.h"
#include "router_dialog.h"
#include "top_bar_services.h"
#include "top_bar_view_model.h"
#include "top_bar_widget.h"
#include "vn_notification_mgr.h"
#include "window_management.h"

namespace top_bar_test {

inline AdvertisementInfo ad(const QString& label) { return {.title = label}; }

// The ad engine's data tool: answers every request with `next`, logs each call.
class FakeAdDataTool final : public AdDataTool {
 public:
  QCoro::Task<std::optional<AdvertisementInfo>> getAdInfo(QString position, bool isTextAd) override {
    calls << QStringLiteral("getAdInfo %1 %2").arg(position, isTextAd ? QStringLiteral("text") : QStringLiteral("pic"));
    // A copy: GCC 12 moves from a member named in co_return.
    std::optional<AdvertisementInfo> answer = next;
    co_return answer;
  }
  QCoro::Task<std::optional<AdvertisementInfo>> getTransAdInfo(QString position, bool, bool) override {
    calls << QStringLiteral("getTransAdInfo ") + position;
    std::optional<AdvertisementInfo> answer = cached;
    co_return answer;
  }
  bool isMiddlePopupPosition(const QString&) const override { return false; }

  std::optional<AdvertisementInfo> next;
  std::optional<AdvertisementInfo> cached;
  QStringList calls;
};

// The engine's view of an ad: remembers its options and reports the engine's taps.
class FakeAdView final : public QWidget {
 public:
  FakeAdView(AdWidget::Options options, QWidget* parent) : QWidget(parent), options(std::move(options)) {}
  QSize sizeHint() const override { return {300, 32}; }
  AdWidget::Options options;
};

// The notice totals: each fetch takes `delayMs` of the test clock, then keeps `answer` (a failed
// fetch keeps what was there).
class FakeNotices final : public VNNotificationMgr {
 public:
  QCoro::Task<> getNotificationTotal() override {
    ++fetches;
    if (delayMs > 0) co_await vn::toolkit::sleepFor(delayMs);
    if (fail) throw std::runtime_error("refused");
    if (answer) kept = answer;
  }
  std::optional<VNNotificationTotal> notificationTotal() const override { return kept; }

  std::optional<VNNotificationTotal> answer;
  std::optional<VNNotificationTotal> kept;
  qint64 delayMs = 0;
  bool fail = false;
  int fetches = 0;
};

class TopBarFixture : public RailFixture {
 protected:
  void SetUp() override {
    RailFixture::SetUp();
    locale = std::make_unique<LocalizationScope>(vn::l10n::Locale(QStringLiteral("en")));
    time = std::make_unique<vn::toolkit::ScopedTimeSource>(clock);
    scope.reset();
    scope = std::make_unique<ProviderScope>(
        QList<ProviderEntry>{ProviderEntry::of<NavigatorNotifier>(QStringLiteral("NavigatorNotifier"), true),
                             ProviderEntry::of<TopBarViewModel>(QStringLiteral("TopBarViewModel"), true)});
    TopBarServices::reset();
    TopBarServices& hooks = TopBarServices::hooks();
    hooks.isInternational = [this] { return international; };
    hooks.sendAnalytics = [this](const TrackLog::Event& event) {
      analytics << event.clientPage + u'|' + event.action + (event.value.isEmpty() ? QString() : u'|' + event.value);
    };
    hooks.loginUsageStats = [this](const QString& id) { usageSignIns << id; };
    hooks.advertMessage = [this] { return advertMessage; };
    hooks.hasAccount = [this] { return account.state == LoginState::success; };
    hooks.hasCalledToday = [this](const QString&) { return calledToday; };
    hooks.loadExtensionServiceInfo = [this]() -> QCoro::Task<> {
      ++serviceReloads;
      co_return;
    };
    hooks.getGroupToggleGuide = [this]() -> QCoro::Task<bool> { co_return guideSeen; };
    hooks.setGroupToggleGuide = [this] { ++guideStores; };
    hooks.storeHostListShowGroup = [this](bool shown) { storedGroups << shown; };
    VNNotificationMgr::install(&notices);
    tool = std::make_shared<FakeAdDataTool>();
    AdDataTool::install(tool);
    AdWidget::installMaker([](AdWidget::Options options, QWidget* parent) { return new FakeAdView(std::move(options), parent); });
  }
  void TearDown() override {
    NavigatorNotifier::setChildDelegate(nullptr);
    rootWindow.reset();
    vn::toolkit::WindowManagement::instance().ensureInitialized(nullptr);
    AdWidget::installMaker({});
    AdDataTool::install(nullptr);
    VNNotificationMgr::install(nullptr);
    TopBarServices::reset();
    RailFixture::TearDown();
    time.reset();
    locale.reset();
  }

  TopBarViewModel& viewModel() { return ProviderScope::read<TopBarViewModel>(); }
  // Called on the bar's window before anything is built in it (a theme, for screen tests).
  virtual void decorateRoot(QWidget*) {}

  // The bar `width` wide on a page of the window's root router.
  TopBarWidget* showBar(int width, TopBarWidget::Options options = {}) {
    rootWindow = std::make_unique<QWidget>();
    rootWindow->resize(width, 400);
    decorateRoot(rootWindow.get());
    auto* layout = new QVBoxLayout(rootWindow.get());
    layout->setContentsMargins(0, 0, 0, 0);
    options.onHandler = [this](TopBarHandlerType type, const QString& text) {
      handled << topBarHandlerTypeName(type) + u'|' + text;
    };
    auto page = std::make_shared<PexaMaterialPage>(
        [this, width, options](QWidget* parent) -> QWidget* {
          auto* host = new QWidget(parent);
          bar = new TopBarWidget(options, host);
          bar->setGeometry(0, 0, width, TopBarWidget::kHeight);
          return host;
        },
        QStringLiteral("/index"));
    delegate = new PexaRouterDelegate(QList<PexaPagePtr>{page}, QStringLiteral("rootDelegate"), rootWindow.get());
    layout->addWidget(delegate->build(rootWindow.get()));
    vn::kit::KitOverlay::install(rootWindow.get());
    // The destinations switch on a child delegate of their own, as under the index page.
    child = new PexaRouterDelegate(QList<PexaPagePtr>{std::make_shared<PexaMaterialPage>(
                                       [](QWidget* parent) { return new QWidget(parent); }, QStringLiteral("/home"))},
                                   QStringLiteral("childDelegate"), rootWindow.get());
    NavigatorNotifier::setChildDelegate(child);
    vn::toolkit::WindowManagement::instance().ensureInitialized(rootWindow.get());
    rootWindow->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(rootWindow.get()));
    settle();
    return bar;
  }

  void signIn(const QString& id = QStringLiteral("u-1")) {
    account.id = id;
    account.signIn(QStringLiteral("someone"));
    Q_EMIT account.loginStateModified(LoginState::success);
    settle();
  }
  void signOut() {
    account.id.clear();
    account.signOut();
    Q_EMIT account.loginStateModified(LoginState::logout);
    settle();
  }
  // The point of the bar's empty area, left of the row.
  QPoint emptySpot() const { return {bar->width() / 2 - 300, TopBarWidget::kHeight / 2}; }
  void tapEmpty() {
    QTest::mousePress(bar, Qt::LeftButton, {}, emptySpot());
    QTest::mouseRelease(bar, Qt::LeftButton, {}, emptySpot());
  }
  static QRect geometryIn(const QWidget* widget, const QWidget* ancestor) {
    return {widget->mapTo(ancestor, QPoint(0, 0)), widget->size()};
  }

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  std::unique_ptr<vn::toolkit::ScopedTimeSource> time;
  std::unique_ptr<LocalizationScope> locale;
  std::unique_ptr<QWidget> rootWindow;
  PexaRouterDelegate* delegate = nullptr;
  PexaRouterDelegate* child = nullptr;
  TopBarWidget* bar = nullptr;
  std::shared_ptr<FakeAdDataTool> tool;
  FakeNotices notices;
  bool international = false;
  bool advertMessage = true;
  bool calledToday = false;
  bool guideSeen = true;
  int guideStores = 0;
  int serviceReloads = 0;
  QList<bool> storedGroups;
  QStringList analytics;
  QStringList usageSignIns;
  QStringList handled;
};

}  // namespace top_bar_test
