/*
 * Shows one socket device and lets the user bind a host, set a countdown, edit timers and open the
 * settings, statistics and logs. The constructor starts a read of the plug status; its result goes
 * to the view model, and then the countdown and the carrier status are fetched for an online
 * device. Model changes come back to refreshParts, which swaps small pieces or, when shapeKey
 * differs, has rebuildMain build the portrait or landscape tree anew. The entries hand over a
 * ready page for a route in portrait and a showStackPage action in landscape. Callbacks and
 * coroutines hold the page through a QPointer and test it, because the page may close while they
 * wait.
 */
#include "socket_detail_widget.h"

#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "bind_device_list_widget.h"
#include "count_down_dialog.h"
#include "detail_bars.h"
#include "detail_frame_widgets.h"
#include "electric_log_widget.h"
#include "electric_statistics_widget.h"
#include "hardware_alarm_log_page.h"
#include "hardware_detail_view_model.h"
#include "hardware_item_utils.h"
#include "hardware_firmware_upgrade_view_model.h"
#include "hardware_ops.h"
#include "firmware_upgrade_widget.h"
#include "hardware_setting_widget.h"
#include "hardware_view_model.h"
#include "hardware_runtime_cache.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "electric_chart_widgets.h"
#include "pdu_voltage_log_widgets.h"
#include "plug_outlet_countdown_panel.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "pexa_router.h"
#include "provider_scope.h"
#include "socket_detail_base_info_widget.h"
#include "text_join.h"
#include "text/pexa_link.h"
#include "time_add_widget.h"
#include "toast/pexa_toast.h"
#include "unbind_device_list_widget.h"
#include "tooltip/pexa_smart_tooltip_text.h"
#include "vn_host.h"
#include "wakeup_device_item.h"
#include "wakeup_device_item_extension.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kBindGlyph = 59322;
constexpr int kCountdownGlyph = 59324;
constexpr int kTimingGlyph = 59325;
constexpr int kElectricLogGlyph = 59321;
constexpr int kElectricGlyph = 59323;

}  // namespace

void HardwareSettingOpenMixin::openHardwareSettingPage(QWidget* context,
                                                       const std::shared_ptr<WakeupDeviceItem>& device,
                                                       bool isPortrait, const std::function<void()>& onRouteBack,
                                                       const std::function<void()>& landscapeAction,
                                                       HardwareDetailViewModel* detail) {
  // Stays null in landscape: there landscapeAction shows the setting page on the detail page's own
  // stack, so building one here would leave a widget without an owner.
  QWidget* page = nullptr;
  if (isPortrait) {
    page = new HardwareSettingWidget(
        {.device = device, .isPushed = true, .onBack = onRouteBack, .onDeleted = deletedCallback(context, detail)});
    // Lives as long as the pushed page.
    new HardwareFirmwareUpgradeViewModel(page);
  }
  // Nobody awaits the result. A QCoro coroutine runs on after its Task object is gone, so letting
  // the Task go at the end of the function does not cancel the opening.
  QCoro::Task<QVariant> opening =
      DetailSubPageOpenMixin::openDetailSubPage(context, page, isPortrait, u"hardwareSetting"_s, landscapeAction);
  Q_UNUSED(opening);
}

std::function<void()> HardwareSettingOpenMixin::deletedCallback(QWidget* detailPage, HardwareDetailViewModel* detail) {
  // Both pointers are weak, since the setting page may call this long after it was built. Once the
  // detail page is gone the whole callback does nothing.
  return [guard = QPointer<QWidget>(detailPage), model = QPointer<HardwareDetailViewModel>(detail)] {
    if (!guard) return;
    // The coroutine takes its pointers as parameters and captures nothing: parameters are copied
    // into the coroutine frame, while the captures of a lambda live in the closure, which is gone
    // once this callback returns.
    auto run = [](QPointer<QWidget> page, QPointer<HardwareDetailViewModel> chosen) -> QCoro::Task<> {
      // The model given by the opener wins; the provider's is the fallback when none was given or
      // the given one has died. With neither, the selection is left as it is.
      HardwareDetailViewModel* detail = chosen ? chosen.data() : ProviderScope::maybeRead<HardwareDetailViewModel>();
      // The selection goes before the list is read again, so the model no longer holds the deleted
      // device during the wait.
      if (detail) detail->setSelectedHardware(nullptr);
      // Awaited before the pop, so the hardware page that comes into view has been through its
      // update. The detail page can close meanwhile, hence the second test of it below.
      if (auto* list = ProviderScope::maybeRead<HardwareViewModel>()) co_await list->updateHarwareListData();
      if (!page) co_return;
      // Pops until the route named /hardware is on top, which takes away the setting page and the
      // detail page in one go.
      PexaRouter::popUtil(page.data(), [](const PexaBasePage& route) { return route.name() == u"/hardware"_s; });
    };
    QCoro::Task<> running = run(guard, model);
    Q_UNUSED(running);
  };
}

// ---- SocketDetailWidget ----

