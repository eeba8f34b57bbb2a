/*
 * Builds the electricity page in one of two forms, chosen once in the constructor: tabs for a PDU,
 * or a scrolling column of cards for other devices. In the column form two coroutines then fill in
 * the logs: one replaces the switch-log card, the other loads the function list, which decides
 * whether an alarm card exists, and then its first entry. Taps on either form pass through
 * _tapSafely to _openPortraitRouteOrParent, which opens the page itself in portrait and calls the
 * parent's callback in landscape.
 */
#include "electric_statistics_widget.h"

#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>

#include <algorithm>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "detail_bars.h"
#include "detail_frame_widgets.h"
#include "detail_stack_page_mixin.h"
#include "electric_cards.h"
#include "electric_chart_widgets.h"
#include "electric_log_item_widget.h"
#include "electric_log_widget.h"
#include "hardware_alarm_log_page.h"
#include "hardware_detail_view_model.h"
#include "hardware_ops.h"
#include "hardware_setting_loaders.h"
#include "l10n.h"
#include "log_lines.h"
#include "log_preview_section_card.h"
#include "pdu_electric_tab_page.h"
#include "pdu_landscape_segmented_tab_bar.h"
#include "pdu_voltage_log_widgets.h"
#include "provider_scope.h"
#include "vn_logger.h"
#include "wakeup_device_item.h"
#include "wakeup_device_item_extension.h"

using namespace Qt::Literals::StringLiterals;

const QString& ElectricStatisticsWidget::missingParentMessage() {
  static const QString message =
      u"ElectricStatisticsWidget：横屏时必须提供 onOpenFullscreenOnParent，由父级 PexaMultiStackPage 打开子页。"_s;
  return message;
}

// Missing loaders are filled in before any widget is built, so later code calls them without a
// check. The view model may still be none after the lookup. loadPduTodayAll gets no default here
// and goes to the PDU tabs as given.
ElectricStatisticsWidget::ElectricStatisticsWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"electricStatistics"_s);
  if (!_options.detail) _options.detail = ProviderScope::maybeRead<HardwareDetailViewModel>();
  if (!_options.loadFuncList) _options.loadFuncList = [](QString sn) { return HardwareSettingLoaders::loadFuncList(std::move(sn)); };
  if (!_options.loadAlarmPreview) {
    _options.loadAlarmPreview = [](QString sn) {
      return ExtensionDetailPlugOpsOnWakeupDeviceItem::getPlugAlarmLogs(std::move(sn), 0, 1, 1);
    };
  }
  const AppLocalizations& texts = getLocalizations(this);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  if (_options.showHeader) {
    DetailNavWidget::Options nav;
    nav.title = texts.electricQuantity();
    nav.onBack = _options.onBack;
    outer->addWidget(new DetailNavWidget(std::move(nav), this));
  }
  if (_options.hardware && WakeupDeviceItemExtension::isPduModel(*_options.hardware)) {
    outer->addWidget(_pduMainWidget(), 1);
    // For a PDU the overview, the cards and _column stay null and no log fetch starts. The card
    // methods rely on those members, so they must not be called in this form.
    return;
  }
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(u"electricStatisticsScroll"_s);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  auto* body = new QWidget;
  body->setAutoFillBackground(false);
  _column = new QVBoxLayout(body);
  _column->setContentsMargins(16, 0, 16, 16);
  _column->setSpacing(12);

  // The tap callbacks capture this guarded pointer, so a tap that arrives after the page is gone
  // does nothing.
  const QPointer<ElectricStatisticsWidget> self(this);
  _overview = new DataOverviewWidget(_options.hardware, _options.detail, _options.overviewServices, body);
  _column->addWidget(_overview);
  _detailCard = new ElectricSectionCard(
      texts.electricDetail(), [self] { if (self) self->_tapSafely(ElectricStatisticsSubPage::electricDetail, std::nullopt); },
      new ElectricChartWeekWidget(_options.hardware, std::nullopt), body);
  _detailCard->setObjectName(u"electricDetailCard"_s);
  _detailCard->setAccessibleName(texts.electricDetail());
  // The header paints its title; the name lets a reader (and a test) find it.
  _detailCard->header()->setAccessibleName(texts.electricDetail());
  _column->addWidget(_detailCard);
  // This card must be in the column before the function list arrives, because the alarm card takes
  // both its parent and its position from it.
  _updateSwitchLogCard();
  // Takes up the spare height so that the cards stay at the top. Cards that come later are swapped
  // or inserted by position, never appended, which keeps this stretch last.
  _column->addStretch(1);
  scroll->setWidget(body);
  outer->addWidget(scroll, 1);

  // Started last, because a QCoro task runs inside the call until it first has to wait. A loader
  // that answers at once would update the cards from within the constructor, so they must be
  // complete by now.
  _getElectricLogList(self);
  _loadFuncListAndAlarmPreview(self);
}

