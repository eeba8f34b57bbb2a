/*
 * Shows today's consumption above a card of live readings for one device. A fetch never touches
 * the widgets directly: it stores its record on the detail view model, then _rebuild reads both
 * records back, sets the large figure and replaces the whole card of rows. Without a view model a
 * fetched record is therefore dropped and the zero values stay. The fetches are static coroutines
 * holding a QPointer, because the widget may be destroyed while they wait.
 */
#include "data_overview_widget.h"

#include <QtCore/QDate>
#include <QtCore/QLocale>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "electric_cards.h"
#include "hardware_detail_view_model.h"
#include "hardware_item_utils.h"
#include "hardware_ops.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "wakeup_device_item.h"
#include "wakeup_device_item_extension.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Milli-units to whole units, rounded half up as the device's own app does.
qint64 roundedThousandths(qint64 value) { return (value + 500) / 1000; }

// The role is a pointer to a theme member, so callers choose a place in the theme, not a fixed
// colour. The text stays on one line and never wraps.
vn::kit::KitText* overviewText(const QString& value, double size, QFont::Weight weight, double height,
                               PexaThemeExtension::Role role, QWidget* parent) {
  vn::kit::KitText::Options options;
  options.text = value;
  options.style = {.size = size, .weight = weight, .height = height};
  options.alignment = Qt::AlignLeft | Qt::AlignVCenter;
  options.maxLines = 1;
  options.wrap = false;
  options.colorRole = role;
  return new vn::kit::KitText(options, parent);
}

}  // namespace

// Supplies the constructor's default argument. A caller may pass other functions instead; an empty
// one switches its fetch off, since each coroutine checks for that before it starts.
DataOverviewWidget::Services DataOverviewWidget::defaultServices() {
  return {[](QString sn) { return ExtensionDetailPlugOpsOnWakeupDeviceItem::getPlugElectric(std::move(sn)); },
          [](QString date, QString sn) { return ExtensionDetailPlugOpsOnWakeupDeviceItem::getSmartPlugElectric(std::move(date), std::move(sn)); }};
}

