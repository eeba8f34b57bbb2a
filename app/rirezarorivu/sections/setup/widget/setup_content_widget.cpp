/*
 * Shows the settings screen as a navigation column beside a scrolling area that holds one page at
 * a time. Clicks, tray entries, route arguments and location events all end in _onSelectSetupNav,
 * which stores the choice in the shared navigation model; showPage then compares the model with
 * the page on screen and replaces it when they differ. Anchors select a page first and scroll
 * afterwards. Language and theme changes build the same page again at the same offset. Much of
 * this is put off by zero timers and guarded by QPointer, since the widget may be gone when they
 * fire.
 */
#include "setup_content_widget.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEasingCurve>
#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtCore/QVariantAnimation>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "account_services.h"
#include "common_helper.h"
#include "localization_scope.h"
#include "pexa_router_delegate.h"
#include "pexa_theme.h"
#include "setup_lock_login_dialog.h"
#include "setup_navigation_widget.h"
#include "setup_page_rules.h"
#include "setup_page_wrappers.h"
#include "shell_events.h"
#include "time_picker/pexa_time_picker_manage.h"
#include "track_log.h"
#include "tray_manager_service.h"
#include "version_closure_mgr.h"
#include "vn_account_mgr.h"
#include "vn_event_bus.h"
#include "vn_logger.h"
#include "web_page_events.h"

using namespace Qt::Literals::StringLiterals;
using T = SetupNavigationHandlerType;

SetupContentServices SetupContentServices::defaults() {
  SetupContentServices services;
  services.isSignedIn = [] { return VNAccountMgr::share().isLoginSuccess(); };
  services.lockApp = [](QWidget* context) { CommonHelper::lockAppHandler(context); };
  services.showLockLoginDialog = [](QWidget* context) {
    // Started without being awaited: a QCoro coroutine runs on after its Task handle leaves scope.
    QCoro::Task<> showing = SetupLockLoginDialog::show(context);
    Q_UNUSED(showing);
  };
  services.checkAppNewVersion = [] {
    // Looked up on each call, so a check installed after these defaults were made is still found.
    const auto& check = AccountServices::hooks().checkAppNewVersion;
    if (!check) {
      VnLogger::warning(u"[setup_content_widget] [checkAppNewVersion] no version check installed"_s);
      return;
    }
    QCoro::Task<> checking = check();
    Q_UNUSED(checking);
  };
  return services;
}

// These names are the keys under which sections register their builders, so a changed name here
// loses its builder. lockApp is an action without a page and gives an empty name.
QString SetupContentWidget::pageName(T type) {
  switch (type) {
    case T::thisHost: return u"SelfClientSetupWidget"_s;
    case T::account: return u"AccountSetupWidget"_s;
    case T::general: return u"GeneralSetupWidget"_s;
    case T::control: return u"ControlSetupWidget"_s;
    case T::safe: return u"SafeSetupWidget"_s;
    case T::assistant: return u"AssistantWidget"_s;
    case T::network: return u"NetworkSetupWidget"_s;
    case T::message: return u"MessageSetupWidget"_s;
    case T::upgrade: return u"UpgradeSetupWidget"_s;
    case T::setupMcp: return u"McpSetupWidget"_s;
    case T::lockApp: break;
  }
  return {};
}

QWidget* SetupContentWidget::buildPage(T type, const SetupSectionContext& context, QWidget* parent) {
  const QString name = pageName(type);
  // A registered builder wins over the wrapper class of the same page.
  if (SetupSections::hasBuilder(name)) return SetupSections::build(name, context, parent);
  switch (type) {
    case T::thisHost: return new SelfClientSetupWidget(context, parent);
    case T::account: return new AccountSetupWidget(context, parent);
    case T::general: return new GeneralSetupWidget(context, parent);
    case T::assistant: return new AssistantWidget(context, parent);
    case T::message: return new MessageSetupWidget(context, parent);
    case T::upgrade: return new UpgradeSetupWidget(context, parent);
    // These types have no wrapper class here, so they go to SetupSections::build even though no
    // builder is registered under their name.
    case T::control:
    case T::safe:
    case T::network:
    case T::setupMcp:
    case T::lockApp:
      break;
  }
  return SetupSections::build(name, context, parent);
}

