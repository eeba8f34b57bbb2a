/*
 * Lays out the landscape frame of the index page: a navigation rail, a thin divider, and a popup
 * host with the pages as body and the account panel as side popup. Page parameters and the
 * navigator notifier drive the top bar and the exception slot. Opening or closing the panel always
 * goes through one shared flag, whose change signal updates the frame, so the rail, bus events and
 * the popup stay in step. The search list is a separate overlay entry with its own shared open
 * flag. Content must be built before the signals are connected, since their handlers use its
 * widgets.
 */
#include "build_land_space.h"

#include <QtCore/QEvent>

#include <algorithm>
#include <QtGui/QPainter>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include "app_account.h"
#include "bool_value_notifier.h"
#include "build_land_space_event.h"
#include "build_land_space_services.h"
#include "exception_slot.h"
#include "expand_notification.h"
#include "index_page_services.h"
#include "global.h"
#include "kit/kit_theme.h"
#include "localization_scope.h"
#include "navigation_record.h"
#include "navigator_notifier.h"
#include "overlay/kit_overlay.h"
#include "overlay/overlay_entry.h"
#include "pexa_navigation_rail.h"
#include "pexa_router_delegate.h"
#include "pexa_router_view.h"
#include "pexa_theme.h"
#include "popup/pexa_popup.h"
#include "provider_scope.h"
#include "search_helper.h"
#include "top_bar_widget.h"
#include "vn_event_bus.h"
#include "vn_logger.h"
#include "window_exchange_event.h"

using namespace Qt::StringLiterals;

namespace {

// A container whose children fill it: the side panel's content and the pages' stack.
class FillBox final : public QWidget {
 public:
  explicit FillBox(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
  }
  // Replaces whatever the box holds; null leaves it empty. The old child is hidden at once but
  // deleted later, because the replacement can be asked for from a callback of that very child, as
  // when the download page closes itself.
  void setChild(QWidget* child) {
    while (QLayoutItem* item = layout()->takeAt(0)) {
      if (QWidget* old = item->widget()) {
        old->hide();
        old->deleteLater();
      }
      // Deleting a layout item does not delete its widget, which is why the widget is handled
      // separately above.
      delete item;
    }
    if (child != nullptr) {
      child->setParent(this);
      layout()->addWidget(child);
      child->show();
    }
  }
};

}  // namespace

QStringList BuildLandSpace::windowMessages() {
  return {u"jumptoSettings"_s, u"jumptoDevices"_s, u"jumptoToolkit"_s, u"jumptoPexaActivityVorn"_s,
          u"jumptoHome"_s,     u"jumptoBlacklist"_s, u"handleUrlRoute"_s};
}

namespace {
// The host search list shown by a frame of this engine (at most one frame exists).
bool& searchListOpen() { return SearchHelper::instance().isSearchListOpen; }
}  // namespace

// Connects the index page and the rail to this frame through shared hooks, so it has to run before
// a page asks for its landscape frame. The index hooks are overwritten on each call, while rail
// hooks that are already set are kept.
void BuildLandSpace::install() {
  IndexPage::setLandFrameBuilder([](IndexPage& page, QWidget* parent) -> QWidget* { return new BuildLandSpace(page, parent); });
  // The index page's hooks into the window helpers, and the rail's into this frame.
  IndexPageServices& index = IndexPageServices::hooks();
  index.fireWindowExchange = [](bool isLandscape) { windowExBus().publish({.isLandscape = isLandscape}); };
  index.expandNotificationHandleWindowSize = [] {
    // The coroutine runs on after this handle is destroyed; nobody waits for its result.
    QCoro::Task<> logged = ExpandNotification::handleWindowSize();
    Q_UNUSED(logged);
  };
  PexaNavigationRail::Services& rail = PexaNavigationRail::services();
  if (!rail.closeAboutPopup) {
    rail.closeAboutPopup = [] {
      if (BuildLandSpaceServices::aboutPopup().value()) BuildLandSpaceServices::aboutPopup().setValue(false);
    };
  }
  if (!rail.isHostSearchOpen) rail.isHostSearchOpen = [] { return searchListOpen(); };
}

