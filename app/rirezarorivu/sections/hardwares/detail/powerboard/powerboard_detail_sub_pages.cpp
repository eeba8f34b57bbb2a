// Where the power-strip page's entries lead: the binding and timing pages of an outlet, the
// settings, electricity and log pages; routes in the portrait layout, stacked pages in the
// landscape layout.

#include "powerboard_detail_widget.h"

#include <QtCore/QPointer>

#include <QtWidgets/QVBoxLayout>

#include "bind_device_list_widget.h"
#include "detail_frame_widgets.h"
#include "kit/kit_text.h"
#include "electric_chart_widgets.h"
#include "electric_log_widget.h"
#include "electric_statistics_widget.h"
#include "hardware_alarm_log_page.h"
#include "hardware_detail_view_model.h"
#include "hardware_item_utils.h"
#include "hardware_setting_widget.h"
#include "log_query_widget.h"
#include "pdu_voltage_log_widgets.h"
#include "pending.h"
#include "pexa_router.h"
#include "powerboard_timing_countdown_widget.h"
#include "temperature_humidity_entry_widget.h"
#include "unbind_device_list_widget.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

QWidget* PowerboardDetailWidget::powerboardSubPagePlaceholder(const QString& pageName,
                                                              const std::shared_ptr<WakeupDeviceItem>& device,
                                                              std::function<void()> onBack, QWidget* parent) {
  vn::Pending::reached(u"PowerboardDetailWidget."_s + pageName);
  auto* page = new QWidget(parent);
  page->setObjectName(u"detailSubPagePlaceholder"_s);
  page->setProperty("pageName", pageName);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  if (onBack) {
    column->addWidget(new DetailNavWidget(
        {.title = device ? device->name : QString(), .onBack = std::move(onBack), .rightView = nullptr, .subtitle = nullptr},
        page));
  }
  column->addStretch(1);
  vn::kit::KitText::Options name;
  name.text = pageName;
  name.style = vn::kit::KitTextLook{.size = 14, .color = std::nullopt, .weight = QFont::Normal, .height = 1.5};
  name.alignment = Qt::AlignCenter;
  auto* text = new vn::kit::KitText(name, page);
  text->setObjectName(u"detailSubPageName"_s);
  text->setAccessibleName(pageName);
  column->addWidget(text);
  column->addStretch(2);
  return page;
}

void PowerboardDetailWidget::_hideStackPage() {
  const std::optional<PowerboardStackPageType> hidden = shownStackPage();
  const QPointer<PowerboardDetailWidget> self(this);
  // Whatever was done there, the countdowns are read again (an online device only), and the
  // readings after the temperature and humidity page.
  hideStackPage([self, hidden] {
    if (!self) return;
    self->refreshCardsIfChanged();
    if (!self->isOnline()) return;
    QCoro::Task<> reading = self->_getPlugCntDowns();
    Q_UNUSED(reading);
    if (hidden == PowerboardStackPageType::temperatureHumidity) {
      QCoro::Task<> electric = self->_getPlugElectric();
      Q_UNUSED(electric);
    }
  });
  updateOverlay();
}

QWidget* PowerboardDetailWidget::electricStatisticsPage(bool showHeader, std::function<void()> onBack) {
  const QPointer<PowerboardDetailWidget> self(this);
  ElectricStatisticsWidget::Options options;
  options.onBack = std::move(onBack);
  options.hardware = _options.device;
  options.isPortrait = _options.isPortrait;
  options.showHeader = showHeader;
  options.detail = _detail.data();
  if (!_options.isPortrait) {
    options.onOpenFullscreenOnParent = [self](ElectricStatisticsSubPage page, std::optional<qint64> outlet) {
      if (self) self->_openElectricStatisticsSubpageOnParent(page, outlet);
    };
  }
  return new ElectricStatisticsWidget(std::move(options));
}

void PowerboardDetailWidget::_openElectricCensus() {
  const QPointer<PowerboardDetailWidget> self(this);
  QWidget* page = _options.isPortrait ? electricStatisticsPage(true, portraitBackAction(this)) : nullptr;
  QCoro::Task<QVariant> opening =
      openDetailSubPage(this, page, _options.isPortrait, u"/hardwareElectricStatistics"_s, [self] {
        if (self) self->showStackPage(PowerboardStackPageType::electricQuantity);
      });
  Q_UNUSED(opening);
}