SocketDetailWidget::SocketDetailWidget(Options options, QWidget* parent)
    : QWidget(parent), PlugCntDownOpsMixin(options.cntDownOps), _options(std::move(options)) {
  // The mixin base has already taken cntDownOps out of options by now: bases are initialised
  // before members, so that read comes before the move into _options.
  setObjectName(u"socketDetail"_s);
  _detail = _options.detail ? _options.detail : ProviderScope::maybeRead<HardwareDetailViewModel>();
  initStackPageController(this);
  initEntryLoading(_options.device);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  _main = new QWidget;
  _main->setObjectName(u"socketDetailMain"_s);
  _mainLayout = new QVBoxLayout(_main);
  _mainLayout->setContentsMargins(0, 0, 0, 0);
  // Only _main is rebuilt later on; the stack that wraps it is made once, so an open sub-page does
  // not depend on the life of the main content.
  layout->addWidget(buildMultiStackPage(_main, this));
  // A child outside the layout, laid over the page. Its geometry is therefore set by hand in
  // updateOverlay and resizeEvent.
  _overlay = new DetailLoadingOverlay(QString(), this);
  // Must come before rebuildMain, which picks landscape or portrait by whether the tab controller
  // exists.
  _syncLandscapeTabController();
  rebuildMain();
  updateOverlay();
  if (_detail) connect(_detail, &HardwareDetailViewModel::changed, this, [this] { refreshParts(); });

  const QPointer<SocketDetailWidget> self(this);
  // The page is a parameter, not a capture, because this closure ends with the constructor while
  // the coroutine may still be waiting.
  auto entry = [](QPointer<SocketDetailWidget> page) -> QCoro::Task<> {
    co_await page->_prefetchStatusForSettingCache();
    if (!page) co_return;
    // The flag is set before the callback runs, so a callback that leads back here cannot start a
    // second first load.
    if (!page->_firstLoadDone) {
      page->_firstLoadDone = true;
      // A copy, not a reference: the callback may close the page, and _options with the stored
      // function would be destroyed while it is still running. The test of page below covers the
      // same case.
      const std::function<void()> firstLoad = page->_options.onFirstLoad;
      if (firstLoad) firstLoad();
    }
    if (!page) co_return;
    // Tested after the status read, so the toast goes by the online state that the read has left
    // behind, not the one the page was opened with.
    if (!page->isOnline() && page->_options.openedBySn) {
      QWidget* root = page->window();
      PexaToast::showToast(root, getLocalizations(page).hardwareInitializing());
    }
  };
  QCoro::Task<> entering = entry(self);
  Q_UNUSED(entering);
}

SocketDetailWidget::~SocketDetailWidget() {
  // The controller has no parent, so it is deleted by hand. The tab widgets are children and go
  // later, in the QWidget destructor; clearing the pointer keeps anything that runs in between
  // from using it.
  delete _tabController;
  _tabController = nullptr;
  disposeStackPageController();
}

bool SocketDetailWidget::isOnline() const { return HardwareItemUtils::isOnline(_options.device); }

QStringList SocketDetailWidget::landscapeTabTitles(const WakeupDeviceItem& device, bool online,
                                                   const AppLocalizations& texts) {
  // Offline has no tab bar at all: buildLandscape returns its single column before it asks for
  // titles.
  if (!online) return {};
  QStringList tabs{texts.details(), texts.countDown(), texts.timing()};
  // The order of these titles is the order in which buildLandscape adds its views, since one index
  // drives both. A new tab needs the same place in both lists and a matching count in
  // landscapeTabCount.
  if (HardwareItemUtils::shouldShowSocketElectricEntry(device)) {
    tabs << (WakeupDeviceItemExtension::isSmartPlugH3ProModel(device) ? texts.electricLog()
                                                                      : texts.electricQuantity());
  }
  return tabs;
}

// Has to agree with landscapeTabTitles for an online device: 3 tabs, or 4 with the electric entry.
// Offline, or without a device, gives 1, a length that differs from both, so going online or
// offline replaces the controller.
int SocketDetailWidget::landscapeTabCount() const {
  if (!_options.device || !isOnline()) return 1;
  return HardwareItemUtils::shouldShowSocketElectricEntry(*_options.device) ? 4 : 3;
}

// Keeps the controller while the count stays the same, so the chosen tab survives a reload. A
// caller must follow up with refreshParts or rebuildMain: the old tab bar was built on the old
// controller. The length is part of shapeKey, so a replaced controller makes refreshParts rebuild.
void SocketDetailWidget::_syncLandscapeTabController() {
  if (_options.isPortrait) {
    delete _tabController;
    _tabController = nullptr;
    return;
  }
  const int count = landscapeTabCount();
  if (_tabController && _tabController->length() == count) return;
  delete _tabController;
  _tabController = new DetailTabController(count);
}

// Sums up what decides which widgets exist. Device 42, online, with 4 tabs, no carrier and the LED
// not off gives "42|1|4||0"; when the LED is switched off the last field turns to 1 and the next
// refreshParts rebuilds. A new condition that adds or removes a widget in the build methods
// belongs in this key, or the page keeps its old tree.
QString SocketDetailWidget::shapeKey() const {
  return u"%1|%2|%3|%4|%5"_s.arg(_options.device ? _options.device->deviceId : 0)
      .arg(isOnline())
      .arg(_tabController ? _tabController->length() : 0)
      .arg(_deviceStatus && _deviceStatus->carrier ? *_deviceStatus->carrier : QString())
      .arg(ledOff());
}

bool SocketDetailWidget::ledOff() const {
  // The support test comes first, so a model without an LED never gets the notice, whatever the
  // cache holds.
  if (!_options.device || !isOnline() || !HardwareItemUtils::isSupportLedByModel(*_options.device)) return false;
  const std::optional<qint64> led = HardwareRuntimeCache::of(_options.device)->led;
  // Unknown is not off: an empty value gives false, 0 gives true and 1 gives false. Before the
  // first status read the notice thus stays away unless the cache already holds a 0.
  return led && *led == 0;
}

void SocketDetailWidget::rebuildMain() {
  // Stored before building, so that a later refreshParts compares against the state this tree was
  // made from.
  _shape = shapeKey();
  if (_options.buildAllStackPages) {
    for (QWidget* page : stackWidgets()) delete page;
  }
  // Deleted later, not at once, because a rebuild can start from a tap or signal inside the old
  // content, whose handlers are still on the call stack. It is hidden until then, so old and new
  // are not seen together.
  if (_content) {
    _mainLayout->removeWidget(_content);
    _content->hide();
    _content->deleteLater();
  }
  // These point into the old content. They are cleared before the build because some branches
  // leave them unset: an offline page has no operate list, and refreshParts must then find null.
  // Clearing _timingTab and _countdownTab also lets the lazy tab builders run for the new tree.
  _tabBar = nullptr;
  _tabViews = nullptr;
  _operateList = nullptr;
  _baseInfo = nullptr;
  _ledNotice = nullptr;
  _subtitle = nullptr;
  _timingTab = nullptr;
  _countdownTab = nullptr;
  _content = _tabController ? buildLandscape(_main) : buildPortrait(_main);
  _mainLayout->addWidget(_content);
}