BuildLandSpace::BuildLandSpace(IndexPage& page, QWidget* parent) : QWidget(parent), _page(&page) {
  setObjectName(u"buildLandSpace"_s);
  // The parameters, the notifier and the popup flag are read before buildContent(), which uses all
  // three for the first layout. The notifier may be null, so each later use checks it.
  _params = page.frameParams();
  _notifier = ProviderScope::maybeRead<NavigatorNotifier>();
  _isShowAboutPopup = BuildLandSpaceServices::aboutPopup().value();
  buildContent();

  // Initialisation, in order: the bus, the first frame, the window messages, the models.
  _eventSubscription = VNEventBus::registerSubscription<BuildLandSpaceEvent>(
      kEventKey, [this](const BuildLandSpaceEvent& event) {
        // Only a real true opens the panel; a text such as "yes" is not one.
        const QVariant show = event.data.value(u"show"_s);
        setAboutPopup(show.typeId() == QMetaType::Bool && show.toBool());
      });
  // Queued, so it runs from the event loop once the constructor has finished. With this frame as
  // context object, the call is dropped if the frame is destroyed first.
  QMetaObject::invokeMethod(
      this, [this] { onFirstFrame(); }, Qt::QueuedConnection);
  registerWindowMessages();
  // Both the hook and the flag it returns are optional. When the flag turns true the search list
  // is closed, so it does not stay on top of the view being shown.
  if (const auto& grant = BuildLandSpaceServices::hooks().grantViewFlag) {
    if (BoolValueNotifier* flag = grant()) {
      connect(flag, &BoolValueNotifier::changed, this, [this](bool shown) {
        if (shown) removeSearchOverlay();
      });
    }
  }

  connect(&BuildLandSpaceServices::aboutPopup(), &BoolValueNotifier::changed, this, &BuildLandSpace::onAboutPopupChanged);
  connect(&page, &IndexPage::frameParamsChanged, this, &BuildLandSpace::refreshFromPage);
  connect(&AppAccount::current(), &AppAccount::changed, this, &BuildLandSpace::rebuildPanel);
  // The account panel makes its texts and colours as it is built.
  if (LocalizationScope* scope = LocalizationScope::current()) {
    // Queued, as for the theme below, so the panel is made again only after the directly connected
    // listeners have handled the change.
    connect(scope, &LocalizationScope::localizationsChanged, this, &BuildLandSpace::rebuildPanel, Qt::QueuedConnection);
  }
  if (PexaTheme* theme = PexaTheme::current()) {
    connect(theme, &PexaTheme::themeChanged, this, &BuildLandSpace::rebuildPanel, Qt::QueuedConnection);
  }
  if (_notifier) {
    // A navigation change updates the rail's selection, the bar and the exception slot. The side
    // panel does not depend on the page, so it is left alone.
    connect(_notifier, &NavigatorNotifier::changed, this, [this] {
      if (_rail) _rail->setSelectedHandlerType(_notifier->handlerType());
      refreshTopBar();
      if (_exception) _exception->refresh();
    });
  }
}

// The bus callback captures this frame, so it is unregistered before any member goes. An open
// search list is removed too, which also clears the shared open flag.
BuildLandSpace::~BuildLandSpace() {
  VNEventBus::unregisterSubscription(kEventKey);
  removeSearchOverlay();
  removeWindowMessages();
}

NavigatorNotifier* BuildLandSpace::notifier() const { return _notifier; }