void PowerboardDetailWidget::_openElectricLog() {
  const QPointer<PowerboardDetailWidget> self(this);
  QWidget* page = _options.isPortrait ? new ElectricLogWidget({.hardware = _options.device,
                                                               .onBack = portraitBackAction(this),
                                                               .useCache = false,
                                                               .showHeader = true,
                                                               .detail = _detail.data()})
                                      : nullptr;
  QCoro::Task<QVariant> opening = openDetailSubPage(this, page, _options.isPortrait, u"/hardwareElectricLog"_s, [self] {
    if (self) self->showStackPage(PowerboardStackPageType::electricLog);
  });
  Q_UNUSED(opening);
}

void PowerboardDetailWidget::_openPduLogQuery() {
  const QPointer<PowerboardDetailWidget> self(this);
  QWidget* page = nullptr;
  if (_options.isPortrait) {
    LogQueryWidget::Options options;
    options.hardware = _options.device;
    options.isPortrait = true;
    options.showHeader = true;
    options.onBack = portraitBackAction(this);
    options.detail = _detail.data();
    // Each page pushed from the log query pops itself.
    options.onOpenAlarmLog = [self](qint64 outlet) {
      if (!self) return;
      HardwareAlarmLogPage::Options alarm;
      alarm.sn = self->_options.device ? self->_options.device->sn : QString();
      alarm.index = outlet;
      QCoro::Task<QVariant> pushing =
          openDetailSubPage(self, new HardwareAlarmLogPage(std::move(alarm)), true, u"/hardwareAlarmLog"_s, [] {});
      Q_UNUSED(pushing);
    };
    options.onOpenSwitchLog = [self](qint64) {
      if (!self) return;
      auto* log = new ElectricLogWidget({.hardware = self->_options.device,
                                         .onBack = portraitBackAction(self),
                                         .useCache = true,
                                         .showHeader = true,
                                         .detail = self->_detail.data()});
      QCoro::Task<QVariant> pushing = openDetailSubPage(self, log, true, u"/hardwareElectricLog"_s, [] {});
      Q_UNUSED(pushing);
    };
    page = new LogQueryWidget(std::move(options));
  }
  QCoro::Task<QVariant> opening = openDetailSubPage(this, page, _options.isPortrait, u"/hardwarePduLogQuery"_s, [self] {
    if (self) self->showStackPage(PowerboardStackPageType::pduLogQuery);
  });
  Q_UNUSED(opening);
}

QWidget* PowerboardDetailWidget::temperatureHumidityEntry(bool withNavigationBar, std::function<void()> onClose,
                                                          QWidget* parent) {
  const std::optional<PlugElectricInfo> readings = _detail ? _detail->selectedHardwareElectricInfo() : std::nullopt;
  return new TemperatureHumidityEntryWidget({.device = _options.device,
                                             .sensorConnected = HardwareItemUtils::isTemperatureHumidityConnected(readings),
                                             .onClose = std::move(onClose),
                                             .withNavigationBar = withNavigationBar},
                                            parent);
}

void PowerboardDetailWidget::_onTapTemperatureHumidity() {
  if (!_options.isPortrait) {
    showStackPage(PowerboardStackPageType::temperatureHumidity);
    updateOverlay();
    return;
  }
  auto run = [](QPointer<PowerboardDetailWidget> page) -> QCoro::Task<> {
    QWidget* entry = page->temperatureHumidityEntry(true, portraitBackAction(page));
    QCoro::Task<QVariant> opening = openDetailSubPage(page, entry, true, u"temperatureHumidity"_s, [] {});
    co_await opening;
    if (page && page->isOnline()) co_await page->_getPlugElectric();
  };
  QCoro::Task<> opening = run(QPointer<PowerboardDetailWidget>(this));
  Q_UNUSED(opening);
}

void PowerboardDetailWidget::_openElectricStatisticsSubpageOnParent(ElectricStatisticsSubPage subPage,
                                                                    std::optional<qint64> outletIndex) {
  switch (subPage) {
    case ElectricStatisticsSubPage::electricDetail:
      _chartOutletIndex = outletIndex;
      showStackPage(PowerboardStackPageType::electricStatisticsChart);
      break;
    case ElectricStatisticsSubPage::electricLog:
      showStackPage(PowerboardStackPageType::electricLog);
      break;
    case ElectricStatisticsSubPage::pduVoltageLog:
      showStackPage(PowerboardStackPageType::pduVoltageLog);
      break;
    case ElectricStatisticsSubPage::alarmLog:
      _alarmLogOutletIndex = outletIndex.value_or(0);
      showStackPage(PowerboardStackPageType::hardwareAlarmLog);
      break;
  }
  updateOverlay();
}