// The cheap path for a model change. While the shape is the same the tree stays, and with it the
// scroll position and the tabs already built; only the operate entries and the bind line, which
// depend on the bound host and the countdown, are renewed.
void SocketDetailWidget::refreshParts() {
  if (shapeKey() != _shape) {
    rebuildMain();
    return;
  }
  if (_operateList) _operateList->setItems(operateItems());
  if (_subtitle) {
    // The bind line follows the bound host: rebuilt in its place.
    QWidget* old = _subtitle;
    auto* holder = old->parentWidget();
    // The swap happens inside the small holder made by buildLandscape, so the header never
    // notices. The old line goes with deleteLater because its own link may have caused this
    // change.
    if (holder && holder->layout()) {
      QWidget* fresh = buildBindSubtitle(holder);
      holder->layout()->replaceWidget(old, fresh);
      old->deleteLater();
      _subtitle = fresh;
    }
  }
}

void SocketDetailWidget::updateOverlay() {
  // An open sub-page is not covered: the loading state belongs to the main content beneath it.
  // Showing or hiding a sub-page changes the outcome, which is why some openers call this again.
  const bool show = entryLoading() && !shownStackPage();
  _overlay->setGeometry(rect());
  _overlay->setVisible(show);
  // Content built after the overlay would otherwise lie above it, as newer children are stacked on
  // top.
  if (show) _overlay->raise();
}

void SocketDetailWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  _overlay->setGeometry(rect());
}

// The subtitle may be null; landscape passes the bind line when online. The title is read from the
// device here and not followed afterwards, so a new name appears with the next rebuildMain.
QWidget* SocketDetailWidget::buildHeader(QWidget* subtitle, QWidget* parent) {
  const QPointer<SocketDetailWidget> self(this);
  auto* setting = new HardwareDetailNavSettingBtn(_options.device, [self] {
    if (self) self->_openHardwareSetting();
  });
  auto* nav = new DetailNavWidget({.title = _options.device ? _options.device->name : QString(),
                                   .onBack = _options.onBack,
                                   .rightView = setting,
                                   .subtitle = subtitle},
                                  parent);
  return nav;
}

QWidget* SocketDetailWidget::buildBindSubtitle(QWidget* parent) {
  const AppLocalizations& texts = getLocalizations(this);
  auto* line = new QWidget(parent);
  line->setObjectName(u"socketBindSubtitle"_s);
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  // Without a model the page behaves as unbound: the text says so and the link offers to bind.
  const std::shared_ptr<VNHost> host = _detail ? _detail->bindedHost() : nullptr;
  PexaSmartTooltipText::Options label;
  label.text = host ? texts.hwBound() + u"："_s + host->name() : texts.notBind();
  if (host) label.tooltipMessage = host->name();
  label.style = vn::kit::KitTextLook{
      .size = 12, .color = PexaThemeFunction::currentTheme().text2, .weight = QFont::Normal, .height = 1.8333};
  auto* text = new PexaSmartTooltipText(label, line);
  text->setObjectName(u"socketBindText"_s);
  text->setAccessibleName(label.text);
  // A long host name is cut (its tooltip shows it whole); the link follows the text 8 further.
  text->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  row->addWidget(text, 0);
  const QPointer<SocketDetailWidget> self(this);
  PexaLink::Options link;
  link.title = host ? texts.modify() : texts.goBind();
  link.fontSize = 12;
  link.onTap = [self] {
    if (self) self->_onTapBind();
  };
  auto* action = new PexaLink(link, line);
  action->setObjectName(u"socketBindLink"_s);
  action->setAccessibleName(link.title);
  row->addWidget(action, 0);
  // Takes the spare width, so text and link stay together at the left edge.
  row->addStretch(1);
  return line;
}

// The stack holds the scroll area in its layout and the LED notice as a free child above it, so
// the notice stays put while the content scrolls. The flag only picks the margins (20 above and
// below in portrait, 0 otherwise) and the height of the notice.
QWidget* SocketDetailWidget::buildScrollStack(bool portrait, QWidget* parent) {
  auto* stack = new QWidget(parent);
  stack->setObjectName(u"socketScrollStack"_s);
  auto* layout = new QVBoxLayout(stack);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(stack);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  auto* body = new QWidget;
  body->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(16, portrait ? 20 : 0, 16, portrait ? 20 : 0);
  column->setSpacing(0);
  const bool online = isOnline();
  if (!online) {
    column->addWidget(new HardwareOfflineNoticeWidget(body));
    column->addSpacing(12);
  }
  const QPointer<SocketDetailWidget> self(this);
  SocketDetailBaseInfoWidget::Options info;
  info.device = _options.device;
  info.online = online;
  info.deviceStatus = _deviceStatus;
  // After a switch the status is read quietly. The refresh callback below does the same read but
  // puts the loading overlay up for its duration.
  info.afterSwitch = [self] {
    if (!self) return;
    QCoro::Task<> reading = self->_prefetchStatusForSettingCache();
    Q_UNUSED(reading);
  };
  info.refresh = [self] {
    if (!self) return;
    QCoro::Task<> reading = self->_refreshDetailWithEntryLoading();
    Q_UNUSED(reading);
  };
  info.isPortrait = _options.isPortrait;
  info.detail = _detail;
  info.switchServices = _options.switchServices;
  _baseInfo = new SocketDetailBaseInfoWidget(std::move(info), body);
  column->addWidget(_baseInfo);
  column->addStretch(1);
  scroll->setWidget(body);
  layout->addWidget(scroll);
  // Checked once per build. The same condition is the last field of shapeKey, so a change in the
  // LED state arrives here through a rebuild.
  if (ledOff()) {
    // Over the scroll view, against the right edge.
    auto* badge = new LedSwitchCloseNotcieWidget(
        [self] {
          if (self) self->_openHardwareSetting(true);
        },
        true, stack);
    // No layout sizes the notice, and the placement below needs its real width.
    badge->adjustSize();
    _ledNotice = badge;
    const int top = portrait ? 60 : 42;
    // Right-aligned by hand: a stack 400 wide with a notice 90 wide puts its left edge at 310. The
    // first call runs before the stack has its final width; the event filter repeats it on each
    // resize.
    auto place = [stack, badge, top] { badge->move(stack->width() - badge->width(), top); };
    place();
    badge->raise();
    // Follows the stack's width.
    struct Placer final : QObject {
      std::function<void()> place;
      bool eventFilter(QObject*, QEvent* event) override {
        // Watches without consuming: false lets the stack handle its own resize as usual.
        if (event->type() == QEvent::Resize) place();
        return false;
      }
    };
    // Owned by the notice, which is itself a child of the stack, so the two raw pointers held in
    // place outlive the filter. Qt drops an event filter by itself when the filter object is
    // destroyed.
    auto* placer = new Placer;
    placer->setParent(badge);
    placer->place = place;
    stack->installEventFilter(placer);
  }
  return stack;
}

