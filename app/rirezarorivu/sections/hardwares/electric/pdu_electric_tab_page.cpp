/*
 * Builds one tab of a PDU's electricity page from two sources that arrive independently. The live
 * numbers come from the view model: its change signal makes the overview card read them again and
 * replace its rows. Today's record comes from a coroutine that the tab's constructor starts once
 * its widgets exist; the result is kept whole in the tab, and the part for the tab's index is
 * handed to the card. Index 0 stands for the whole device throughout, and 1 upwards for its
 * outlets.
 */
#include "pdu_electric_tab_page.h"

#include <QtCore/QDate>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "data_overview_widget.h"
#include "electric_cards.h"
#include "electric_chart_widgets.h"
#include "hardware_detail_view_model.h"
#include "hardware_ops.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "pdu_voltage_log_widgets.h"
#include "pexa_theme_extension.h"
#include "provider_scope.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Divides by 1000, rounding halves up for values from zero: 1499 gives 1 and 1500 gives 2. A
// missing value becomes 0, so the result always holds a number.
std::optional<qint64> thousandths(const std::optional<qint64>& value) {
  return (value.value_or(0) + 500) / 1000;
}

}  // namespace

// Fields stay empty when there is no view model or it has no data yet; the card then prints them
// as 0. The outlet's power is taken as it comes, without the division by 1000.
PduRealtimeValues PduRealtimeValues::from(const HardwareDetailViewModel* detail, qint64 index) {
  PduRealtimeValues values;
  if (!detail) return values;
  if (const auto& info = detail->selectedHardwareElectricInfo()) {
    values.power = thousandths(info->power);
    values.current = thousandths(info->curr);
    values.voltage = thousandths(info->vol);
  }
  // Tabs count outlets from 1 but getOutlet counts from 0, so tab 3 reads outlet 2. Index 0 must
  // not get here, as it would ask for -1.
  if (index >= 1) {
    if (const auto& status = detail->selectedHardwareOutletStatus()) {
      if (const PlugSocketStatus* outlet = status->getOutlet(index - 1)) values.outletPower = outlet->power;
    }
  }
  return values;
}

