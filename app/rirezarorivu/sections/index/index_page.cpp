/*
 * Sets up the child router level and puts a frame around it. The constructor either builds the
 * helper screen and stops, or connects the account, network and bus, creates the child delegate
 * and starts a coroutine that restores the start destination. Until that coroutine clears
 * _loading, rebuild() does nothing; afterwards account and exception changes go through it to add
 * the signed-in routes, create the frame and emit frameParamsChanged(). Frame and page builders
 * live in process-wide statics, and steps owned by other subsystems are optional hooks, tested
 * before each call.
 */
#include "index_page.h"

#include <QtCore/QTimer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "app_account.h"
#include "exception_slot.h"
#include "global.h"
#include "index_page_services.h"
#include "navigation_record.h"
#include "navigator_notifier.h"
#include "network_checker.h"
#include "pexa_normal_page.h"
#include "pexa_router_delegate.h"
#include "pexa_router_view.h"
#include "provider_scope.h"
#include "usbip_login_info.h"
#include "usbip_title_bar.h"
#include "l10n.h"
#include "look_rebuild_box.h"
#include "app_localizations.h"
#include "vn_event_bus.h"
#include "vn_logger.h"
#include "vn_unknown_page.h"
#include "web_page_events.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Created on first use, so a builder can be installed before any page exists. The reference lets
// the setter and the test reset assign in place; an empty function selects PlainIndexFrame.
IndexPage::FrameBuilder& landFrameBuilder() {
  static IndexPage::FrameBuilder builder;
  return builder;
}

IndexPage::FrameBuilder& portraitFrameBuilder() {
  static IndexPage::FrameBuilder builder;
  return builder;
}

QHash<QString, IndexPage::PageBuilder>& pageBuilders() {
  static QHash<QString, IndexPage::PageBuilder> builders;
  return builders;
}

// The frame shown until the wide frame's owner installs one: the destination pages under the
// exception slot.
class PlainIndexFrame final : public QWidget {
 public:
  // The lambda has the frame as its context, so Qt drops the connection when the frame goes. The
  // weak _page covers the opposite case, a page that goes first.
  PlainIndexFrame(IndexPage& page, QWidget* parent) : QWidget(parent), _page(&page) {
    setObjectName(u"plainIndexFrame"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (PexaRouterDelegate* delegate = page.childDelegate()) layout->addWidget(delegate->build(this));
    // The slot is a child outside the layout, so it takes no room from the pages.
    _slot = new ExceptionSlot(this);
    connect(&page, &IndexPage::frameParamsChanged, this, [this] {
      if (_page) _slot->setExceptionType(_page->exceptionType());
    });
    _slot->setExceptionType(page.exceptionType());
  }

 private:
  QPointer<IndexPage> _page;
  ExceptionSlot* _slot = nullptr;
};

}  // namespace

// Its length must equal kInitialRouteCount (7), and _createChildDelegate() registers the same
// routes by name, so a change to one belongs in all three.
QStringList IndexPage::initialRoutes() {
  return {u"/home"_s,   u"/appSetup"_s,   u"/webLogin"_s, u"/pexaActivityVorn"_s,
          u"/device"_s, u"/projection"_s, u"/tarvelMCP"_s};
}

QStringList IndexPage::signedInRoutes() {
  return {u"/toolkit"_s, u"/pcMessageCenter"_s, u"/mybenefits"_s, u"/hardware"_s};
}

// Affects only frames built later: _buildLand() keeps a frame that already exists.
void IndexPage::setLandFrameBuilder(FrameBuilder builder) { landFrameBuilder() = std::move(builder); }

void IndexPage::setPortraitFrameBuilder(FrameBuilder builder) { portraitFrameBuilder() = std::move(builder); }

// A second builder for the same route replaces the first. Widgets already built stay as they are.
void IndexPage::setPageBuilder(const QString& route, PageBuilder builder) {
  pageBuilders().insert(route, std::move(builder));
}