QWidget* SocketDetailWidget::buildPortrait(QWidget* parent) {
  auto* page = new QWidget(parent);
  page->setObjectName(u"socketPortrait"_s);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(buildHeader(nullptr, page));
  // The stretch of 1 gives the scroll part all the height that the header and the operate box
  // leave over.
  column->addWidget(buildScrollStack(_options.isPortrait, page), 1);
  // The entries exist online only. In an offline tree _operateList stays null, and refreshParts
  // skips it.
  if (isOnline()) {
    auto* list = new QWidget(page);
    list->setObjectName(u"socketOperateBox"_s);
    auto* box = new QVBoxLayout(list);
    box->setContentsMargins(8, 15, 8, 15);
    auto* border = new SocketDividerLine(&PexaThemeExtension::border1, page);
    border->setFixedHeight(1);
    column->addWidget(border);
    _operateList = new DetailOperateListWidget(operateItems(), list);
    box->addWidget(_operateList);
    column->addWidget(list);
  }
  return page;
}

QWidget* SocketDetailWidget::buildLandscape(QWidget* parent) {
  auto* page = new QWidget(parent);
  page->setObjectName(u"socketLandscape"_s);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const bool online = isOnline();
  // Offline there is one plain column with the notice from buildScrollStack. Neither the tab bar
  // nor the bind line is built, so _tabBar, _tabViews and _subtitle stay null.
  if (!online) {
    column->addWidget(buildHeader(nullptr, page));
    column->addWidget(buildScrollStack(false, page), 1);
    return page;
  }
  // The header is given this holder and not the line itself, so that refreshParts can replace the
  // line without touching the header.
  auto* subtitleHolder = new QWidget(page);
  auto* holderLayout = new QVBoxLayout(subtitleHolder);
  holderLayout->setContentsMargins(0, 0, 0, 0);
  _subtitle = buildBindSubtitle(subtitleHolder);
  holderLayout->addWidget(_subtitle);
  column->addWidget(buildHeader(subtitleHolder, page));
  const QStringList tabs = landscapeTabTitles(*_options.device, true, getLocalizations(this));
  _tabBar = new DetailUnderlineTabBar(DetailUnderlineTabBarLayout::fullWidth, _tabController, tabs, page);
  column->addWidget(_tabBar);
  _tabViews = new QStackedWidget(page);
  _tabViews->setObjectName(u"socketTabViews"_s);
  auto padded = [this](QWidget* view) {
    auto* box = new QWidget(_tabViews);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 12, 0, 0);
    layout->addWidget(view);
    return box;
  };
  auto addView = [this](QWidget* view) { _tabViews->addWidget(view); };
  addView(padded(buildScrollStack(false, _tabViews)));
  // Added empty to take index 1. If it were added only when first shown, the views after it would
  // no longer match their tab titles.
  auto* countdownHolder = new QWidget(_tabViews);
  countdownHolder->setObjectName(u"socketCountdownTab"_s);
  auto* countdownLayout = new QVBoxLayout(countdownHolder);
  countdownLayout->setContentsMargins(0, 0, 0, 0);
  addView(countdownHolder);
  // Like the other tab views the timer list is built when its tab is first shown, so its read of
  // the timers waits until the user asks for them.
  auto* timingHolder = new QWidget(_tabViews);
  timingHolder->setObjectName(u"socketTimingTab"_s);
  auto* timingLayout = new QVBoxLayout(timingHolder);
  timingLayout->setContentsMargins(0, 0, 0, 0);
  addView(padded(timingHolder));
  const QPointer<SocketDetailWidget> self(this);
  const QPointer<QWidget> holder(timingHolder);
  auto buildTiming = [self, holder, timingLayout] {
    // The holder test protects timingLayout, a raw pointer that dies with the holder. The
    // _timingTab test makes the build happen once per tree, however often the tab is chosen.
    if (!self || !holder || self->_timingTab) return;
    TimeListWidget::Options timing;
    timing.onBack = [] {};
    timing.isPortrait = false;
    timing.hardware = self->_options.device;
    timing.index = 0;
    timing.showNav = false;
    // The editor opens on the page's stack, away from this list, so the page shares this
    // controller with the list in order to tell it to reload when the editor closes.
    timing.controller = self->_timeListController;
    timing.onOpenEditor = [self](std::optional<TimingModel> edit) {
      if (self) self->_openTimingFullscreenOnParent(std::move(edit));
    };
    self->_timingTab = new TimeListWidget(std::move(timing), holder);
    timingLayout->addWidget(self->_timingTab);
  };
  const QPointer<QWidget> countdownBox(countdownHolder);
  auto buildCountdown = [self, countdownBox, countdownLayout] {
    if (!self || !countdownBox || self->_countdownTab) return;
    PlugOutletCountdownPanel::Options panel;
    panel.device = self->_options.device;
    panel.outletIndex = 0;
    panel.bindMode = PlugOutletCountdownBindMode::socketDetailVm;
    panel.detail = self->_detail;
    panel.ops = self->_options.cntDownOps;
    self->_countdownTab = new PlugOutletCountdownPanel(std::move(panel), countdownBox);
    countdownLayout->addWidget(self->_countdownTab);
  };
  // The controller can outlive a rebuild with its index on 1 or 2. indexChanged does not fire for
  // a tab that is already chosen, so that tab's content has to be built here.
  if (_tabController->index() == 1) buildCountdown();
  if (_tabController->index() == 2) buildTiming();
  // The holder is the context object: the connection ends with this tree. With the page as
  // context, each rebuild would add one more handler to a controller that is kept.
  connect(_tabController, &DetailTabController::indexChanged, timingHolder, [buildTiming, buildCountdown](int index) {
    if (index == 1) buildCountdown();
    if (index == 2) buildTiming();
  });
  // Relies on landscapeTabTitles having added the fourth title under the same device test. The log
  // or the statistics view is then chosen by the same model test that chose the title.
  if (tabs.size() == 4) {
    const bool h3 = WakeupDeviceItemExtension::isSmartPlugH3ProModel(*_options.device);
    if (h3) {
      addView(padded(new ElectricLogWidget({.hardware = _options.device,
                                            .onBack = {},
                                            .useCache = true,
                                            .showHeader = false,
                                            .detail = _detail.data()})));
    } else {
      addView(_electricStatisticsPage(false, _options.isPortrait, {}));
    }
  }
  // Set by hand before connecting, again because a kept controller may already stand on a later
  // tab.
  _tabViews->setCurrentIndex(_tabController->index());
  connect(_tabController, &DetailTabController::indexChanged, _tabViews, &QStackedWidget::setCurrentIndex);
  column->addWidget(_tabViews, 1);
  return page;
}