void PowerboardDetailWidget::_onTapBind(qint64 index, bool bound) {
  _selectedOutletIndex = index;
  const QPointer<PowerboardDetailWidget> self(this);
  if (bound) {
    QWidget* page = _options.isPortrait ? new UnBindDeviceListWidget({.device = _options.device,
                                                                      .index = index,
                                                                      .onBack = portraitBackAction(this),
                                                                      .guideFirst = false,
                                                                      .guideAsRoute = true,
                                                                      .detail = _detail.data()})
                                        : nullptr;
    QCoro::Task<QVariant> opening =
        openDetailSubPage(this, page, _options.isPortrait, u"/hardwareUnBindDevice"_s, [self] {
          if (self) self->showStackPage(PowerboardStackPageType::unbindDevice);
        });
    Q_UNUSED(opening);
    return;
  }
  QWidget* page = _options.isPortrait ? new BindDeviceListWidget({.device = _options.device,
                                                                  .index = index,
                                                                  .onBack = portraitBackAction(this),
                                                                  .onBound = {},
                                                                  .detail = _detail.data()})
                                      : nullptr;
  auto run = [](QPointer<PowerboardDetailWidget> page, QWidget* bindPage, qint64 outlet) -> QCoro::Task<> {
    QCoro::Task<QVariant> opening =
        openDetailSubPage(page, bindPage, page->_options.isPortrait, u"/hardwareBindHostList"_s, [page] {
          if (page) page->showStackPage(PowerboardStackPageType::bindDevice);
        });
    const QVariant popped = co_await opening;
    if (!page) co_return;
    if (popped.toBool() && page->_options.isPortrait) {
      QWidget* next = new UnBindDeviceListWidget({.device = page->_options.device,
                                                  .index = outlet,
                                                  .onBack = portraitBackAction(page),
                                                  .guideFirst = true,
                                                  .guideAsRoute = true,
                                                  .detail = page->_detail.data()});
      QCoro::Task<QVariant> unbind =
          openDetailSubPage(page, next, true, u"/hardwareUnBindDevice"_s, [] {});
      Q_UNUSED(unbind);
    }
    if (page) page->refreshCardsIfChanged();
  };
  QCoro::Task<> binding = run(self, page, index);
  Q_UNUSED(binding);
}

void PowerboardDetailWidget::_onTapTiming(qint64 index) {
  _selectedOutletIndex = index;
  const QPointer<PowerboardDetailWidget> self(this);
  if (!_options.isPortrait) {
    showStackPage(PowerboardStackPageType::timingList);
    updateOverlay();
    return;
  }
  auto* page = new PowerboardTimingCountdownWidget({.device = _options.device,
                                                    .outletIndex = index,
                                                    .onBack = portraitBackAction(this),
                                                    .isPortrait = true,
                                                    .cntDownOps = _options.cntDownOps});
  auto run = [](QPointer<PowerboardDetailWidget> page, QWidget* timing) -> QCoro::Task<> {
    QCoro::Task<QVariant> opening = openDetailSubPage(page, timing, true, u"/hardwareTimeList"_s, [] {});
    co_await opening;
    // The countdown may have been started or cancelled there.
    if (page) co_await page->_getPlugCntDowns();
  };
  QCoro::Task<> timing = run(self, page);
  Q_UNUSED(timing);
}

void PowerboardDetailWidget::_openHardwareSetting(bool animateWhenExpanded) {
  const QPointer<PowerboardDetailWidget> self(this);
  openHardwareSettingPage(this, _options.device, _options.isPortrait, portraitBackAction(this),
                          [self, animateWhenExpanded] {
                            if (!self) return;
                            self->showStackPage(PowerboardStackPageType::setting, animateWhenExpanded);
                            self->updateOverlay();
                          },
                          _detail.data());
}