SetupContentWidget::SetupContentWidget(SetupNavigationViewModel& model, SetupContentServices services, QWidget* parent)
    : QWidget(parent), _model(model), _services(std::move(services)) {
  setObjectName(u"setupContentWidget"_s);
  const QPointer<SetupContentWidget> self(this);
  _navigation = new SetupNavigationWidget(
      _model,
      [self](T type) {
        if (self) self->_onSelectSetupNav(type);
      },
      this);
  _scroll = new QScrollArea(this);
  _scroll->setObjectName(u"setupContentScroll"_s);
  _scroll->setFrameShape(QFrame::NoFrame);
  // Lets the holder follow the viewport's width; layoutPage then sets the widths inside it.
  _scroll->setWidgetResizable(true);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->viewport()->setAutoFillBackground(false);
  _holder = new QWidget;
  _holder->setAutoFillBackground(false);
  _holderLayout = new QHBoxLayout(_holder);
  _holderLayout->setContentsMargins(kHorizontalPadding, kTopMargin, kHorizontalPadding, 0);
  _holderLayout->setSpacing(0);
  // The finished row is stretch, page, margin, stretch. showPage relies on this order when it
  // inserts the page at index 1.
  _holderLayout->addStretch(1);
  _margin = new QWidget(_holder);
  _margin->setFixedWidth(0);
  _holderLayout->addWidget(_margin);
  _holderLayout->addStretch(1);
  _scroll->setWidget(_holder);
  // Watches the viewport rather than this widget, because a vertical scroll bar that appears
  // narrows the viewport without resizing the widget.
  _scroll->viewport()->installEventFilter(this);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(_navigation);
  layout->addWidget(_scroll, 1);

  // An open time picker follows its field while the content scrolls.
  connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [] { PexaTimePickerManage::refresh(); });
  connect(&_model, &SetupNavigationViewModel::changed, this, &SetupContentWidget::syncPage);

  PexaRouterDelegate::registerInRouteCallback(u"/appSetup"_s, this,
                                              [self](const PexaNavigatorKeyPtr&, const QVariant& arguments) {
                                                if (self) self->onRouteArguments(arguments);
                                              });
  _locationSubscription = VNEventBus::registerSubscription<SetupLocationEvent>(
      u"setup-location-anchor"_s, [self](const SetupLocationEvent& event) {
        if (self) self->_locationAnchor(event.anchor);
      });
  // The tray's "settings" and "check update" entries open their pages through this column.
  TrayWindowManager::instance().setSetupNavigation([self](const QString& page) {
    // The tray manager keeps this callback and the destructor does not clear it, so after this
    // widget is gone the guard makes a tray click do nothing.
    if (!self) return;
    if (page == u"general"_s) self->_onSelectSetupNav(T::general);
    if (page == u"upgrade"_s) self->_onSelectSetupNav(T::upgrade);
  });
  // The end-of-life notice's manager lives from the first settings page on.
  VersionClosureMgr::share();
  // The shown page made its texts and colours as it was built: it is built again on a switch of
  // either, at the same selection and place.
  listenForLookChanges();
}

// Withdraws the route callback that the constructor registered with this widget as its owner.
SetupContentWidget::~SetupContentWidget() { PexaRouterDelegate::removeInRouteCallback(u"/appSetup"_s, this); }

void SetupContentWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Tried again at each show, because a theme or language scope may not have been found during
  // construction.
  listenForLookChanges();
  if (_firstShown) return;
  // Set before the timer is queued, so hiding and showing again in the meantime does not select
  // the first entry twice.
  _firstShown = true;
  // After the first drawing, the first listed entry (this device's page unless the list changed).
  const QPointer<SetupContentWidget> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    const QList<SetupNavigationModel> listed = self->_model.navigations();
    if (!listed.isEmpty()) self->_onSelectSetupNav(listed.first().type);
    // Also covers an empty list, where nothing was selected and no sync has run.
    self->syncPage();
    self->_defaultSelected = true;
  });
}

void SetupContentWidget::_onSelectSetupNav(T type) {
  if (type == T::lockApp) {
    // A missing isSignedIn service counts as signed out, which leads to the login dialog.
    const bool signedIn = _services.isSignedIn && _services.isSignedIn();
    if (signedIn) {
      if (_services.lockApp) _services.lockApp(window());
    } else if (_services.showLockLoginDialog) {
      _services.showLockLoginDialog(this);
    }
    // Returns before the model is touched, so the page on screen and its selection stay as they
    // were.
    return;
  }
  if (type == T::thisHost) {
    TrackLog::Event event;
    event.clientPage = u"导航_设置"_s;
    event.action = setupNavigationLabel(T::thisHost);
    TrackLog::sendDataAnalysisEvent(event);
  }
  // Runs on each selection of the upgrade page, also when it is already the one shown.
  if (type == T::upgrade && _services.checkAppNewVersion) _services.checkAppNewVersion();
  _model.setSelectedHandlerType(type);
  if (type == T::setupMcp) VNEventBus::publish(WebMcpEvent(WebviewCommonEventType::loadUrl));
  // If the model's changed signal has already swapped the page, this call finds nothing different
  // and returns early.
  syncPage();
}

void SetupContentWidget::onRouteArguments(const QVariant& arguments) {
  // Only an exact SetupAnchor is accepted; an empty variant or another type leaves the selection
  // alone.
  if (arguments.metaType() != QMetaType::fromType<SetupAnchor>()) return;
  _locationAnchor(arguments.value<SetupAnchor>());
}

void SetupContentWidget::_locationAnchor(SetupAnchor anchor) {
  // Once the frame being drawn is done, so the page exists before it scrolls.
  const QPointer<SetupContentWidget> self(this);
  QTimer::singleShot(0, this, [self, anchor] {
    if (!self) return;
    self->_onSelectSetupNav(anchor.navigation);
    self->scrollToAnchor(anchor.anchor);
  });
}

void SetupContentWidget::scrollToAnchor(SetupAnchorNames name) {
  const SetupAnchorScroll target = setupAnchorScroll(name);
  // A running scroll would go on setting the bar and override the new target.
  if (_animation) _animation->stop();
  // The page just selected is laid out before the range is read.
  _holder->layout()->activate();
  // The bar clamps to its current range. With a fresh page still at 0 to 0, an offset of 600 would
  // land at 0, so pending layout requests are delivered first.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  if (!target.toEnd) {
    _scroll->verticalScrollBar()->setValue(target.offset);
    return;
  }
  // One more drawn frame, then a short ease-out to the end of the range.
  const QPointer<SetupContentWidget> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self) self->scrollToEnd();
  });
}