QList<DetailTabItem> SocketDetailWidget::operateItems() const {
  const AppLocalizations& texts = getLocalizations(this);
  const std::shared_ptr<VNHost> host = _detail ? _detail->bindedHost() : nullptr;
  // The same test that _onTapCountDown uses, so the label tells what a tap will do: cancel while a
  // countdown is active, otherwise start one.
  const bool active = SocketDetailBaseInfoWidget::isActiveCountdown(currentCntDown());
  // Reading the entries changes nothing, but their taps act on the page, so the guard needs a
  // non-const pointer.
  auto* self = const_cast<SocketDetailWidget*>(this);
  const QPointer<SocketDetailWidget> guard(self);
  QList<DetailTabItem> items;
  items.append({PexaIconData(kBindGlyph), host ? texts.hwBound() : texts.bindDevice(),
                host ? std::optional<QString>(host->name()) : std::nullopt, [guard] {
                  if (guard) guard->_onTapBind();
                }});
  items.append({PexaIconData(kCountdownGlyph), active ? vn::l10n::joinWords(texts.localeName(), texts.cancel(), texts.countDown()) : texts.countDown(),
                std::nullopt, [guard] {
                  if (guard) guard->_onTapCountDown();
                }});
  items.append({PexaIconData(kTimingGlyph), texts.timing(), std::nullopt, [guard] {
                  if (guard) guard->_onTapTiming();
                }});
  if (_options.device && HardwareItemUtils::shouldShowSocketElectricEntry(*_options.device)) {
    const bool h3 = WakeupDeviceItemExtension::isSmartPlugH3ProModel(*_options.device);
    items.append({PexaIconData(h3 ? kElectricLogGlyph : kElectricGlyph),
                  h3 ? texts.electricLog() : texts.electricQuantity(), std::nullopt, [guard] {
                    if (guard) guard->_onTapElectricLog();
                  }});
  }
  return items;
}

SocketDetailWidget::Builders SocketDetailWidget::stackPageBuilders() const {
  auto* self = const_cast<SocketDetailWidget*>(this);
  const QPointer<SocketDetailWidget> guard(self);
  // Each sub-page is built for the device shown when it opens: another socket chosen in the side
  // panel is handed to this page, whose builders outlive the first device.
  auto current = [guard, first = _options.device]() { return guard ? guard->_options.device : first; };
  auto back = [guard] {
    if (guard) guard->hideStackPage();
  };
  // Each entry is a recipe and not a page: the widget is made when its type is shown, from the
  // state of that moment. That is why openers set _afterBind or _editedTiming before they call
  // showStackPage.
  return {
      {SocketStackPageType::setting,
       [current, back, guard]() -> QWidget* {
         return new HardwareSettingWidget(
             {.device = current(), .isPushed = false, .onBack = back, .onDeleted = deletedCallback(guard.data(), guard ? guard->_detail.data() : nullptr)});
       }},
      {SocketStackPageType::firmwareUpgrade,
       [current, guard]() -> QWidget* {
         // Without the page there is nothing to build from, so the builder returns null. Builders
         // that can do without the page pass on a null model or an empty default instead.
         if (!guard) return nullptr;
         return guard->buildEntryFirmwarePage(current(), [guard] {
           if (guard) guard->hideStackPage();
         });
       }},
      {SocketStackPageType::bindDevice,
       [current, back, guard]() -> QWidget* {
         return new BindDeviceListWidget({.device = current(),
                                          .index = 0,
                                          .onBack = back,
                                          .onBound =
                                              [guard] {
                                                // Its guide follows at once.
                                                if (!guard) return;
                                                // Set before the page is shown, since the
                                                // unbindDevice builder reads it for guideFirst while
                                                // showStackPage makes the page.
                                                guard->_afterBind = true;
                                                guard->showStackPage(SocketStackPageType::unbindDevice);
                                              },
                                          .detail = guard ? guard->_detail.data() : nullptr});
       }},
      {SocketStackPageType::unbindDevice,
       [current, guard]() -> QWidget* {
         return new UnBindDeviceListWidget({.device = current(),
                                            .index = 0,
                                            .onBack =
                                                [guard] {
                                                  if (!guard) return;
                                                  // Cleared on leaving, so that opening the unbind
                                                  // page later from the bind line does not start with
                                                  // the guide again.
                                                  guard->_afterBind = false;
                                                  guard->hideStackPage();
                                                },
                                            .guideFirst = guard && guard->_afterBind,
                                            .guideAsRoute = guard && guard->_options.isPortrait,
                                            .detail = guard ? guard->_detail.data() : nullptr});
       }},
      {SocketStackPageType::timingList,
       [current, back, guard]() -> QWidget* {
         TimeListWidget::Options options;
         options.onBack = back;
         options.isPortrait = guard && guard->_options.isPortrait;
         options.hardware = current();
         options.index = 0;
         options.showNav = true;
         return new TimeListWidget(std::move(options));
       }},
      {SocketStackPageType::electricQuantity,
       [back, guard]() -> QWidget* { return guard ? guard->_electricStatisticsPage(true, false, back) : nullptr; }},
      {SocketStackPageType::electricLog,
       [current, back, guard]() -> QWidget* {
         return new ElectricLogWidget({.hardware = current(),
                                       .onBack = back,
                                       .useCache = false,
                                       .showHeader = true,
                                       .detail = guard ? guard->_detail.data() : nullptr});
       }},
      {SocketStackPageType::timingAdd,
       [current, guard]() -> QWidget* {
         // Back, added and updated all end the same way: the editor closes and the tab reloads.
         auto done = [guard] {
           if (!guard) return;
           // Dropped first, so that the next editor does not inherit this timer.
           guard->_editedTiming.reset();
           // The reload is handed to hideStackPage as a callback and not called at once. It goes
           // through _timeListController, which the landscape timing tab was given when it was
           // built.
           guard->hideStackPage([guard] {
             if (guard) guard->_timeListController->refresh();
           });
         };
         TimeAddWidget::Options options;
         options.hardware = current();
         options.index = 0;
         options.timing = guard ? guard->_editedTiming : std::nullopt;
         options.onBack = done;
         options.onAddSuccess = [done](const TimingModel&) { done(); };
         options.onEditSuccess = [done](const TimingModel&) { done(); };
         // Worked out before options is moved into the editor, as the timing is gone from it
         // afterwards. An existing timer gets its hash as key and a new one a fixed text, so the
         // editors can be told apart.
         const QString key = options.timing ? QString::number(options.timing->hash()) : u"timing_add_new"_s;
         auto* editor = new TimeAddWidget(std::move(options));
         editor->setProperty("identityKey", key);
         return editor;
       }},
      {SocketStackPageType::electricStatisticsChart,
       [current, back]() -> QWidget* {
         // A socket has one outlet: the chart is that of the whole device, without an outlet.
         return new ElectricStatisticsChartWidget(back, current(), std::nullopt);
       }},
      {SocketStackPageType::pduVoltageLog,
       [current, back]() -> QWidget* { return new PduVoltageLogWidget(current(), back); }},
      {SocketStackPageType::hardwareAlarmLog,
       [current, back]() -> QWidget* {
         // A socket has one outlet: its alarms are those of the whole device.
         const auto device = current();
         HardwareAlarmLogPage::Options options;
         options.sn = device ? device->sn : QString();
         options.index = 0;
         options.onBack = back;
         return new HardwareAlarmLogPage(std::move(options));
       }},
  };
}

