#include "firmware_upgrade_widget.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <exception>

#include "app_localizations.h"
#include "button/list_item_button.h"
#include "detail_frame_widgets.h"
#include "hardware_firmware_upgrade_view_model.h"
#include "hardware_item_utils.h"
#include "hardware_record_updates.h"
#include "hardware_setting_parts.h"
#include "hardware_setting_services.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "setting_hardware_icon.h"
#include "time_source.h"
#include "vn_hardware_mgr.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

vn::kit::KitText* line(const QString& value, double size, QFont::Weight weight,
                       std::optional<PexaThemeExtension::Role> role = std::nullopt,
                       Qt::Alignment alignment = Qt::AlignCenter) {
  vn::kit::KitText::Options options;
  options.text = value;
  options.style = vn::kit::KitTextLook{.size = size, .color = std::nullopt, .weight = weight, .height = 1.5};
  options.colorRole = role;
  options.alignment = alignment;
  auto* text = new vn::kit::KitText(options);
  text->setAccessibleName(value);
  return text;
}

// The upgrade's bar, never shorter than 2 %.
class FirmwareProgressBar final : public QWidget {
 public:
  explicit FirmwareProgressBar(double progress) : _progress(std::clamp(progress, 0.02, 1.0)) {
    setObjectName(u"firmwareProgress"_s);
    setFixedHeight(6);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const PexaThemeExtension& colors = PexaThemeFunction::theme(this);
    painter.setBrush(colors.fill2);
    painter.drawRoundedRect(QRectF(rect()), 3, 3);
    painter.setBrush(colors.primary);
    painter.drawRoundedRect(QRectF(0, 0, width() * _progress, height()), 3, 3);
  }

 private:
  double _progress;
};

// The round mark of an ended upgrade: a tick in green, a cross in the error colour.
class FirmwareResultMark final : public QWidget {
 public:
  explicit FirmwareResultMark(bool success) : _success(success) {
    setObjectName(success ? u"firmwareSuccessMark"_s : u"firmwareFailedMark"_s);
    setFixedSize(40, 40);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PexaThemeExtension& colors = PexaThemeFunction::theme(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_success ? colors.success : colors.danger);
    painter.drawEllipse(QRectF(rect()));
    painter.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (_success) {
      painter.drawPolyline(QPolygonF{QPointF(11, 21), QPointF(17, 27), QPointF(29, 14)});
    } else {
      painter.drawLine(QPointF(13, 13), QPointF(27, 27));
      painter.drawLine(QPointF(27, 13), QPointF(13, 27));
    }
  }

 private:
  bool _success;
};

}  // namespace

FirmwareUpgradeWidget::FirmwareUpgradeWidget(std::shared_ptr<WakeupDeviceItem> device, std::function<void()> onBack,
                                             std::optional<PlugUpgradeInfo> info, QWidget* parent)
    : QWidget(parent), _device(std::move(device)), _onBack(std::move(onBack)), _givenInfo(info), _info(std::move(info)) {
  setObjectName(u"firmwareUpgrade"_s);
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new DetailNavWidget(
      {.title = getLocalizations(this).firmware(), .onBack = _onBack, .rightView = nullptr, .subtitle = nullptr}, this));
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget;
  _body = new QVBoxLayout(content);
  _body->setContentsMargins(16, 16, 16, 16);
  _body->setSpacing(12);
  scroll->setWidget(content);
  column->addWidget(scroll, 1);
  _footer = new QVBoxLayout;
  _footer->setContentsMargins(16, 8, 16, 16);
  column->addLayout(_footer);
  rebuild();
  const QPointer<FirmwareUpgradeWidget> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    QCoro::Task<> booting = self->_bootstrap();
    Q_UNUSED(booting);
  });
}

FirmwareUpgradeWidget::~FirmwareUpgradeWidget() = default;

// ---- conditions ----

bool FirmwareUpgradeWidget::_hasUpgradeInfo() const { return _info && _info->hasActionableFirmwareUpgrade(); }

bool FirmwareUpgradeWidget::_canUpgrade() const {
  return _device && !_device->sn.isEmpty() && _device->isEnable && _hasUpgradeInfo() &&
         _status == _FirmwareUpgradeStatus::init;
}

bool FirmwareUpgradeWidget::_isShowUpgradeButton() const {
  return _loaded && (_canUpgrade() || _status == _FirmwareUpgradeStatus::failed);
}

bool FirmwareUpgradeWidget::_isShowLogContent() const {
  return _loaded && _hasUpgradeInfo() && _status != _FirmwareUpgradeStatus::failed;
}

QStringList FirmwareUpgradeWidget::logContent() const {
  return _info ? HardwareRecordUpdates::firmwareUpgradeLogs(*_info) : QStringList();
}

// ---- flow ----