PduOverviewCard::PduOverviewCard(qint64 index, std::optional<SmartPlugElectricInfo> todayElectric,
                                 HardwareDetailViewModel* detail, QWidget* parent)
    : QWidget(parent), _index(index), _today(std::move(todayElectric)), _detail(detail) {
  setObjectName(u"pduOverview"_s);
  auto* card = new electric_cards::FilledBox(electric_cards::FilledBox::Fill::card, 8, this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(card);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(12, 12, 12, 12);
  column->setSpacing(0);
  const AppLocalizations& texts = getLocalizations(this);
  vn::kit::KitText::Options label;
  label.text = texts.todayPowerConsumption();
  label.style = {.size = 14, .weight = QFont::Normal, .height = 1.5714285714285714};
  label.colorRole = &PexaThemeExtension::text2;
  auto* title = new vn::kit::KitText(label, card);
  title->setAccessibleName(label.text);
  column->addWidget(title);
  column->addSpacing(10);
  vn::kit::KitText::Options value;
  value.text = u"0.0"_s;
  value.style = {.size = 44, .weight = QFont::Bold, .height = 1.0};
  value.colorRole = &PexaThemeExtension::text1;
  _consumption = new vn::kit::KitText(value, card);
  column->addWidget(_consumption);
  column->addSpacing(26);
  _rows = new QWidget(card);
  // _rebuild reaches this layout through _rows, so it has to exist before the first call at the
  // end of the constructor.
  new QVBoxLayout(_rows);
  _rows->layout()->setContentsMargins(0, 0, 0, 0);
  column->addWidget(_rows);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  // With this card as the receiver, the connection ends when either object is destroyed.
  if (_detail) connect(_detail, &HardwareDetailViewModel::changed, this, &PduOverviewCard::_rebuild);
  _rebuild();
}

void PduOverviewCard::setTodayElectric(std::optional<SmartPlugElectricInfo> today) {
  _today = std::move(today);
  _rebuild();
}

QList<std::pair<QString, QString>> PduOverviewCard::rows() const { return _shownRows; }

QString PduOverviewCard::consumption() const { return DataOverviewWidget::consumptionText(_today); }

void PduOverviewCard::_rebuild() {
  const AppLocalizations& texts = getLocalizations(this);
  const PduRealtimeValues live = PduRealtimeValues::from(_detail, _index);
  const auto number = [](const std::optional<qint64>& value) { return QString::number(value.value_or(0)); };
  // Switching on and switching off both count: 3 and 2 give 5. A missing half counts as 0.
  const qint64 switches = _today ? _today->powerontimes.value_or(0) + _today->powerofftimes.value_or(0) : 0;
  // Only the power row depends on the tab. Current and voltage are the whole device's on an outlet
  // tab too.
  _shownRows = {{texts.currentPower(), number(_index >= 1 ? live.outletPower : live.power)},
                {texts.currentCurrent(), number(live.current)},
                {texts.currentVoltage(), number(live.voltage)},
                {texts.todayAlarmCount(), number(_today ? _today->alarmTotal : std::nullopt)},
                {texts.todaySwitchCount(), QString::number(switches)}};
  _consumption->setText(consumption());
  _consumption->setAccessibleName(consumption());
  QLayoutItem* item = nullptr;
  // A layout item does not own its widget, so both are deleted here. takeAt returns null once the
  // layout is empty, which ends the loop.
  while ((item = _rows->layout()->takeAt(0))) {
    delete item->widget();
    delete item;
  }
  QList<QWidget*> rows;
  for (const auto& [label, value] : _shownRows) {
    auto* row = new ElectricOverviewStatRow(label, value);
    row->setAccessibleName(label + u" "_s + value);
    rows << row;
  }
  _rows->layout()->addWidget(new ElectricOverviewStatsCard(rows, QMargins()));
}

PduElectricTabPage::PduElectricTabPage(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"pduElectricTab"_s);
  // This may still leave the pointer null; the card then skips the connection and shows zeros for
  // the live values.
  if (!_options.detail) _options.detail = ProviderScope::maybeRead<HardwareDetailViewModel>();
  if (!_options.loadTodayAll) {
    _options.loadTodayAll = [](QString date, QString sn) {
      return ExtensionDetailPlugOpsOnWakeupDeviceItem::getSmartPlugElectric(std::move(date), std::move(sn), u"1"_s);
    };
  }
  const AppLocalizations& texts = getLocalizations(this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  auto* body = new QWidget;
  body->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(16);
  // Nothing is loaded yet, so the card starts without a record and gets one from
  // _loadTodayElectricAll.
  _overview = new PduOverviewCard(_options.index, _todayForOutlet(_options.index), _options.detail, body);
  column->addWidget(_overview);
  // The callbacks and the coroutine hold this guarded pointer, which turns null when the tab is
  // destroyed.
  const QPointer<PduElectricTabPage> self(this);
  if (_options.index == 0 && _options.onVoltageLogTap) {
    auto* card = new ElectricSectionCard(
        texts.hwVoltageLog(), [self] { if (self && self->_options.onVoltageLogTap) self->_options.onVoltageLogTap(); },
        new PduVoltageLogThumbnailWidget(_options.hardware, 0), body);
    card->header()->setAccessibleName(texts.hwVoltageLog());
    _voltageCard = card;
    column->addWidget(card);
  }
  auto* detail = new ElectricSectionCard(
      texts.electricDetail(), [self] { if (self && self->_options.onDetailTap) self->_options.onDetailTap(); },
      new ElectricChartWeekWidget(_options.hardware, int(_options.index)), body);
  detail->header()->setAccessibleName(texts.electricDetail());
  _detailCard = detail;
  column->addWidget(detail);
  column->addStretch(1);
  // The scroll area takes ownership of body, which was created without a parent. Its layout must
  // be set before this call.
  scroll->setWidget(body);
  outer->addWidget(scroll);
  // Must stay last: the task starts running at once, and a loader that finishes without suspending
  // reaches _overview inside this call.
  _loadTodayElectricAll(self);
}

// Empty means nothing has been loaded. Once a record is there, an outlet without an entry gets a
// blank record instead: with entries for 1 and 2, index 3 yields one with no numbers.
std::optional<SmartPlugElectricInfo> PduElectricTabPage::_todayForOutlet(qint64 index) const {
  if (!_today) return std::nullopt;
  if (index == 0) return _today;
  if (_today->sub) {
    for (const SmartPlugElectricInfo& outlet : *_today->sub) {
      if (outlet.index == index) return outlet;
    }
  }
  return SmartPlugElectricInfo{};
}

// Static, with the pointer passed by value, so the coroutine's frame never relies on the tab being
// alive. The tab is certain to exist only up to the co_await.
QCoro::Task<> PduElectricTabPage::_loadTodayElectricAll(QPointer<PduElectricTabPage> self) {
  const QString sn = self->_options.hardware ? self->_options.hardware->sn : QString();
  if (sn.isEmpty()) co_return;
  const QString date = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
  // Copied into the frame so that the function and its captures outlive the tab while the load is
  // pending.
  const auto load = self->_options.loadTodayAll;
  std::optional<SmartPlugElectricInfo> today;
  try {
    QCoro::Task<SmartPlugElectricInfo> loading = load(date, sn);
    today = co_await std::move(loading);
  } catch (...) {
    co_return;  // the tab keeps what it had
  }
  // The tab may have been closed during the wait, so this check must come before any further use
  // of self.
  if (!self) co_return;
  // Stored first, because _todayForOutlet on the next line reads it.
  self->_today = today;
  self->_overview->setTodayElectric(self->_todayForOutlet(self->_options.index));
}