void IndexPage::clearBuildersForTest() {
  landFrameBuilder() = {};
  portraitFrameBuilder() = {};
  pageBuilders().clear();
}

IndexPage::IndexPage(QWidget* parent) : QWidget(parent) {
  setObjectName(u"indexPage"_s);
  setFocusPolicy(Qt::StrongFocus);
  _layout = new QVBoxLayout(this);
  _layout->setContentsMargins(0, 0, 0, 0);
  // The helper process leaves here without subscriptions or a child delegate, so other methods
  // must cope with a null _childDelegate.
  if (Global::isRemotePlugin()) {
    buildUsbIpHelperPage();
    return;
  }

  AppAccount& account = AppAccount::current();
  connect(&account, &AppAccount::loginStateModified, this, &IndexPage::accountMgrStateModify);
  connect(&account, &AppAccount::changed, this, &IndexPage::rebuild);

  // The bus keeps these for the engine's life; a page that went answers nothing.
  const QPointer<IndexPage> self(this);
  VNEventBus::registerSubscription<ExceptionEvent>(u"exception-request"_s, [self](const ExceptionEvent& event) {
    if (self) self->updateExceptionEvent(event);
  });
  _initData();
  _createChildDelegate();
  VNEventBus::registerSubscription<TeamChangeEvent>(u"team_changed_event"_s, [self](const TeamChangeEvent&) {
    if (!self) return;
    // A QCoro task starts at once and runs on after its handle is dropped, so the load needs no
    // owner.
    QCoro::Task<> loading = self->getInfoData();
    Q_UNUSED(loading);
  });
  _initialRouteCount = kInitialRouteCount;
  _initOrientation();
  // Must be set before the coroutine starts: it runs eagerly and may reach its end within this
  // call, and setting the flag afterwards would leave the page loading for good.
  _loading = true;
  QCoro::Task<> restoring = _loadNavigationType();
  Q_UNUSED(restoring);
}

IndexPage::~IndexPage() {
  IndexPageServices& services = IndexPageServices::hooks();
  if (services.detachHostStatus) services.detachHostStatus();
  if (services.detachUpgradeService) services.detachUpgradeService();
  // The delegate is a child of this page and is still alive in this body. The comparison keeps the
  // page from clearing a delegate that another index page has registered since.
  if (NavigatorNotifier::childDelegate() == _childDelegate) NavigatorNotifier::setChildDelegate(nullptr);
}

void IndexPage::_initData() {
  // With no checker in the scope the page works on without following the network.
  if (auto* checker = ProviderScope::maybeRead<NetworkChecker>()) {
    _networkChecker = checker;
    connect(checker, &NetworkChecker::changed, this, &IndexPage::_onNetworkStatusChanged);
  }
  if (IndexPageServices::hooks().initPackageInfoAndUsageStats) IndexPageServices::hooks().initPackageInfoAndUsageStats();
  _isDataReady = true;
}

// The builder is looked up when the widget is built, not here, so one installed after the route
// was registered still counts. An unset or empty builder, or a page already gone, gives
// VNUnknownPage.
PexaPagePtr IndexPage::makePage(const QString& route) {
  const QPointer<IndexPage> self(this);
  const auto buildPage = [self, route](QWidget* parent) -> QWidget* {
    const auto found = pageBuilders().constFind(route);
    if (self && found != pageBuilders().constEnd() && *found) return (*found)(*self, parent);
    return new VNUnknownPage(parent);
  };
  // These pages make their texts and colours as they are built; the settings page rebuilds its
  // own shown page (it keeps its selection), and the web pages tell their pages themselves.
  static const QStringList kRebuiltOnLookChange = {u"/home"_s, u"/device"_s, u"/hardware"_s, u"/projection"_s};
  if (kRebuiltOnLookChange.contains(route)) {
    // The box keeps its own copy of buildPage and runs it again at each change, so the builder
    // must bear repeated calls.
    return std::make_shared<PexaNormalPage>(
        [buildPage](QWidget* parent) -> QWidget* { return new LookRebuildBox(buildPage, parent); }, route);
  }
  return std::make_shared<PexaNormalPage>(buildPage, route);
}