QCoro::Task<> FirmwareUpgradeWidget::_bootstrap() {
  const QPointer<FirmwareUpgradeWidget> self(this);
  const quint64 boot = ++_bootGeneration;
  std::shared_ptr<WakeupDeviceItem> device = _device;
  const auto stale = [&] { return !self || boot != _bootGeneration; };
  if (!device || device->sn.isEmpty()) {
    _loaded = true;
    _info.reset();
    rebuild();
    co_return;
  }
  const QString sn = device->sn;
  const HardwareSettingServices& services = HardwareSettingServices::current();
  QString version = HardwareRecordUpdates::normalizedFirmwareVersion(*device);
  if (version.isEmpty()) {
    QCoro::Task<std::optional<QString>> reading = services.fetchAndApplyFirmwareVersion(device);
    co_await std::move(reading);
    if (stale()) co_return;
    version = HardwareRecordUpdates::normalizedFirmwareVersion(*device);
  }
  QCoro::Task<std::optional<PlugUpgradeStatusInfo>> asking = HardwareSettingServices::current().getPlugUpgradeStatus(sn);
  const std::optional<PlugUpgradeStatusInfo> running = co_await std::move(asking);
  if (stale()) co_return;
  if (running && running->result == 0 && running->status == 1) {
    // Upgrading already: the bar at once, no button, and the polling picks it up.
    _loaded = true;
    _status = _FirmwareUpgradeStatus::upgrading;
    _progress = double(std::clamp<qint64>(running->computeProgressPercent().value_or(1), 1, 99)) / 100.0;
    rebuild();
    _schedulePoll();
    co_return;
  }
  if (!_info && device->isEnable && !version.isEmpty()) {
    try {
      QCoro::Task<PlugUpgradeInfo> loading = HardwareSettingServices::current().getSmartPlugUpgradeInfo(sn, version);
      PlugUpgradeInfo info = co_await std::move(loading);
      if (stale()) co_return;
      _info = info;
    } catch (const std::exception&) {
      if (stale()) co_return;
    }
  }
  _loaded = true;
  rebuild();
}

QCoro::Task<> FirmwareUpgradeWidget::_onUpdateNow() {
  if (!_canUpgrade()) co_return;
  const QPointer<FirmwareUpgradeWidget> self(this);
  _status = _FirmwareUpgradeStatus::upgrading;
  _progress = 0.01;
  rebuild();
  const PlugUpgradeInfo info = *_info;
  const QString sn = _device->sn;
  qint64 answer = -1;
  try {
    QCoro::Task<qint64> starting =
        HardwareSettingServices::current().startFirmwareUpgrade(info.downloadUrl.trimmed(), info.md5, sn, info.version);
    answer = co_await std::move(starting);
  } catch (const std::exception&) {
    answer = -1;
  }
  if (!self) co_return;
  if (answer == 0) {
    _schedulePoll();
    co_return;
  }
  _status = _FirmwareUpgradeStatus::failed;
  _progress = 0;
  rebuild();
}

QCoro::Task<> FirmwareUpgradeWidget::_onRetry() {
  _status = _FirmwareUpgradeStatus::init;
  _progress = 0;
  co_await _onUpdateNow();
}

void FirmwareUpgradeWidget::_schedulePoll() {
  const quint64 generation = ++_pollGeneration;
  QCoro::Task<> waiting = _pollAfter(generation);
  Q_UNUSED(waiting);
}

QCoro::Task<> FirmwareUpgradeWidget::_pollAfter(quint64 generation) {
  const QPointer<FirmwareUpgradeWidget> self(this);
  co_await vn::toolkit::sleepFor(kPollMs);
  if (!self || generation != _pollGeneration) co_return;
  co_await _pollOnce();
}

QCoro::Task<> FirmwareUpgradeWidget::_pollOnce() {
  if (_status != _FirmwareUpgradeStatus::upgrading) co_return;
  const QPointer<FirmwareUpgradeWidget> self(this);
  std::shared_ptr<WakeupDeviceItem> device = _device;
  const quint64 generation = _pollGeneration;
  try {
    QCoro::Task<std::optional<PlugUpgradeStatusInfo>> asking =
        HardwareSettingServices::current().getPlugUpgradeStatus(device ? device->sn : QString());
    const std::optional<PlugUpgradeStatusInfo> answer = co_await std::move(asking);
    if (!self || generation != _pollGeneration) co_return;
    if (!answer) {
      _schedulePoll();
      co_return;
    }
    const std::optional<qint64> percent = answer->computeProgressPercent();
    if (percent && *percent >= 0 && *percent < 100) {
      _progress = double(*percent) / 100.0;
      rebuild();
      _schedulePoll();
      co_return;
    }
    if (percent && *percent >= 100) {
      ++_pollGeneration;
      QCoro::Task<std::optional<QString>> reading = HardwareSettingServices::current().fetchAndApplyFirmwareVersion(device);
      co_await std::move(reading);
      if (!self) co_return;
      if (HardwareFirmwareUpgradeViewModel* model = HardwareFirmwareUpgradeViewModel::findAbove(this)) {
        model->clearPlugUpgradeUiState(device);
      }
      VNHardwareMgr::share()._notifyListenersHardwareDetailChanged(device);
      _status = _FirmwareUpgradeStatus::success;
      _progress = 1;
      rebuild();
      co_return;
    }
    _status = _FirmwareUpgradeStatus::failed;
    _progress = 0;
    rebuild();
  } catch (const std::exception&) {
    if (self && generation == _pollGeneration) _schedulePoll();
  }
}