// Makes a new card each time instead of changing the old one. Until an entry is loaded, or without
// a device, the card has only its header and no content.
void ElectricStatisticsWidget::_updateSwitchLogCard() {
  const AppLocalizations& texts = getLocalizations(this);
  const QPointer<ElectricStatisticsWidget> self(this);
  QWidget* content = nullptr;
  if (_previewSwitchLog && _options.hardware) {
    content = new ElectricLogItemWidget({QDateTime::fromSecsSinceEpoch(_previewSwitchLog->createTime),
                                         _options.hardware->name,
                                         formatHardwareSwitchLogLineOrEmpty(*_options.hardware, _previewSwitchLog),
                                         _previewSwitchLog->status == 1, true, true, false});
  }
  QWidget* parent = _overview->parentWidget();
  auto* card = new LogPreviewSectionCard(
      texts.electricLog(), [self] { if (self) self->_tapSafely(ElectricStatisticsSubPage::electricLog, std::nullopt); },
      content, parent);
  card->setObjectName(u"electricLogCard"_s);
  if (_switchLogCard) {
    _column->replaceWidget(_switchLogCard, card);
    // Deleted at once, not through the event loop, so this method must not be called from inside
    // the old card's own tap callback.
    delete _switchLogCard;
  } else {
    _column->addWidget(card);
  }
  _switchLogCard = card;
}

// The page must be alive at the call, since self is read without a check before the first wait.
// After the wait it has to be checked again.
QCoro::Task<> ElectricStatisticsWidget::_getElectricLogList(QPointer<ElectricStatisticsWidget> self) {
  const QPointer<HardwareDetailViewModel> detail = self->_options.detail;
  const QString sn = self->_options.hardware ? self->_options.hardware->sn : QString();
  if (!detail) co_return;
  std::optional<HardwareLog> first;
  try {
    QCoro::Task<HardwareLogsPageResult> fetching = detail->getHardwareLogs(1, sn, true);
    const HardwareLogsPageResult page = co_await std::move(fetching);
    // An empty page is a valid answer and clears the entry shown, whereas a failed load leaves the
    // earlier one in place.
    if (!page.logs.isEmpty()) first = page.logs.first();
  } catch (...) {
    co_return;  // the card stays as it was
  }
  if (!self) co_return;
  self->_previewSwitchLog = first;
  self->_updateSwitchLogCard();
}

QCoro::Task<> ElectricStatisticsWidget::_getAlarmLogPreview(QPointer<ElectricStatisticsWidget> self) {
  if (!self->_options.hardware || self->_options.hardware->sn.isEmpty()) co_return;
  const auto load = self->_options.loadAlarmPreview;
  const QString sn = self->_options.hardware->sn;
  std::optional<PlugAlarmLog> first;
  try {
    QCoro::Task<PlugAlarmLogsPageResult> fetching = load(sn);
    const PlugAlarmLogsPageResult page = co_await std::move(fetching);
    if (!page.items.isEmpty()) first = page.items.first();
  } catch (...) {
    // A failure here leaves the alarm card, made when the function list came in, without an entry.
    co_return;
  }
  if (!self) co_return;
  self->_previewAlarmLog = first;
  // _updateAlarmCard returns early when a card exists, so the old one has to go first or the
  // loaded entry would never show.
  delete self->_alarmCard;
  self->_alarmCard = nullptr;
  self->_updateAlarmCard();
}

ElectricStatisticsWidget::~ElectricStatisticsWidget() = default;