// One page at construction and two groups of three make 7, the count _buildLand() compares with to
// tell that the signed-in routes are still to be added.
void IndexPage::_createChildDelegate() {
  _childDelegate = new PexaRouterDelegate({makePage(u"/home"_s)}, u"childDelegate"_s, this);
  if (PexaRouterDelegate* home = Global::homeRouterDelegate()) home->setChildDelegate(_childDelegate);
  NavigatorNotifier::setChildDelegate(_childDelegate);
  _childDelegate->addRoutes({makePage(u"/appSetup"_s), makePage(u"/webLogin"_s), makePage(u"/pexaActivityVorn"_s)});
  _childDelegate->addRoutes({makePage(u"/device"_s), makePage(u"/projection"_s), makePage(u"/tarvelMCP"_s)});
}

void IndexPage::_initOrientation() {
  // After the first frame, as the guide and the handlers want a laid-out window.
  const QPointer<IndexPage> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    IndexPageServices& services = IndexPageServices::hooks();
    if (services.installGuide) services.installGuide(self);
    if (services.attachHostStatus) services.attachHostStatus();
    if (services.attachUpgradeService) {
      // The service may hold this callback longer than the page lives, hence the weak pointer.
      services.attachUpgradeService([self] {
        if (self) self->_serviceSyncComplete();
      });
    }
  });
}

void IndexPage::_serviceSyncComplete() {
  const QPointer<IndexPage> self(this);
  // The page is passed as a parameter, not captured: parameters are copied into the coroutine's
  // frame, while captures would die with this temporary lambda at the end of the statement, before
  // the coroutine resumes.
  [](QPointer<IndexPage> page) -> QCoro::Task<> {
    auto loading = page->getInfoData();
    co_await std::move(loading);
    // The page may have been destroyed during the load; the sub-windows and the toolkit are then
    // not told.
    if (!page) co_return;
    IndexPageServices& services = IndexPageServices::hooks();
    if (services.notifySubWindowsUpdateService) services.notifySubWindowsUpdateService();
    if (services.markToolkitPendingReload) services.markToolkitPendingReload();
    VNEventBus::publish(WebToolkitEvent(WebviewCommonEventType::loadUrl));
  }(self);
}

QCoro::Task<> IndexPage::_loadNavigationType() {
  const QPointer<IndexPage> self(this);
  // The hooks object is a static, so this reference stays valid across the awaits below. The page
  // has no such guarantee, so self is tested after each one.
  IndexPageServices& services = IndexPageServices::hooks();
  bool switchToLogin = false;
  if (services.checkNeedSwitchLoginPage) {
    auto checking = services.checkNeedSwitchLoginPage();
    switchToLogin = co_await std::move(checking);
    if (!self) co_return;
  }
  if (switchToLogin) {
    QTimer::singleShot(0, this, [] {
      if (IndexPageServices::hooks().setDarkTheme) IndexPageServices::hooks().setDarkTheme();
    });
    // Asking for the login page does not end the restore; the start destination is still worked
    // out below.
    VNEventBus::publish(LoginRequestEvent(this, LoginMode::login, std::nullopt, false));
  }
  auto readingStart = NavigationRecord::_instance().isDeviceNavitionTypeAsync();
  const bool deviceStart = co_await std::move(readingStart);
  if (!self) co_return;
  // Three things must hold to start on the device list: the recorded start type, automatic
  // sign-in, and a last account name. With "alice" the child delegate goes to "/device"; with no
  // name or an empty one it stays where it is.
  if (deviceStart && services.autoLoginEnabled && services.autoLoginEnabled()) {
    std::optional<QString> lastAccount;
    if (services.finalLoginAccName) {
      auto readingName = services.finalLoginAccName();
      lastAccount = co_await std::move(readingName);
      if (!self) co_return;
    }
    if (lastAccount && !lastAccount->isEmpty()) {
      if (services.hostListSetLoaded) services.hostListSetLoaded();
      if (self->_childDelegate) self->_childDelegate->setNavigatorKey(u"/device"_s);
      if (auto* notifier = ProviderScope::maybeRead<NavigatorNotifier>()) notifier->initializeSelectDeviceTab();
    }
  }
  // Cleared before the call, since rebuild() returns early while loading and no frame would be
  // built. Nothing suspends in between, so outside code sees both done.
  self->_loading = false;
  self->rebuild();
}