// The order matters: _rebuild writes to _consumption and adds to _column, so both must exist
// before it runs. It also runs before the fetches, so the page has a full set of rows while the
// first answers are on their way.
DataOverviewWidget::DataOverviewWidget(std::shared_ptr<WakeupDeviceItem> hardware, HardwareDetailViewModel* detail,
                                       Services services, QWidget* parent)
    : QWidget(parent), _hardware(std::move(hardware)), _detail(detail), _services(std::move(services)) {
  setObjectName(u"dataOverview"_s);
  auto* card = new electric_cards::FilledBox(electric_cards::FilledBox::Fill::card, 8, this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(card);
  _column = new QVBoxLayout(card);
  _column->setContentsMargins(8, 12, 8, 12);
  _column->setSpacing(0);
  _column->addSpacing(12);
  const AppLocalizations& texts = getLocalizations(this);
  auto* label = overviewText(texts.todayPowerConsumption(), 14, QFont::Normal, 1.5714285714285714,
                             &PexaThemeExtension::text2, card);
  label->setAccessibleName(texts.todayPowerConsumption());
  _column->addWidget(label);
  _column->addSpacing(10);
  _consumption = overviewText(u"0.0"_s, 44, QFont::Bold, 1.0, &PexaThemeExtension::text1, card);
  _consumption->setObjectName(u"todayConsumption"_s);
  _column->addWidget(_consumption);
  // Maximum makes the size hint the upper limit of the height, so spare room in the page does not
  // stretch the overview.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

  _rebuild();
  _getData();
  _startRefreshTimer();
}

DataOverviewWidget::~DataOverviewWidget() { _stopRefreshTimer(); }

void DataOverviewWidget::setHardware(std::shared_ptr<WakeupDeviceItem> hardware) {
  // This has to be worked out before the move below overwrites the old pointer. A null on either
  // side counts as another device. With the same device id the rows are redrawn from the new
  // record, and the running timer is left alone.
  const bool other = !_hardware || !hardware || _hardware->deviceId != hardware->deviceId;
  _hardware = std::move(hardware);
  _rebuild();
  if (!other) return;
  _stopRefreshTimer();
  _getData();
  _startRefreshTimer();
}

// The shortest digits that read back as the same double are used, so 1.23 stays "1.23". A whole
// number comes out without a point and gets one: 2 gives "2", then "2.0".
QString DataOverviewWidget::consumptionText(const std::optional<SmartPlugElectricInfo>& today) {
  const double kwh = today ? today->powerConsumeInkWh() : 0;
  QString text = QString::number(kwh, 'g', QLocale::FloatingPointShortest);
  // Text in exponent form is left as it is, since ".0" after an exponent would not be a number.
  if (!text.contains(u'.') && !text.contains(u'e')) text += u".0"_s;
  return text;
}

// The device decides which rows appear and the records only fill in values: a missing record or
// field counts as 0. The list thus keeps its length and order for a device, whether or not a fetch
// has succeeded.
QList<DataOverviewWidget::Row> DataOverviewWidget::rowsFor(const WakeupDeviceItem& device,
                                                           const std::optional<PlugElectricInfo>& electric,
                                                           const std::optional<SmartPlugElectricInfo>& today,
                                                           const AppLocalizations& texts) {
  const qint64 curr = electric ? electric->curr.value_or(0) : 0;
  const qint64 power = electric ? electric->power.value_or(0) : 0;
  const qint64 vol = electric ? electric->vol.value_or(0) : 0;
  QList<Row> rows;
  // Only a power strip has its current divided by 1000. A raw 1500 shows as 2 there, as (1500 +
  // 500) / 1000, and as 1500 on other devices.
  rows.append({texts.currentCurrent(),
               QString::number(WakeupDeviceItemExtension::isPowerboard(device) ? roundedThousandths(curr) : curr)});
  rows.append({texts.currentPower(), QString::number(roundedThousandths(power))});
  if (HardwareItemUtils::isSupportCurrentVoltageByModel(device)) {
    rows.append({texts.currentVoltage(), QString::number(roundedThousandths(vol))});
  }
  if (HardwareItemUtils::isSupportTodayAlarmCount(device)) {
    rows.append({texts.todayAlarmCount(), QString::number(today ? today->alarmTotal.value_or(0) : 0)});
  }
  // Switching on and switching off both count, so 3 times on and 2 times off show as 5.
  const qint64 switches = today ? today->powerontimes.value_or(0) + today->powerofftimes.value_or(0) : 0;
  rows.append({texts.todaySwitchCount(), QString::number(switches)});
  return rows;
}

QString DataOverviewWidget::consumptionShown() const { return _consumption->options().text; }

// The returned tasks are dropped. A QCoro task starts at the call and runs on without its handle,
// so each coroutine must catch its own errors and check that the widget still exists.
void DataOverviewWidget::_getData() {
  _getTodayElectric(this);
  _getPlugElectric(this);
}

void DataOverviewWidget::_startRefreshTimer() {
  QPointer<DataOverviewWidget> self(this);
  // Assigning to _timer destroys the timer held before, so there is at most one per widget.
  _timer = vn::toolkit::periodic(kRefreshIntervalMs, [self] { _getPlugElectric(self); });
}

void DataOverviewWidget::_stopRefreshTimer() { _timer.reset(); }

void DataOverviewWidget::_rebuild() {
  // _detail is a QPointer, so a view model destroyed earlier reads as none here and gives zeros.
  const std::optional<PlugElectricInfo> electric =
      _detail ? _detail->selectedHardwareElectricInfo() : std::optional<PlugElectricInfo>();
  const std::optional<SmartPlugElectricInfo> today =
      _detail ? _detail->selectedHardwareSmartElectricInfo() : std::optional<SmartPlugElectricInfo>();
  const QString consumption = consumptionText(today);
  _consumption->setText(consumption);
  _consumption->setAccessibleName(consumption);
  // Without a device the list is empty, but an empty card is still made, so _stats is set after
  // every rebuild.
  _rowsShown = _hardware ? rowsFor(*_hardware, electric, today, getLocalizations(this)) : QList<Row>();
  QList<QWidget*> rows;
  for (const Row& row : _rowsShown) {
    auto* widget = new ElectricOverviewStatRow(row.label, row.value);
    widget->labelText()->setAccessibleName(row.label);
    widget->valueText()->setAccessibleName(row.value);
    rows.append(widget);
  }
  auto* stats = new ElectricOverviewStatsCard(rows, QMargins(0, 16, 0, 0), _consumption->parentWidget());
  stats->setObjectName(u"overviewStats"_s);
  // The first call appends the card; later ones put the new card in the old one's place. The old
  // card is deleted only once control is back in the event loop.
  if (_stats) {
    _column->replaceWidget(_stats, stats);
    _stats->deleteLater();
  } else {
    _column->addWidget(stats);
  }
  _stats = stats;
}

QCoro::Task<> DataOverviewWidget::_getPlugElectric(QPointer<DataOverviewWidget> self) {
  if (!self || !self->_hardware || self->_hardware->sn.isEmpty() || !self->_services.getPlugElectric) co_return;
  // Copied into the coroutine before the wait: the device may be exchanged, or the widget
  // destroyed, before the answer comes, and the callable must outlive the call it started.
  const QString sn = self->_hardware->sn;
  const auto fetch = self->_services.getPlugElectric;
  try {
    PlugElectricInfo info = co_await fetch(sn);
    if (!self) co_return;
    if (self->_detail) {
      self->_detail->setSelectedHardwareElectricInfo(std::move(info));
      // Meant for other listeners of the view model; this widget redraws through its own call
      // below.
      self->_detail->notifyListeners();
    }
    self->_rebuild();
  } catch (...) {
    // A missed reading leaves the last one shown; the next tick asks again.
  }
}

QCoro::Task<> DataOverviewWidget::_getTodayElectric(QPointer<DataOverviewWidget> self) {
  if (!self || !self->_hardware || self->_hardware->sn.isEmpty() || !self->_services.getSmartPlugElectric) co_return;
  const QString sn = self->_hardware->sn;
  // The local calendar day, taken at the call, before the wait.
  const QString date = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
  const auto fetch = self->_services.getSmartPlugElectric;
  try {
    SmartPlugElectricInfo info = co_await fetch(date, sn);
    if (!self) co_return;
    if (self->_detail) self->_detail->setSelectedHardwareSmartElectricInfo(std::move(info));
    self->_rebuild();
  } catch (...) {
    // Statistics that failed to load show as none; the page stays usable.
  }
}