// A tab for the whole device and one per outlet; each tab's page is built when first shown.
QWidget* ElectricStatisticsWidget::_pduMainWidget() {
  const AppLocalizations& texts = getLocalizations(this);
  auto* box = new QWidget(this);
  box->setObjectName(u"pduElectricTabs"_s);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // One tab for the whole device plus one per outlet, with the outlet count held to 0 to 64. For
  // example, 8 outlets give 9 tabs, the total and S1 to S8; a negative count gives the total
  // alone, and 100 gives 65 tabs.
  const int count = int(std::clamp<qint64>(_options.hardware->outletCount, 0, 64)) + 1;
  QStringList labels{texts.hwTotalElectric()};
  for (int i = 1; i < count; ++i) labels << u"S"_s + QString::number(i);
  _pduTabs = new DetailTabController(count, box);
  if (_options.isPortrait) {
    _pduTabBar = new DetailUnderlineTabBar(DetailUnderlineTabBarLayout::inset, _pduTabs, labels, box);
  } else {
    _pduTabBar = new PduLandscapeSegmentedTabBar(_pduTabs, labels, box);
  }
  column->addWidget(_pduTabBar);
  auto* views = new QStackedWidget(box);
  // Empty holders keep the stack's indexes equal to the tab indexes from the start. A holder
  // without a layout is one whose page has not been built.
  for (int i = 0; i < count; ++i) views->addWidget(new QWidget(views));
  column->addWidget(views, 1);
  const QPointer<ElectricStatisticsWidget> self(this);
  const auto show = [self, views](int index) {
    if (!self || index < 0 || index >= views->count()) return;
    QWidget* holder = views->widget(index);
    if (!holder->layout()) {
      auto* holderLayout = new QVBoxLayout(holder);
      holderLayout->setContentsMargins(0, 0, 0, 0);
      PduElectricTabPage::Options options;
      options.hardware = self->_options.hardware;
      options.index = index;
      options.detail = self->_options.detail;
      options.loadTodayAll = self->_options.loadPduTodayAll;
      // The total tab passes 0 and an outlet tab its own number, unlike the chart card of a
      // socket, which passes none.
      options.onDetailTap = [self, index] { if (self) self->_tapSafely(ElectricStatisticsSubPage::electricDetail, index); };
      // Only the total tab gets a way to the voltage log.
      if (index == 0) {
        options.onVoltageLogTap = [self] { if (self) self->_tapSafely(ElectricStatisticsSubPage::pduVoltageLog, std::nullopt); };
      }
      holderLayout->addWidget(new PduElectricTabPage(std::move(options)));
    }
    views->setCurrentIndex(index);
  };
  // With box as the context the connection ends when box is destroyed, so the plain views pointer
  // in the lambda is not used after that.
  connect(_pduTabs, &DetailTabController::indexChanged, box, show);
  // The first tab is built by a direct call, without waiting for a change of index.
  show(0);
  return box;
}

// Gives null for a device without tabs, for an index outside the stack, and for a tab that has not
// been shown yet.
PduElectricTabPage* ElectricStatisticsWidget::pduTab(int index) const {
  if (!_pduTabs) return nullptr;
  auto* views = findChild<QStackedWidget*>();
  return views && views->widget(index) ? views->widget(index)->findChild<PduElectricTabPage*>() : nullptr;
}

// One of the three thresholds is enough. The answer is false while the function list is still
// loading and after it failed to load.
bool ElectricStatisticsWidget::_showAlarmLogEntry() const {
  return _funcList && (_funcList->powerThreshold || _funcList->currentThreshold || _funcList->volThreshold);
}

// Brings the card in line with the function list: without a threshold both the card and its entry
// are dropped, otherwise a missing card is made. An existing card is kept as it is, even if the
// entry has changed.
void ElectricStatisticsWidget::_updateAlarmCard() {
  if (!_showAlarmLogEntry()) {
    _previewAlarmLog.reset();
    delete _alarmCard;
    _alarmCard = nullptr;
    return;
  }
  if (_alarmCard) return;
  const AppLocalizations& texts = getLocalizations(this);
  const QPointer<ElectricStatisticsWidget> self(this);
  QWidget* content = nullptr;
  if (_previewAlarmLog) {
    content = new ElectricLogItemWidget({QDateTime::fromSecsSinceEpoch(_previewAlarmLog->createTime),
                                         _options.hardware ? _options.hardware->name : QString(),
                                         formatPlugAlarmLogLineOrEmpty(_options.hardware.get(), _previewAlarmLog),
                                         _previewAlarmLog->triggerType != 2, true, true, true});
  }
  _alarmCard = new LogPreviewSectionCard(
      texts.hardwareAlarmLog(), [self] { if (self) self->_tapSafely(ElectricStatisticsSubPage::alarmLog, 0); }, content,
      _switchLogCard->parentWidget());
  _alarmCard->setObjectName(u"alarmLogCard"_s);
  // Goes directly below the switch-log card. With the overview at 0, the chart card at 1 and the
  // switch log at 2, it lands at 3 and moves the stretch to 4.
  _column->insertWidget(_column->indexOf(_switchLogCard) + 1, _alarmCard);
}

