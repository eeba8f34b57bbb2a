/*
 * Lays out the head of a socket's detail page: an optional carrier and signal row, the device's
 * picture, then either the power switch with a countdown tip or an offline tip. The layout is
 * built once, in the constructor; after that, view model changes and countdown ticks both lead to
 * refreshCountdown, which updates the switch and the tip in place. When a countdown ends, its
 * result is written back to the view model, and a manual switch asks the view model to cancel a
 * countdown. The view model's countdown record is the shared state behind all of these.
 */
#include "socket_detail_base_info_widget.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "countdown_progress_helper.h"
#include "detail_frame_widgets.h"
#include "hardware_detail_view_model.h"
#include "hardware_icons.h"
#include "icon/pexa_icon_fonts.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "plug_status.h"
#include "provider_scope.h"
#include "wakeup_device_item.h"
#include "wakeup_device_item_extension.h"

using namespace Qt::Literals::StringLiterals;

void SocketDividerLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The role is a pointer to a member of the theme and is looked up at each paint, so a repaint
  // after a theme change picks up the new colour.
  painter.fillRect(rect(), PexaThemeFunction::theme(this).*_role);
}

// ---- OperatorSignalInfoWidget ----

OperatorSignalInfoWidget::OperatorSignalInfoWidget(const QString& carrier, const QString& signal, QWidget* parent)
    : QWidget(parent) {
  setObjectName(u"operatorSignalInfo"_s);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 6, 12, 6);
  row->setSpacing(0);
  auto text = [this](const QString& value, const QString& name) {
    vn::kit::KitText::Options options;
    options.text = value;
    options.style = vn::kit::KitTextLook{.size = 12, .color = std::nullopt, .weight = QFont::Normal, .height = 1.5};
    auto* label = new vn::kit::KitText(options, this);
    label->setObjectName(name);
    return label;
  };
  // This stretch and the equal one at the end keep the carrier, divider and signal together in the
  // middle of the row.
  row->addStretch(1);
  row->addWidget(text(carrier, u"carrierText"_s));
  row->addSpacing(16);
  auto* divider = new SocketDividerLine(&PexaThemeExtension::border2, this);
  divider->setObjectName(u"carrierDivider"_s);
  divider->setFixedSize(1, 12);
  row->addWidget(divider, 0, Qt::AlignVCenter);
  row->addSpacing(16);
  row->addWidget(text(signal, u"signalText"_s));
  row->addStretch(1);
}

void OperatorSignalInfoWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Without this the painter's default pen would outline the rounded background.
  painter.setPen(Qt::NoPen);
  painter.setBrush(PexaThemeFunction::theme(this).fill1);
  painter.drawRoundedRect(QRectF(rect()), 4, 4);
}

// ---- SocketDetailBaseInfoWidget ----

SocketDetailBaseInfoWidget::SocketDetailBaseInfoWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"socketDetailBaseInfo"_s);
  // A view model passed in the options wins over the one in scope. Both may be missing, so _detail
  // can be null and each use has to check it.
  _detail = _options.detail ? _options.detail : ProviderScope::maybeRead<HardwareDetailViewModel>();
  // The ticker's callbacks hold a guarded pointer, which turns null with the widget, so a late
  // tick does nothing.
  const QPointer<SocketDetailBaseInfoWidget> self(this);
  _cntDownTicker = std::make_unique<SingleCountdownTicker>(
      [self] {
        if (self) self->refreshCountdown();
      },
      [self] {
        if (self) self->onExpired();
      });
  _column = new QVBoxLayout(this);
  _column->setContentsMargins(0, 0, 0, 0);
  _column->setSpacing(0);
  // Needs the ticker and the column in place: rebuild adds to the column and ends in
  // refreshCountdown, which uses the ticker unchecked.
  rebuild();
  if (_detail) connect(_detail, &HardwareDetailViewModel::changed, this, [this] { refreshCountdown(); });
}

SocketDetailBaseInfoWidget::~SocketDetailBaseInfoWidget() {
  if (_cntDownTicker) _cntDownTicker->dispose();
}

// Reads outlet 0, the one this widget works with throughout. A missing view model, status or
// outlet counts as off, as does any status other than 1.
bool SocketDetailBaseInfoWidget::isSocketOn(const HardwareDetailViewModel* detail) {
  if (!detail || !detail->selectedHardwareOutletStatus()) return false;
  const PlugSocketStatus* outlet = detail->selectedHardwareOutletStatus()->getOutlet(0);
  return outlet && outlet->status == 1;
}

// A record with count 600 and result 0 is active; no record, a count of 0 or any other result is
// not.
bool SocketDetailBaseInfoWidget::isActiveCountdown(const std::optional<PlugCntDown>& record) {
  return record && record->count > 0 && record->result == 0;
}