void SetupContentWidget::scrollToEnd() {
  QScrollBar* bar = _scroll->verticalScrollBar();
  auto* animation = new QVariantAnimation(this);
  animation->setStartValue(bar->value());
  // The end is fixed when the animation starts; content that grows during the scroll is not
  // followed.
  animation->setEndValue(bar->maximum());
  animation->setDuration(kFolderScrollMs);
  // Fast at first, then slowing: from 0 to 800, half the time already covers 87.5 percent, which
  // is 700.
  animation->setEasingCurve(QEasingCurve::OutCubic);
  connect(animation, &QVariantAnimation::valueChanged, bar, [bar](const QVariant& value) { bar->setValue(value.toInt()); });
  _animation = animation;
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void SetupContentWidget::syncPage() { showPage(false); }

void SetupContentWidget::rebuildPage() {
  // Cleared first, so that a look change arriving while the page is being built can queue another
  // rebuild.
  _rebuildQueued = false;
  if (!_page) return;
  // Read before showPage, which puts the bar back to 0. If the new page is shorter, the bar
  // clamps: 300 becomes 250 when the range ends at 250.
  const int offset = _scroll->verticalScrollBar()->value();
  showPage(true);
  // The same place of the page, once the new one has its height.
  _holder->layout()->activate();
  _scroll->verticalScrollBar()->setValue(offset);
}

void SetupContentWidget::scheduleRebuild() {
  // Several signals in one turn, such as language and theme together, lead to a single rebuild.
  if (_rebuildQueued) return;
  _rebuildQueued = true;
  const QPointer<SetupContentWidget> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self) self->rebuildPage();
  });
}

void SetupContentWidget::listenForLookChanges() {
  // The stored connection makes repeated calls harmless; without the check each show would add
  // another one.
  if (!_languageConnection) {
    if (LocalizationScope* scope = LocalizationScope::current()) {
      _languageConnection =
          connect(scope, &LocalizationScope::localizationsChanged, this, &SetupContentWidget::scheduleRebuild);
    }
  }
  if (!_themeConnection) {
    // The theme found from this widget comes first, the current one is the fallback; with neither,
    // a later show tries again.
    PexaTheme* theme = PexaTheme::maybeOf(this);
    if (theme == nullptr) theme = PexaTheme::current();
    if (theme != nullptr) {
      _themeConnection = connect(theme, &PexaTheme::themeChanged, this, &SetupContentWidget::scheduleRebuild);
    }
  }
}

void SetupContentWidget::showPage(bool rebuild) {
  const std::optional<T> wanted = _model.selectedNavWidget();
  // Sign-in is read from whether the account entry is listed, not from the services.
  const bool signedIn = _model.navigationViews().contains(T::account);
  // A change of sign-in alone is enough for a new page: with general selected before and after,
  // signedIn going from false to true still builds it again. With no selection and no page there
  // is nothing to do.
  if (!rebuild && wanted == _pageType && signedIn == _pageSignedIn && (_page || !wanted)) return;
  if (_page) {
    _holderLayout->removeWidget(_page);
    _page->hide();
    // Deleted later, not at once, because the switch may come from a signal of a widget inside
    // this very page. Hiding it takes it off the screen meanwhile.
    _page->deleteLater();
    _page = nullptr;
  }
  _pageType = wanted;
  _pageSignedIn = signedIn;
  if (wanted) {
    SetupSectionContext context;
    context.navigation = &_model;
    context.signedIn = signedIn;
    QWidget* page = buildPage(*wanted, context, _holder);
    const int padding = SetupNavigationViewModel::contentPadding(*wanted);
    // The padding lies inside the fixed width set by layoutPage, so it narrows the content and not
    // the page.
    page->setContentsMargins(padding, 0, padding, 0);
    _holderLayout->insertWidget(1, page);
    page->show();
    _page = page;
  }
  // A new page starts at the top; rebuildPage and scrollToAnchor move the bar afterwards.
  _scroll->verticalScrollBar()->setValue(0);
  layoutPage();
}

void SetupContentWidget::layoutPage() {
  // The viewport's width less the holder's left and right padding is what the page and the margin
  // share.
  const int available = _scroll->viewport()->width() - 2 * kHorizontalPadding;
  const SetupContentWidths widths = setupContentWidths(available);
  if (_page) _page->setFixedWidth(widths.page);
  _margin->setFixedWidth(widths.margin);
}

bool SetupContentWidget::eventFilter(QObject* watched, QEvent* event) {
  // Only observes: the event is passed on, so the scroll area still handles its own resize.
  if (watched == _scroll->viewport() && event->type() == QEvent::Resize) layoutPage();
  return QWidget::eventFilter(watched, event);
}