// The countdown lives in the view model and the page keeps no copy, so everything given that model
// works from one record. Without a model there is no countdown.
std::optional<PlugCntDown> SocketDetailWidget::currentCntDown() const {
  return _detail ? _detail->cntDown : std::nullopt;
}

// An empty record clears the countdown. Without a model the change is dropped.
void SocketDetailWidget::applyCntDownChange(const std::optional<PlugCntDown>& record) {
  if (_detail) _detail->setSelectedHardwareCntDown(record);
}

// ---- entries ----

QWidget* SocketDetailWidget::portraitUnbindPage(bool afterBind) {
  // Landscape builds its unbind page through stackPageBuilders, so callers may pass this result on
  // without testing the orientation themselves.
  if (!_options.isPortrait) return nullptr;
  return new UnBindDeviceListWidget({.device = _options.device,
                                     .index = 0,
                                     .onBack = portraitBackAction(this),
                                     .guideFirst = afterBind,
                                     .guideAsRoute = true,
                                     .detail = _detail.data()});
}

void SocketDetailWidget::_onTapBind() {
  const std::shared_ptr<VNHost> host = _detail ? _detail->bindedHost() : nullptr;
  const QPointer<SocketDetailWidget> self(this);
  // A bound host leads straight to its unbind page, without the guide. The rest of the method is
  // for an unbound socket.
  if (host) {
    QCoro::Task<QVariant> opening =
        openDetailSubPage(this, portraitUnbindPage(false), _options.isPortrait, u"/hardwareUnBindDevice"_s, [self] {
          if (self) self->showStackPage(SocketStackPageType::unbindDevice);
        });
    Q_UNUSED(opening);
    return;
  }
  // Portrait: the bind page pops its route with true once a host is bound.
  QWidget* page = _options.isPortrait ? new BindDeviceListWidget({.device = _options.device,
                                                                  .index = 0,
                                                                  .onBack = portraitBackAction(this),
                                                                  .onBound = {},
                                                                  .detail = _detail.data()})
                                      : nullptr;
  // Run as a coroutine because the result of the bind page decides what follows. Landscape needs
  // no such result: there the onBound callback of the stacked bind page opens the unbind page.
  auto run = [](QPointer<SocketDetailWidget> page, QWidget* bindPage) -> QCoro::Task<> {
    QCoro::Task<QVariant> opening = openDetailSubPage(page, bindPage, page->_options.isPortrait,
                                                      u"/hardwareBindHostList"_s, [page] {
                                                        if (page) page->showStackPage(SocketStackPageType::bindDevice);
                                                      });
    const QVariant popped = co_await opening;
    if (!page) co_return;
    // An empty QVariant converts to false, so going back without binding opens nothing and just
    // refreshes the parts.
    if (popped.toBool()) {
      // A host was just bound: its unbind page follows, marked as such, and opens the guide.
      QCoro::Task<QVariant> next = openDetailSubPage(page, page->portraitUnbindPage(true), page->_options.isPortrait,
                                                     u"/hardwareUnBindDevice"_s, [page] {
                                                       if (!page) return;
                                                       page->_afterBind = true;
                                                       page->showStackPage(SocketStackPageType::unbindDevice);
                                                     });
      Q_UNUSED(next);
    }
    // Opening the next page is not awaited, so this runs while that page is on screen and brings
    // the main page's bind entry up to date beneath it.
    if (page) page->refreshParts();
  };
  QCoro::Task<> binding = run(self, page);
  Q_UNUSED(binding);
}