QCoro::Task<> ElectricStatisticsWidget::_loadFuncListAndAlarmPreview(QPointer<ElectricStatisticsWidget> self) {
  if (!self || !self->_options.hardware || self->_options.hardware->sn.isEmpty()) co_return;
  const QString sn = self->_options.hardware->sn;
  const auto load = self->_options.loadFuncList;
  std::optional<FuncListInfo> list;
  try {
    list = co_await load(sn);
  } catch (...) {
    list.reset();
  }
  if (!self) co_return;
  self->_funcList = std::move(list);
  // The card appears as soon as the list allows it, without an entry; the preview fetched next
  // replaces it with a filled one.
  self->_updateAlarmCard();
  if (self->_showAlarmLogEntry()) co_await _getAlarmLogPreview(self);
}

void ElectricStatisticsWidget::_openPortraitRouteOrParent(ElectricStatisticsSubPage subPage,
                                                          std::optional<qint64> outletIndex) {
  if (_options.isPortrait) {
    QString routeName;
    // Passed to _portraitSubPage through this member, so it must be set before that call. It is
    // overwritten at each opening, so an outlet chosen earlier does not carry over to a chart
    // opened without one.
    _pendingOutletIndex = outletIndex ? std::optional<int>(int(*outletIndex)) : std::nullopt;
    if (QWidget* page = _portraitSubPage(subPage, &routeName)) {
      // The task is dropped, and the opening goes on without this method waiting for the page to
      // close.
      QCoro::Task<QVariant> opening = DetailSubPageOpenMixin::openDetailSubPage(this, page, true, routeName, {});
      Q_UNUSED(opening);
      return;
    }
    return;
  }
  if (!_options.onOpenFullscreenOnParent) throw std::logic_error(missingParentMessage().toStdString());
  _options.onOpenFullscreenOnParent(subPage, outletIndex);
}

// Writes the route name through the pointer, which must not be null, and returns a new page
// without a parent for the caller to pass on. All the pages share one back action.
QWidget* ElectricStatisticsWidget::_portraitSubPage(ElectricStatisticsSubPage subPage, QString* routeName) {
  const std::function<void()> back = PortraitRoutePopMixin::portraitBackAction(this);
  switch (subPage) {
    case ElectricStatisticsSubPage::electricLog:
      *routeName = u"/hardwareElectricLog"_s;
      return new ElectricLogWidget(
          {.hardware = _options.hardware, .onBack = back, .useCache = true, .showHeader = true, .detail = _options.detail});
    case ElectricStatisticsSubPage::alarmLog: {
      *routeName = u"/hardwareAlarmLog"_s;
      HardwareAlarmLogPage::Options options;
      options.sn = _options.hardware ? _options.hardware->sn : QString();
      options.index = 0;
      options.onBack = back;
      return new HardwareAlarmLogPage(std::move(options));
    }
    case ElectricStatisticsSubPage::electricDetail: {
      *routeName = u"/hardwareElectricChart"_s;
      return new ElectricStatisticsChartWidget(back, _options.hardware, _pendingOutletIndex);
    }
    case ElectricStatisticsSubPage::pduVoltageLog:
      *routeName = u"/hardwareElectricStatistics_pduVoltageLog"_s;
      return new PduVoltageLogWidget(_options.hardware, back);
  }
  return nullptr;
}

// Unlike a tap on a card, this and the two header methods below let the std::logic_error for a
// missing parent callback reach their caller.
void ElectricStatisticsWidget::_openElectricDetail(std::optional<qint64> outletIndex) {
  _openPortraitRouteOrParent(ElectricStatisticsSubPage::electricDetail, outletIndex);
}

void ElectricStatisticsWidget::_onElectricLogHeaderTap() {
  _openPortraitRouteOrParent(ElectricStatisticsSubPage::electricLog, std::nullopt);
}

void ElectricStatisticsWidget::_onAlarmLogHeaderTap() { _openPortraitRouteOrParent(ElectricStatisticsSubPage::alarmLog, 0); }

// Catches std::logic_error and the types derived from it; an exception of another type still
// passes through.
void ElectricStatisticsWidget::_tapSafely(ElectricStatisticsSubPage subPage, std::optional<qint64> outletIndex) {
  // A tap comes from the event loop, where an exception must not travel: the fault is logged.
  try {
    _openPortraitRouteOrParent(subPage, outletIndex);
  } catch (const std::logic_error& error) {
    VnLogger::error(QString::fromStdString(error.what()));
  }
}
