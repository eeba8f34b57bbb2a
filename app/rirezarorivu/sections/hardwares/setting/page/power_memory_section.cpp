#include "power_memory_section.h"

#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>

#include <exception>

#include "app_localizations.h"
#include "hardware_checks.h"
#include "hardware_setting_parts.h"
#include "hardware_setting_services.h"
#include "l10n.h"
#include "p_http_error.h"
#include "toast/pexa_toast.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

PowerMemorySection::PowerMemorySection(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"powerMemorySection"_s);
  _column = new QVBoxLayout(this);
  _column->setContentsMargins(0, 0, 0, 0);
  rebuild();
}

void PowerMemorySection::setStatus(std::optional<PlugStatus> status) {
  _options.status = std::move(status);
  rebuild();
}

bool PowerMemorySection::_powerMemoryEnabled() const {
  return _options.status && _options.status->defSt.value_or(0) == 2;
}

bool PowerMemorySection::_ledEnabled() const { return _options.status && _options.status->led.value_or(0) == 1; }

QString PowerMemorySection::_sn() const { return _options.device ? _options.device->sn : QString(); }

void PowerMemorySection::rebuild() {
  while (QLayoutItem* item = _column->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
  _powerMemoryRow = nullptr;
  _ledRow = nullptr;
  const AppLocalizations& texts = getLocalizations(this);
  const QPointer<PowerMemorySection> self(this);
  // Busy: both switches show inactive and take no change.
  const bool busy = isBusy();
  auto* rows = new QWidget;
  auto* column = new QVBoxLayout(rows);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (_options.showPowerMemory) {
    std::function<void(bool)> change;
    if (!busy) {
      change = [self](bool on) {
        if (!self) return;
        QCoro::Task<> toggling = self->_togglePowerMemory(on);
        Q_UNUSED(toggling);
      };
    }
    _powerMemoryRow = new HardwareSwitchRow(texts.hardwarePowerMemory(), texts.hardwarePowerMemoryDesc(),
                                            _powerMemoryEnabled(), change);
    _powerMemoryRow->setObjectName(u"powerMemoryRow"_s);
    column->addWidget(_powerMemoryRow);
  }
  if (_options.showElectricProtection) {
    const std::function<void()> open = _options.onOpenElectricProtection;
    auto* protect = new HardwareSettingCell({.title = texts.hwPowerMemoryElectricProtectTitle(),
                                             .subtitle = texts.hwPowerMemoryElectricProtectSubtitle(),
                                             .onTap = open});
    protect->setObjectName(u"electricProtectionRow"_s);
    column->addWidget(protect);
  }
  if (_options.showLed) {
    std::function<void(bool)> change;
    if (!busy) {
      change = [self](bool on) {
        if (!self) return;
        QCoro::Task<> toggling = self->_toggleLed(on);
        Q_UNUSED(toggling);
      };
    }
    _ledRow = new HardwareSwitchRow(texts.hardwareIndicatorSwitch(), QString(), _ledEnabled(), change);
    _ledRow->setObjectName(u"ledRow"_s);
    column->addWidget(_ledRow);
  }
  _column->addWidget(new HardwareSettingCard(rows));
}

QCoro::Task<> PowerMemorySection::_togglePowerMemory(bool on) {
  if (_powerMemoryBusy) co_return;
  const QPointer<PowerMemorySection> self(this);
  _powerMemoryBusy = true;
  PlugStatus old = _options.status.value_or(PlugStatus{});
  old.defSt = old.defSt.value_or(0);
  PlugStatus next = old;
  const qint64 value = on ? 2 : 0;
  next.defSt = value;
  const QString sn = _sn();
  std::function<QCoro::Task<void>()> request = [value, sn] {
    return HardwareSettingServices::current().setPlugDefaultStatus(value, sn);
  };
  QCoro::Task<> toggling = _toggleOptimistic(next, request, old);
  co_await std::move(toggling);
  if (!self) co_return;
  _powerMemoryBusy = false;
  rebuild();
}

QCoro::Task<> PowerMemorySection::_toggleLed(bool on) {
  if (_ledBusy) co_return;
  const QPointer<PowerMemorySection> self(this);
  _ledBusy = true;
  PlugStatus old = _options.status.value_or(PlugStatus{});
  old.led = old.led.value_or(0);
  PlugStatus next = old;
  next.led = on ? 1 : 0;
  const QString sn = _sn();
  std::function<QCoro::Task<void>()> request = [on, sn] { return HardwareSettingServices::current().setPlugLed(on, sn); };
  QCoro::Task<> toggling = _toggleOptimistic(next, request, old);
  co_await std::move(toggling);
  if (!self) co_return;
  _ledBusy = false;
  rebuild();
}

QCoro::Task<> PowerMemorySection::_toggleOptimistic(PlugStatus next, std::function<QCoro::Task<void>()> request,
                                                    PlugStatus old) {
  const QPointer<PowerMemorySection> self(this);
  // The callback outlives the section: the old state goes back to the page even after it left.
  const std::function<void(std::optional<PlugStatus>)> onStatus = _options.onStatus;
  const AppLocalizations& texts = getLocalizations(this);
  QWidget* where = window();
  const QPointer<QWidget> toastContext(where);
  setStatus(next);
  if (onStatus) onStatus(next);
  std::optional<QString> failure;
  try {
    QCoro::Task<void> running = request();
    co_await std::move(running);
  } catch (const PHttpError& error) {
    failure = plugResultErrorMessage(ResponseError::of(error), texts).value_or(texts.operateFail());
  } catch (const std::exception&) {
    failure = texts.operateFail();
  }
  if (!failure) co_return;
  if (self && toastContext) PexaToast::showToast(toastContext.data(), *failure);
  if (self) setStatus(old);
  if (onStatus) onStatus(old);
}