void SocketDetailWidget::_onTapCountDown() {
  const QPointer<SocketDetailWidget> self(this);
  // Read now and passed along by value: the dialog's answer comes later, and the operations need a
  // text for failure.
  const QString failure = getLocalizations(this).operateFail();
  // One entry does both jobs. An active countdown is cancelled without asking, and the dialog is
  // for starting one.
  if (SocketDetailBaseInfoWidget::isActiveCountdown(currentCntDown())) {
    QCoro::Task<> cancelling = cancelCntDownOptimistic(failure);
    Q_UNUSED(cancelling);
    return;
  }
  QCoro::Task<> asking = CountDownDialog::show(this, [self, failure](int hours, int minutes) {
    if (!self) return;
    // 1 hour 30 minutes gives 3600 + 1800 = 5400 seconds. The casts come first so that the product
    // is formed in 64 bits. Zero hours and zero minutes start nothing.
    const qint64 seconds = qint64(hours) * 3600 + qint64(minutes) * 60;
    if (seconds == 0) return;
    // Ends in the other state: off for a socket that is on now, on in every other case.
    const qint64 action = SocketDetailBaseInfoWidget::isSocketOn(self->_detail) ? 0 : 1;
    QCoro::Task<> adding = self->addCntDownOptimistic(action, seconds, failure);
    Q_UNUSED(adding);
  });
  Q_UNUSED(asking);
}

void SocketDetailWidget::_openTimingFullscreenOnParent(std::optional<TimingModel> edit) {
  // Must precede showStackPage, whose timingAdd builder copies this value into the editor. An
  // empty value opens the editor for a new timer.
  _editedTiming = std::move(edit);
  showStackPage(SocketStackPageType::timingAdd);
  // A stacked page is now shown, so an overlay that was still up for the entry read has to go.
  updateOverlay();
}

void SocketDetailWidget::_onTapTiming() {
  const QPointer<SocketDetailWidget> self(this);
  // Built for portrait alone. This list gets no shared controller, unlike the one in the landscape
  // tab, and it has its own navigation bar.
  QWidget* page = nullptr;
  if (_options.isPortrait) {
    TimeListWidget::Options options;
    options.onBack = portraitBackAction(this);
    options.isPortrait = true;
    options.hardware = _options.device;
    options.index = 0;
    options.showNav = true;
    page = new TimeListWidget(std::move(options));
  }
  QCoro::Task<QVariant> opening = openDetailSubPage(this, page, _options.isPortrait, u"/hardwareTimeList"_s, [self] {
    if (self) self->showStackPage(SocketStackPageType::timingList);
  });
  Q_UNUSED(opening);
}

void SocketDetailWidget::_onTapElectricLog() {
  // Tested again on tap, because the entry may have been built for a device that setDevice has
  // since replaced.
  if (!_options.device || !HardwareItemUtils::shouldShowSocketElectricEntry(*_options.device)) return;
  const bool h3 = WakeupDeviceItemExtension::isSmartPlugH3ProModel(*_options.device);
  const QPointer<SocketDetailWidget> self(this);
  QWidget* page = nullptr;
  if (_options.isPortrait) {
    page = h3 ? static_cast<QWidget*>(new ElectricLogWidget({.hardware = _options.device,
                                                             .onBack = portraitBackAction(this),
                                                             .useCache = false,
                                                             .showHeader = true,
                                                             .detail = _detail.data()}))
              : _electricStatisticsPage(true, true, portraitBackAction(this));
  }
  // Chosen by the same model test as the portrait page above, so both orientations lead to the
  // same kind of content.
  const SocketStackPageType type = h3 ? SocketStackPageType::electricLog : SocketStackPageType::electricQuantity;
  QCoro::Task<QVariant> opening = openDetailSubPage(
      this, page, _options.isPortrait, h3 ? u"/hardwareElectricLog"_s : u"/hardwareElectricStatistics"_s, [self, type] {
        if (self) self->showStackPage(type);
      });
  Q_UNUSED(opening);
}

// Serves three places: the landscape tab, without header and with an empty onBack; the stacked
// page; and the pushed portrait page. The orientation is a parameter because the stacked page asks
// for the landscape form whatever the options say.
QWidget* SocketDetailWidget::_electricStatisticsPage(bool showHeader, bool isPortrait, std::function<void()> onBack) {
  const QPointer<SocketDetailWidget> self(this);
  ElectricStatisticsWidget::Options options;
  options.onBack = std::move(onBack);
  options.hardware = _options.device;
  options.isPortrait = isPortrait;
  options.showHeader = showHeader;
  options.detail = _detail.data();
  // The statistics page does not open its sub-pages itself but reports them here, so that they
  // cover the whole detail page and not just the tab.
  options.onOpenFullscreenOnParent = [self](ElectricStatisticsSubPage subPage, std::optional<qint64> outletIndex) {
    if (self) self->_openElectricStatisticsSubpageOnParent(subPage, outletIndex);
  };
  return new ElectricStatisticsWidget(std::move(options));
}

void SocketDetailWidget::_openElectricStatisticsSubpageOnParent(ElectricStatisticsSubPage subPage,
                                                                std::optional<qint64> outletIndex) {
  // A socket has one outlet: the statistics page's outlet number selects nothing here.
  Q_UNUSED(outletIndex);
  // Without a default branch the compiler can warn when a new sub-page value is added and not
  // handled here.
  switch (subPage) {
    case ElectricStatisticsSubPage::electricDetail:
      showStackPage(SocketStackPageType::electricStatisticsChart);
      return;
    case ElectricStatisticsSubPage::electricLog:
      showStackPage(SocketStackPageType::electricLog);
      return;
    case ElectricStatisticsSubPage::pduVoltageLog:
      showStackPage(SocketStackPageType::pduVoltageLog);
      return;
    case ElectricStatisticsSubPage::alarmLog:
      showStackPage(SocketStackPageType::hardwareAlarmLog);
      return;
  }
}

void SocketDetailWidget::_openHardwareSetting(bool animateWhenExpanded) {
  const QPointer<SocketDetailWidget> self(this);
  // The animation flag reaches only the landscape action; the LED notice passes true and the
  // header button leaves it at its default. The route back and the model serve the page that
  // portrait pushes.
  openHardwareSettingPage(this, _options.device, _options.isPortrait, portraitBackAction(this),
                          [self, animateWhenExpanded] {
                            if (!self) return;
                            self->showStackPage(SocketStackPageType::setting, animateWhenExpanded);
                            self->updateOverlay();
                          },
                          _detail.data());
}

// ---- reads ----