// Builds the widget tree once. The order matters: rebuildPanel() and refreshTopBar() at the end
// use the content, panel, popup, spacer and bar made before them.
void BuildLandSpace::buildContent() {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  _rail = new PexaNavigationRail(
      {.onDestinationSelected = [this](DestinationHandlerType type, int index) { selectNavigation(type, index); },
       .onAccountTap = [this] { handleNavigationProfileTap(true); },
       .onTrailingSelected = [this](DestinationHandlerType type, int index) { selectNavigation(type, index); },
       .selectedHandlerType = _notifier ? _notifier->handlerType() : DestinationHandlerType::home,
       .notifier = _notifier},
      this);
  row->addWidget(_rail);

  auto* divider = new QWidget(this);
  divider->setObjectName(u"landSpaceDivider"_s);
  divider->setFixedWidth(1);
  divider->setAutoFillBackground(false);
  // The event filter paints the divider with the theme's current border colour, so no colour is
  // stored that a theme change would leave behind.
  divider->installEventFilter(this);
  row->addWidget(divider);

  _content = new QWidget;
  _content->setObjectName(u"landSpaceContent"_s);
  auto* column = new QVBoxLayout(_content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Keeps the pages below the top bar, which lies over the content and is not part of this column.
  // At height 0 the pages reach up under the bar.
  _spacer = new QWidget(_content);
  _spacer->setFixedHeight(0);
  column->addWidget(_spacer);
  auto* pages = new FillBox(_content);
  pages->setObjectName(u"landSpacePages"_s);
  if (_page && _page->childDelegate()) pages->setChild(_page->childDelegate()->build(pages));
  column->addWidget(pages, 1);
  _pages = pages;
  _exception = new ExceptionSlot(pages);
  _exception->setExceptionType(_params.exceptionType);

  // A child of the content but in no layout, so the event filter has to set its geometry on each
  // resize.
  _topBar = new TopBarWidget(topBarOptions(), _content);
  _content->installEventFilter(this);

  auto* panel = new FillBox(nullptr);
  panel->setObjectName(u"landSpacePanel"_s);
  _panel = panel;
  panel->installEventFilter(this);
  _popup = new PexaPopup({.body = _content,
                          .popup = _panel,
                          .isShow = _isShowAboutPopup,
                          .width = double(kAccountPanelWidth),
                          .onClose = [this] { setAboutPopup(false); }},
                         this);
  row->addWidget(_popup, 1);
  rebuildPanel();
  refreshTopBar();
}

void BuildLandSpace::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), vn::kit::theme(this).bg2); }