PowerboardDetailWidget::Builders PowerboardDetailWidget::stackPageBuilders() const {
  auto* self = const_cast<PowerboardDetailWidget*>(this);
  const QPointer<PowerboardDetailWidget> guard(self);
  auto current = [guard, first = _options.device]() { return guard ? guard->_options.device : first; };
  auto back = [guard] {
    if (guard) guard->_hideStackPage();
  };
  auto outlet = [guard] { return guard ? guard->_selectedOutletIndex : 0; };
  return {
      {PowerboardStackPageType::setting,
       [current, back, guard]() -> QWidget* {
         return new HardwareSettingWidget({.device = current(),
                                           .isPushed = false,
                                           .onBack = back,
                                           .onDeleted = deletedCallback(guard.data(),
                                                                        guard ? guard->_detail.data() : nullptr)});
       }},
      {PowerboardStackPageType::firmwareUpgrade,
       [current, guard]() -> QWidget* {
         if (!guard) return nullptr;
         return guard->buildEntryFirmwarePage(current(), [guard] {
           if (guard) guard->hideStackPage();
         });
       }},
      {PowerboardStackPageType::bindDevice,
       [current, back, guard, outlet]() -> QWidget* {
         return new BindDeviceListWidget({.device = current(),
                                          .index = outlet(),
                                          .onBack = back,
                                          .onBound =
                                              [guard] {
                                                if (!guard) return;
                                                guard->_justBoundOutletIndex = guard->_selectedOutletIndex;
                                                guard->showStackPage(PowerboardStackPageType::unbindDevice);
                                              },
                                          .detail = guard ? guard->_detail.data() : nullptr});
       }},
      {PowerboardStackPageType::unbindDevice,
       [current, back, guard, outlet]() -> QWidget* {
         const qint64 index = outlet();
         auto* page = new UnBindDeviceListWidget({.device = current(),
                                                  .index = index,
                                                  .onBack =
                                                      [guard, back] {
                                                        if (guard) guard->_justBoundOutletIndex.reset();
                                                        back();
                                                      },
                                                  .guideFirst = guard && guard->_justBoundOutletIndex == index,
                                                  .guideAsRoute = false,
                                                  .detail = guard ? guard->_detail.data() : nullptr});
         page->setProperty("identityKey", u"unbind-%1"_s.arg(index));
         return page;
       }},
      {PowerboardStackPageType::timingList,
       [current, back, guard, outlet]() -> QWidget* {
         const qint64 index = outlet();
         auto* page = new PowerboardTimingCountdownWidget(
             {.device = current(),
              .outletIndex = index,
              .onBack = back,
              .isPortrait = false,
              .cntDownOps = guard ? guard->_options.cntDownOps : PlugCntDownOpsMixin::defaultOps()});
         page->setProperty("identityKey", u"timing-%1"_s.arg(index));
         return page;
       }},
      {PowerboardStackPageType::electricQuantity,
       [back, guard]() -> QWidget* { return guard ? guard->electricStatisticsPage(true, back) : nullptr; }},
      {PowerboardStackPageType::electricLog,
       [current, back, guard]() -> QWidget* {
         return new ElectricLogWidget({.hardware = current(),
                                       .onBack = back,
                                       .useCache = false,
                                       .showHeader = true,
                                       .detail = guard ? guard->_detail.data() : nullptr});
       }},
      {PowerboardStackPageType::temperatureHumidity,
       [back, guard]() -> QWidget* { return guard ? guard->temperatureHumidityEntry(true, back) : nullptr; }},
      {PowerboardStackPageType::electricStatisticsChart,
       [current, back, guard]() -> QWidget* {
         // The chart of the outlet whose tab asked for it; without one, the whole device's.
         std::optional<int> outlet;
         if (guard && guard->_chartOutletIndex) outlet = int(*guard->_chartOutletIndex);
         return new ElectricStatisticsChartWidget(back, current(), outlet);
       }},
      {PowerboardStackPageType::pduVoltageLog,
       [current, back]() -> QWidget* { return new PduVoltageLogWidget(current(), back); }},
      {PowerboardStackPageType::pduLogQuery,
       [current, back, guard]() -> QWidget* {
         LogQueryWidget::Options options;
         options.hardware = current();
         options.isPortrait = false;
         options.showHeader = true;
         options.onBack = back;
         options.detail = guard ? guard->_detail.data() : nullptr;
         options.onOpenAlarmLog = [guard](qint64 outlet) {
           if (!guard) return;
           guard->_alarmLogOutletIndex = outlet;
           guard->showStackPage(PowerboardStackPageType::hardwareAlarmLog);
         };
         options.onOpenSwitchLog = [guard](qint64) {
           if (guard) guard->showStackPage(PowerboardStackPageType::electricLog);
         };
         return new LogQueryWidget(std::move(options));
       }},
      {PowerboardStackPageType::hardwareAlarmLog,
       [current, back, guard]() -> QWidget* {
         const auto device = current();
         HardwareAlarmLogPage::Options options;
         options.sn = device ? device->sn : QString();
         options.index = guard ? guard->_alarmLogOutletIndex.value_or(0) : 0;
         options.onBack = back;
         return new HardwareAlarmLogPage(std::move(options));
       }},
  };
}