void SocketDetailBaseInfoWidget::rebuild() {
  const AppLocalizations& texts = getLocalizations(this);
  const std::shared_ptr<WakeupDeviceItem>& device = _options.device;
  // The order matters: the device and status are checked before they are dereferenced, and a
  // carrier that is absent or empty skips the row, so the carrier can be dereferenced below.
  if (_options.online && device && WakeupDeviceItemExtension::isH6Model(*device) && _options.deviceStatus &&
      !_options.deviceStatus->carrier.value_or(QString()).isEmpty()) {
    const QString signal =
        _options.deviceStatus ? _options.deviceStatus->signalLevelText(texts) : u"--"_s;
    _carrier = new OperatorSignalInfoWidget(texts.hwCarrierLabel() + *_options.deviceStatus->carrier,
                                            texts.hw4GSignalLabel() + signal, this);
    _column->addWidget(_carrier);
    _column->addSpacing(32);
  }
  _picture = new SettingHardwareIcon(device, 140, 64, this);
  _column->addWidget(_picture);
  if (_options.online) {
    WakeupSwitchWidget::Options power;
    power.hardware = device;
    power.isPortrait = _options.isPortrait;
    const QPointer<SocketDetailBaseInfoWidget> self(this);
    power.onChanged = [self](bool) {
      if (self) self->afterManualSwitch();
    };
    _switch = _options.switchServices ? new WakeupSwitchWidget(power, this, *_options.switchServices)
                                      : new WakeupSwitchWidget(power, this);
    _column->addSpacing(16);
    _column->addWidget(_switch, 0, Qt::AlignHCenter);
    // Created together with _switch and only when online. refreshCountdown relies on this: it
    // checks _switch alone before it uses the tip.
    _countdownTip = new DetailTipsWidget(QString(), {}, this);
    _countdownTip->setObjectName(u"socketCountdownTip"_s);
    _column->addSpacing(32);
    _column->addWidget(_countdownTip);
  } else {
    _offlineTip = new DetailTipsWidget(texts.deviceOffline(), _options.refresh, this);
    _offlineTip->setObjectName(u"socketOfflineTip"_s);
    _column->addSpacing(32);
    _column->addWidget(_offlineTip);
  }
  refreshCountdown();
}

void SocketDetailBaseInfoWidget::refreshCountdown() {
  const std::optional<PlugCntDown> record = _detail ? _detail->cntDown : std::nullopt;
  // The ticker gets the record before the early return, so a countdown is followed even offline,
  // where there is no switch. It must also come before the live seconds and the progress are read.
  _cntDownTicker->update(record);
  if (!_switch) return;
  const qint64 fallback = record ? record->remain : 0;
  const qint64 live = _cntDownTicker->liveRemainSeconds(fallback);
  // Starts from the switch's present options, so the hardware, the orientation and the callback
  // set in rebuild are kept.
  WakeupSwitchWidget::Options power = _switch->options();
  power.bindedHost = _detail ? _detail->bindedHost() : nullptr;
  power.isOn = isSocketOn(_detail);
  power.countdownProgress = _cntDownTicker->progress(record, fallback);
  _switch->setOptions(power);
  // With an active record and 42 seconds left the tip shows; at 0 it hides, even while the record
  // is still there. A true value also means that the record exists, which the next line depends
  // on.
  const bool showTip = isActiveCountdown(record) && live > 0;
  _countdownTipText = showTip ? record->getCountDownTimeTips(getLocalizations(this), live) : QString();
  if (_countdownTip->tipText()) {
    _countdownTip->tipText()->setText(_countdownTipText);
    _countdownTip->tipText()->setAccessibleName(_countdownTipText);
  }
  _countdownTip->setVisible(showTip);
}

void SocketDetailBaseInfoWidget::onExpired() {
  if (_detail) {
    // Applies the countdown's action locally: action 1 turns outlet 0 on, any other turns it off.
    // This has to happen before the record is cleared below, since the action is read from it.
    if (isActiveCountdown(_detail->cntDown) && _detail->selectedHardwareOutletStatus()) {
      PlugStatus status = *_detail->selectedHardwareOutletStatus();
      status.updateOutletSwitchStatus(0, _detail->cntDown->action == 1 ? 1 : 0);
      _detail->setSelectedHardwareOutletStatus(status);
      _detail->notifyListeners();
    }
    _detail->setSelectedHardwareCntDown(std::nullopt);
    _detail->notifyListeners();
  }
  _cntDownTicker->update(std::nullopt);
  refreshCountdown();
}

void SocketDetailBaseInfoWidget::afterManualSwitch() {
  // The cancel is started but not awaited, so afterSwitch runs without waiting for it to finish.
  QCoro::Task<> cancelling = _cancelCntDownAfterManualSwitchIfNeeded();
  Q_UNUSED(cancelling);
  // Copied to a local, so the function stays alive while it runs even if the callback destroys
  // this widget.
  const std::function<void()> after = _options.afterSwitch;
  if (after) after();
}

QCoro::Task<> SocketDetailBaseInfoWidget::_cancelCntDownAfterManualSwitchIfNeeded() {
  // Both guarded pointers are taken before the wait, because the widget or the view model may be
  // destroyed while the coroutine is suspended.
  const QPointer<SocketDetailBaseInfoWidget> self(this);
  const QPointer<HardwareDetailViewModel> detail = _detail;
  if (!detail) co_return;
  const qint64 outlet = 0;
  co_await detail->cancelSelectedHardwarePlugCountdownIfNeeded(outlet);
  // After the wait no member may be touched until this check has passed.
  if (!self) co_return;
  _cntDownTicker->update(std::nullopt);
  refreshCountdown();
}