QCoro::Task<> SocketDetailWidget::_prefetchStatusForSettingCache() {
  const QPointer<SocketDetailWidget> self(this);
  // An own reference: setDevice may replace _options.device during the wait, and the object being
  // read must stay alive until the read returns.
  std::shared_ptr<WakeupDeviceItem> device = _options.device;
  const std::optional<PlugStatus> status = co_await HardwareItemUtils::fetchPlugStatusAndApplyRuntimeCache(device);
  if (!self) co_return;
  // Without a status the model keeps what it showed before. The setter is outside code that could
  // lead to the page closing, so the guard is tested again before members are used.
  if (status && _detail) _detail->setSelectedHardwareOutletStatus(status);
  if (!self) co_return;
  // The order matters from here on. The read may have changed the online state, so the tab
  // controller is matched first, refreshParts then sees the new length in shapeKey, and the
  // overlay and the follow-up reads go by the settled state.
  setEntryLoading(false);
  _syncLandscapeTabController();
  refreshParts();
  updateOverlay();
  _loadOnlineDependentData();
}

QCoro::Task<> SocketDetailWidget::_refreshDetailWithEntryLoading() {
  const QPointer<SocketDetailWidget> self(this);
  // Set and shown before the wait, so the overlay is up while the read runs. The read takes it
  // down itself once its result is in.
  setEntryLoading(true);
  updateOverlay();
  co_await _prefetchStatusForSettingCache();
  if (!self) co_return;
  setEntryLoading(false);
  updateOverlay();
}

void SocketDetailWidget::_loadOnlineDependentData() {
  const QPointer<SocketDetailWidget> self(this);
  if (!isOnline()) {
    // Cleared on the next turn of the event loop, not inside the read that led here, so the
    // resulting model change and rebuild start from a clean call stack. The status is reset only
    // if there is one, which spares a needless refresh.
    QTimer::singleShot(0, this, [self] {
      if (!self) return;
      if (self->_detail) self->_detail->setSelectedHardwareCntDown(std::nullopt);
      if (self->_deviceStatus) {
        self->_deviceStatus.reset();
        self->refreshParts();
      }
    });
    return;
  }
  // The two reads run side by side and neither waits for the other. The countdown reaches the page
  // through the model, the carrier status through _deviceStatus.
  QCoro::Task<> countdown = _pullPlugCntDownIntoVm();
  Q_UNUSED(countdown);
  QCoro::Task<> status = _pullH6PlugDeviceStatusIfNeeded();
  Q_UNUSED(status);
  // No upgrade is offered while a sub-page is open, as the upgrade page goes on the same stack and
  // would push aside what the user is doing.
  if (!shownStackPage()) {
    const QPointer<SocketDetailWidget> self(this);
    QCoro::Task<> offering = maybeOfferFirmwareUpgradeAtEntry(
        {.closeStackedFirmware =
             [self] {
               if (self) self->hideStackPage();
             },
         .device = _options.device,
         .isPortrait = _options.isPortrait,
         .detailBack = _options.onBack,
         .openStackedFirmware =
             [self] {
               if (self) self->showStackPage(SocketStackPageType::firmwareUpgrade);
             }});
    Q_UNUSED(offering);
  }
}

QCoro::Task<> SocketDetailWidget::_pullPlugCntDownIntoVm() {
  const QPointer<SocketDetailWidget> self(this);
  QString sn = _options.device ? _options.device->sn : QString();
  // Without a serial number there is nothing to ask for, and the model keeps its record.
  if (sn.isEmpty()) co_return;
  std::optional<PlugCntDown> record;
  try {
    record = co_await fetchLatestCntDown();
  } catch (const std::exception&) {
    // A failed read keeps the countdown last known. A read that succeeds with no record is
    // different: it passes the empty record on and clears the countdown.
    co_return;
  }
  if (!self || !_detail) co_return;
  _detail->setSelectedHardwareCntDown(record);
}

QCoro::Task<> SocketDetailWidget::_pullH6PlugDeviceStatusIfNeeded() {
  const QPointer<SocketDetailWidget> self(this);
  QString sn = _options.device ? _options.device->sn : QString();
  // Other models, and a device without a serial number, have no such status. One left from earlier
  // is dropped, and the refresh takes the carrier line away with it.
  if (!_options.device || !WakeupDeviceItemExtension::isH6Model(*_options.device) || sn.isEmpty()) {
    if (_deviceStatus) {
      _deviceStatus.reset();
      refreshParts();
    }
    co_return;
  }
  std::optional<PlugDeviceStatusInfo> info;
  try {
    info = co_await ExtensionDetailAboutOnWakeupDeviceItem::getPlugDeviceStatus(sn);
  } catch (const std::exception&) {
    // A failure leaves the status already on screen; only an answer replaces it, even an empty
    // one.
    co_return;
  }
  if (!self) co_return;
  _deviceStatus = info;
  // The carrier is part of shapeKey, so its first arrival or a change of carrier rebuilds the
  // content.
  refreshParts();
}

void SocketDetailWidget::setDevice(std::shared_ptr<WakeupDeviceItem> device) {
  // Judged by deviceId, not by object: a fresh object for the same socket is taken over without a
  // new read. If either side is missing, the device counts as another one.
  const bool other = !_options.device || !device || device->deviceId != _options.device->deviceId;
  _options.device = std::move(device);
  if (other) {
    // With no sub-page open the switch is like a first entry: the loading state starts over and
    // the upgrade may be offered again.
    if (!shownStackPage()) {
      initEntryLoading(_options.device);
      resetFirmwareUpgradeEntryState();
    } else {
      setEntryLoading(false);
      // The open sub-page stays open, now for the chosen socket: what it held of the first one
      // (the timer in the editor, the upgrade found for it, its just-bound guide) goes with it.
      _editedTiming.reset();
      _afterBind = false;
      clearEntryFirmwareUpgradeInfo();
      rebuildShownStackPage();
    }
    // The carrier belonged to the former socket. It is dropped before the rebuild below, so the
    // new one never shows it while its own read is under way.
    _deviceStatus.reset();
    QCoro::Task<> reading = _prefetchStatusForSettingCache();
    Q_UNUSED(reading);
  }
  // Matched before the rebuild, since the new device may have another number of tabs or be
  // offline.
  _syncLandscapeTabController();
  // Rebuilt without asking shapeKey: the key does not hold the name, so the same socket with a new
  // name would otherwise keep its old title. It also hands the new device object to the base info
  // widget.
  rebuildMain();
  updateOverlay();
}