void FirmwareUpgradeWidget::setDevice(std::shared_ptr<WakeupDeviceItem> device, std::optional<PlugUpgradeInfo> info) {
  const bool same = _device && device && HardwareItemUtils::isSameHardware(*_device, *device);
  _device = std::move(device);
  if (same) {
    _givenInfo = info;
    if (info) _info = info;
    rebuild();
    return;
  }
  ++_pollGeneration;
  _status = _FirmwareUpgradeStatus::init;
  _givenInfo = info;
  _info = std::move(info);
  _progress = 0;
  _loaded = false;
  rebuild();
  QCoro::Task<> booting = _bootstrap();
  Q_UNUSED(booting);
}

// ---- layout ----

QWidget* FirmwareUpgradeWidget::statusArea() {
  const AppLocalizations& texts = getLocalizations(this);
  auto* area = new QWidget;
  area->setObjectName(u"firmwareStatus"_s);
  area->setMinimumHeight(44);
  auto* column = new QVBoxLayout(area);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  switch (_status) {
    case _FirmwareUpgradeStatus::init: {
      column->addWidget(line(texts.currentVersion() + (_device ? _device->version : QString()), 14, QFont::Normal));
      if (_info && _info->isUpgrade) {
        column->addWidget(line(texts.firmwareUpgradeTo(), 14, QFont::Normal, &PexaThemeExtension::text2));
        column->addWidget(line(_info->version, 16, QFont::DemiBold, &PexaThemeExtension::primary));
      }
      break;
    }
    case _FirmwareUpgradeStatus::upgrading:
      column->addWidget(line(texts.firmwareUpgrading(), 14, QFont::Medium));
      column->addWidget(line(texts.firmwareKeepDeviceOnline(), 12, QFont::Normal, &PexaThemeExtension::text3));
      column->addWidget(new FirmwareProgressBar(_progress));
      break;
    case _FirmwareUpgradeStatus::success:
      column->addWidget(new FirmwareResultMark(true), 0, Qt::AlignHCenter);
      column->addWidget(line(texts.hwFirmwareUpgradeSuccess(), 14, QFont::Medium));
      break;
    case _FirmwareUpgradeStatus::failed:
      column->addWidget(new FirmwareResultMark(false), 0, Qt::AlignHCenter);
      column->addWidget(line(texts.hwFirmwareUpgradeFailedCheckNetwork(), 14, QFont::Medium));
      break;
  }
  return area;
}

void FirmwareUpgradeWidget::rebuild() {
  for (QVBoxLayout* layout : {_body, _footer}) {
    while (QLayoutItem* item = layout->takeAt(0)) {
      if (QWidget* widget = item->widget()) {
        widget->hide();
        widget->deleteLater();
      }
      delete item;
    }
  }
  _button = nullptr;
  if (!_loaded) {
    auto* spinner = new DetailLoadingWidget(36);
    spinner->setFixedSize(36, 36);
    _body->addStretch(1);
    _body->addWidget(spinner, 0, Qt::AlignHCenter);
    _body->addStretch(2);
    return;
  }
  const AppLocalizations& texts = getLocalizations(this);
  _body->addWidget(new SettingHardwareIcon(_device, 64, 42));
  _body->addWidget(statusArea());
  if (_isShowLogContent()) {
    auto* notes = new QWidget;
    notes->setObjectName(u"firmwareNotes"_s);
    auto* rows = new QVBoxLayout(notes);
    rows->setContentsMargins(12, 12, 12, 12);
    rows->setSpacing(6);
    rows->addWidget(line(texts.hwFirmwareUpdateLogTitle(), 14, QFont::Medium, std::nullopt, Qt::AlignLeft | Qt::AlignVCenter));
    auto* divider = new QWidget;
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    rows->addWidget(divider);
    for (const QString& entry : logContent()) {
      rows->addWidget(line(entry, 13, QFont::Normal, &PexaThemeExtension::text2, Qt::AlignLeft | Qt::AlignVCenter));
    }
    _body->addWidget(new HardwareSettingCard(notes, QMargins()));
  }
  _body->addStretch(1);
  if (_isShowUpgradeButton()) {
    const bool retry = _status == _FirmwareUpgradeStatus::failed;
    const QPointer<FirmwareUpgradeWidget> self(this);
    ListItemButton::Options options;
    options.text = retry ? texts.restartControl() : texts.updateNow();
    options.onTap = [self, retry] {
      if (!self) return;
      QCoro::Task<> running = retry ? self->_onRetry() : self->_onUpdateNow();
      Q_UNUSED(running);
    };
    auto* button = new ListItemButton(options);
    button->setObjectName(u"firmwareButton"_s);
    button->setAccessibleName(options.text);
    _footer->addWidget(button);
    _button = button;
  }
}