// Calls made while loading are dropped, not queued; the last step of _loadNavigationType() makes
// up for them with the state of that moment. The signal is emitted even if no value changed.
void IndexPage::rebuild() {
  if (_loading || Global::isRemotePlugin()) return;
  const bool signedIn = AppAccount::current().isLoginSuccessState();
  if (IndexPageServices::hooks().fireWindowExchange) IndexPageServices::hooks().fireWindowExchange(Global::isLandscape());
  _buildLand(signedIn);
  Q_EMIT frameParamsChanged();
}

void IndexPage::_buildLand(bool signedIn) {
  // The count doubles as a once-only guard: at 7 the four signed-in routes are added, and at 11
  // later rebuilds skip this.
  if (_childDelegate && signedIn && _childDelegate->stackNames().size() == _initialRouteCount) {
    QList<PexaPagePtr> pages;
    for (const QString& route : signedInRoutes()) pages << makePage(route);
    _childDelegate->addRoutes(pages);
  }
  // The frame is built once, so the orientation is read only then. _frame is a weak pointer: if
  // the frame is deleted, the next rebuild makes a new one.
  if (_frame) return;
  const FrameBuilder& builder = Global::isLandscape() ? landFrameBuilder() : portraitFrameBuilder();
  _frame = builder ? builder(*this, this) : new PlainIndexFrame(*this, this);
  if (_frame) _layout->addWidget(_frame);
}

// A mix of snapshot and live values: isDataReady, exceptionType and the presence of
// onRequestSignIn are fixed at this call, while the predicates ask the page each time. A frame
// must therefore call again on frameParamsChanged().
IndexPage::FrameParams IndexPage::frameParams() {
  FrameParams params;
  const QPointer<IndexPage> guarded(this);
  params.onLoadAccountInfo = [guarded]() -> QCoro::Task<> {
    // The capture is read only before the first suspension, so the function object may go while
    // the load is running.
    if (!guarded) co_return;
    auto loading = guarded->getInfoData();
    co_await std::move(loading);
  };
  if (!AppAccount::current().isLoginSuccessState()) {
    params.onRequestSignIn = [guarded](QWidget* context, bool flag) {
      if (guarded) guarded->changeVerifyLogin(context, flag);
    };
  }
  // Wraps a const member function as a PagePredicate that answers false once the page is gone.
  const auto predicate = [guarded](bool (IndexPage::*method)(int, bool) const) -> PagePredicate {
    return [guarded, method](int pageIndex, bool landscape) {
      return guarded ? (guarded.data()->*method)(pageIndex, landscape) : false;
    };
  };
  params.showSearchBar = predicate(&IndexPage::_showSearchBar);
  params.showDeviceListIcons = predicate(&IndexPage::_showDeviceListIcons);
  params.showSwitchButton = predicate(&IndexPage::_showSwitchButton);
  params.showTopBar = predicate(&IndexPage::_showTopBar);
  params.noTopBarPlaceholder = predicate(&IndexPage::_noTopBarPlaceholder);
  params.isDataReady = _isDataReady;
  params.exceptionType = _exceptionType;
  return params;
}