// Does the layout work that no layout covers and paints the divider. Only the divider's paint
// event is consumed; the others go on to their widgets.
bool BuildLandSpace::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _content && event->type() == QEvent::Resize) {
    _topBar->setGeometry(0, 0, _content->width(), _topBar->sizeHint().height());
    _topBar->raise();
    // The download page is as wide as the content, so its panel has to be sized again with it. The
    // account panel's width does not depend on the content's.
    if (_isShowDownloadPage) rebuildPanel();
  } else if (watched == _panel && event->type() == QEvent::LayoutRequest && !_isShowDownloadPage) {
    // The account panel widens while its sub-page column shows beside it.
    fitPanelWidth();
  } else if (watched->objectName() == u"landSpaceDivider"_s && event->type() == QEvent::Paint) {
    auto* divider = static_cast<QWidget*>(watched);
    QPainter(divider).fillRect(divider->rect(), vn::kit::theme(this).border1);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// Takes over the page's new parameters. The bar comes last because its visibility and options are
// computed from them.
void BuildLandSpace::refreshFromPage() {
  if (!_page) return;
  _params = _page->frameParams();
  _exception->setExceptionType(_params.exceptionType);
  refreshTopBar();
}

// Computes the options from the current page and parameters. A predicate that is not set counts as
// false, and without a notifier page 0 and the rail type are assumed.
TopBarWidget::Options BuildLandSpace::topBarOptions() {
  const int index = _notifier ? _notifier->pageIndex() : 0;
  const auto shows = [index](const IndexPage::PagePredicate& predicate) { return predicate && predicate(index, true); };
  return {.navigationType = _notifier ? _notifier->navigationType() : PexaNavigationType::rail,
          .onHandler =
              [this](TopBarHandlerType type, const QString&) {
                // The page index is read when search is tapped, not when the options are made, so
                // the list opens for the page then shown.
                if (type == TopBarHandlerType::search) showSearchOverlay(_notifier ? _notifier->pageIndex() : 0);
              },
          .showSearchBar = shows(_params.showSearchBar),
          .showSwitchButton = shows(_params.showSwitchButton),
          .showNotificationGroup = true,
          .showDeviceListIcons = shows(_params.showDeviceListIcons)};
}

void BuildLandSpace::refreshTopBar() {
  const int index = _notifier ? _notifier->pageIndex() : 0;
  TopBarWidget::Options next = topBarOptions();
  const TopBarWidget::Options& current = _topBar->options();
  // Only the values that can differ between two calls are compared. The bar keeps its options when
  // a page change affects none of them.
  if (next.navigationType != current.navigationType || next.showSearchBar != current.showSearchBar ||
      next.showSwitchButton != current.showSwitchButton || next.showDeviceListIcons != current.showDeviceListIcons) {
    _topBar->setOptions(std::move(next));
  }
  const bool show = _params.showTopBar && _params.showTopBar(index, true);
  const bool full = _params.noTopBarPlaceholder && _params.noTopBarPlaceholder(index, true);
  // The bar can be visible without reserving room. With a bar height of 56 the spacer is 56 for a
  // normal page, 0 for one that wants no placeholder, and 0 when the bar is hidden.
  _spacer->setFixedHeight(full ? 0 : (show ? int(_topBarHeight) : 0));
  _topBar->setVisible(show);
  if (show) _topBar->raise();
}

// Makes the panel's content anew from the current state: the download page if its flag is set,
// otherwise the account panel for a signed-in account. A hook that is not set leaves the panel
// empty.
void BuildLandSpace::rebuildPanel() {
  auto* panel = static_cast<FillBox*>(_panel);
  const BuildLandSpaceServices& hooks = BuildLandSpaceServices::hooks();
  QWidget* child = nullptr;
  int width = kAccountPanelWidth;
  if (_isShowDownloadPage) {
    width = std::max(kAccountPanelWidth, _content->width());
    if (hooks.downloadPage) {
      // Called from inside the page it replaces. Clearing the flag first makes the rebuild choose
      // the account panel again.
      child = hooks.downloadPage([this] {
        _isShowDownloadPage = false;
        rebuildPanel();
      }, panel);
    }
  } else if (AppAccount::current().isLoginSuccessState() && hooks.accountPanel) {
    child = hooks.accountPanel(!_params.isDataReady, [this] {
      _isShowDownloadPage = true;
      rebuildPanel();
    }, panel);
  }
  // Signed out, the panel stays empty.
  panel->setChild(child);
  // The account content may need more than the standard width. The download page is left out
  // because its width was already taken from the content.
  if (child != nullptr && !_isShowDownloadPage) width = std::max(width, child->minimumWidth());
  panel->setFixedWidth(width);
  // The content can still have no height during construction, so at least 1 px is used.
  panel->setFixedHeight(std::max(1, _content->height()));
  if (_popup) {
    // The popup's own size has not changed, so it would get no resize event by itself. This one,
    // with equal old and new size, makes it place the panel at its new width.
    QResizeEvent relayout(_popup->size(), _popup->size());
    QApplication::sendEvent(_popup, &relayout);
  }
}

// Widens or narrows the account panel to its child's minimum width, never below the standard
// width, and keeps the child itself, unlike rebuildPanel().
void BuildLandSpace::fitPanelWidth() {
  QLayout* layout = _panel->layout();
  QWidget* child = layout != nullptr && layout->count() > 0 ? layout->itemAt(0)->widget() : nullptr;
  const int width = std::max(kAccountPanelWidth, child != nullptr ? child->minimumWidth() : 0);
  // Setting a fixed width can cause another layout request, which leads back here. Returning when
  // the width already fits ends that cycle.
  if (_panel->minimumWidth() == width && _panel->maximumWidth() == width) return;
  _panel->setFixedWidth(width);
  if (_popup) {
    QResizeEvent relayout(_popup->size(), _popup->size());
    QApplication::sendEvent(_popup, &relayout);
  }
}

// Changes only the shared flag. The panel itself follows in onAboutPopupChanged(), so a change
// made elsewhere, such as by the rail's hook, takes the same path.
void BuildLandSpace::setAboutPopup(bool show) {
  BoolValueNotifier& flag = BuildLandSpaceServices::aboutPopup();
  flag.setValue(show);
}

void BuildLandSpace::onAboutPopupChanged() {
  const bool show = BuildLandSpaceServices::aboutPopup().value();
  // The frame keeps its own copy of the flag, so a signal that brings no real change does not
  // rebuild the panel.
  if (show == _isShowAboutPopup) return;
  // Every opening or closing returns the panel to the account panel.
  _isShowAboutPopup = show;
  _isShowDownloadPage = false;
  // Rebuilt before the popup is shown or hidden, so it opens with the account panel in place and
  // not with an earlier download page.
  rebuildPanel();
  _popup->setShow(show);
}

// Finishes what needs a running event loop: it selects the current destination, then applies the
// stored menu type and measures the bar.
QCoro::Task<> BuildLandSpace::onFirstFrame() {
  const QPointer<BuildLandSpace> self(this);
  if (_notifier) selectNavigation(_notifier->handlerType(), _notifier->pageIndex(), true);
  QCoro::Task<PexaNavigationType> reading = NavigationRecord::_instance().getLeftNavMenuType();
  const PexaNavigationType stored = co_await std::move(reading);
  // The frame may be destroyed while the stored type is being read, so no member may be used after
  // the wait until this check has passed.
  if (!self) co_return;
  if (_notifier) _notifier->setNavigationShowType(stored);
  // The bar's real height counts only if it is visible and laid out; otherwise the default stands
  // in. The refresh below passes the value on to the spacer.
  _topBarHeight = _topBar->isVisible() && _topBar->height() > 0 ? _topBar->height() : kDefaultTopBarHeight;
  _firstFrameDone = true;
  refreshTopBar();
}

// Null unless the list is inserted, so a caller never gets the widget of an entry that is not
// shown.
QWidget* BuildLandSpace::searchOverlay() const {
  return _searchOverlayEntry && _searchOverlayEntry->isInserted() ? _searchOverlayEntry->widget() : nullptr;
}

void BuildLandSpace::showSearchOverlay(int pageIndex) {
  // An existing entry means the list is already open, so a second search tap changes nothing.
  if (_searchOverlayEntry) return;
  vn::kit::KitOverlay* overlay = vn::kit::KitOverlay::rootOf(this);
  if (overlay == nullptr) return;
  // Worked out now and captured by value, so an open list keeps its switch button even if the page
  // changes behind it.
  const bool showSwitch = _params.showSwitchButton && _params.showSwitchButton(pageIndex, true);
  _searchOverlayEntry = std::make_unique<vn::kit::OverlayEntry>([this, showSwitch](QWidget* parent) -> QWidget* {
    const auto& builder = BuildLandSpaceServices::hooks().searchList;
    // Holds a guarded pointer because the list can outlive the frame for a moment, its widget
    // being deleted later; a close after that does nothing.
    auto close = [self = QPointer<BuildLandSpace>(this)] {
      if (self) self->removeSearchOverlay();
    };
    // With no list hook set, an empty widget stands in, so the entry still has something to insert
    // and to name.
    QWidget* list = builder ? builder(showSwitch, close, parent) : new QWidget(parent);
    list->setObjectName(u"landSpaceSearchOverlay"_s);
    return list;
  });
  overlay->insert(*_searchOverlayEntry);
  // Set only after the insert, so the early returns above leave the flag as it was.
  searchListOpen() = true;
}

void BuildLandSpace::removeSearchOverlay() {
  // Calls without an open list end here, so the destructor, the view flag and the list itself can
  // all ask for a close without checking first. The shared flag is then left alone too.
  if (!_searchOverlayEntry) return;
  // Removed after the current event, so a close from inside the list is safe.
  _searchOverlayEntry->remove();
  _searchOverlayEntry.reset();
  searchListOpen() = false;
}