void IndexPage::_onNetworkStatusChanged() {
  if (!_networkChecker) return;
  // Every status other than offline is handled as online.
  const bool offline = _networkChecker->status() == NetworkChecker::Status::offline;
  const ExceptionEvent event = offline ? ExceptionEvent(ExceptionEventType::networkFailure)
                                       : ExceptionEvent(ExceptionEventType::none, ExceptionDesc::networkNormal);
  VNEventBus::publish(event);
  const QPointer<IndexPage> self(this);
  QTimer::singleShot(0, this, [self, event] {
    if (!self) return;
    // A failure is shown on the next turn of the event loop, while recovery first waits for the
    // automatic sign-in.
    if (event.type == ExceptionEventType::networkFailure) {
      self->updateExceptionEvent(event);
    } else {
      QCoro::Task<> online = self->_handleOnlineStatus(event);
      Q_UNUSED(online);
    }
  });
}

// The event is taken by value, because a reference could dangle once the coroutine suspends. The
// earlier exception stays shown until the sign-in attempt ends.
QCoro::Task<> IndexPage::_handleOnlineStatus(ExceptionEvent event) {
  const QPointer<IndexPage> self(this);
  if (IndexPageServices::hooks().doAutoLogin) {
    auto signingIn = IndexPageServices::hooks().doAutoLogin();
    co_await std::move(signingIn);
  }
  if (!self) co_return;
  self->rebuild();
  self->updateExceptionEvent(event);
}

void IndexPage::updateExceptionEvent(const ExceptionEvent& event) {
  IndexPageServices& services = IndexPageServices::hooks();
  if (services.expandNotificationHandleWindowSize) services.expandNotificationHandleWindowSize();
  if (services.trayUpdateExceptionEvent) services.trayUpdateExceptionEvent(event);
  // Stored before rebuild(), so frames read the new type on the signal. During loading the value
  // waits here for the first rebuild.
  _exceptionType = event.type;
  rebuild();
}

// Uses no member after the await, so the page may be destroyed while the load runs. Without the
// hook it completes at once.
QCoro::Task<> IndexPage::getInfoData() {
  if (IndexPageServices::hooks().loadAccountInfo) {
    auto loading = IndexPageServices::hooks().loadAccountInfo();
    co_await std::move(loading);
  }
}

void IndexPage::changeVerifyLogin(QWidget* context, bool) {
  VNEventBus::publish(LoginRequestEvent(context, LoginMode::login, std::nullopt, false));
  rebuild();
}

void IndexPage::accountMgrStateModify(LoginState state) {
  if (state != LoginState::failure || !_childDelegate) return;
  const auto* notifier = ProviderScope::maybeRead<NavigatorNotifier>();
  if (notifier == nullptr) return;
  const DestinationHandlerType current = notifier->handlerType();
  // A failure on the device tab leads home, but one on the login tab stays there. Other states,
  // such as logout, returned above without moving the user.
  if (current != DestinationHandlerType::home && current != DestinationHandlerType::login) {
    NavigatorNotifier::changeTab(this, DestinationHandlerType::home);
  }
}

// Shares the page builder map under the key "usbipConnect", which is not one of the router's
// routes. The stretch of 1 gives the screen the height the title bar leaves.
void IndexPage::buildUsbIpHelperPage() {
  // The helper process shows only the connect screen of its mode under a title.
  const QString title =
      u"USB"_s + l10n().mapping() + u" "_s + UsbIpLoginInfo::current().pcName();
  _layout->addWidget(new UsbipTitleBar(title, this));
  const auto found = pageBuilders().constFind(u"usbipConnect"_s);
  QWidget* connectScreen = found != pageBuilders().constEnd() && *found ? (*found)(*this, this) : new VNUnknownPage(this);
  _layout->addWidget(connectScreen, 1);
}
