/*
 * Shows either a time picker or a progress ring for one outlet's countdown, with a button that
 * starts or cancels it. The record lives in the detail view model or in _own, depending on
 * bindMode, and _effectiveCntDown() picks the right one. applyCntDownChange() stores a new record
 * and updates the ticker; redraw() derives the page, the button and the cover from the current
 * state. The coroutines hold a QPointer to the panel and test it after waiting, as the widget can
 * be destroyed in between.
 */
#include "plug_outlet_countdown_panel.h"

#include <QtGui/QPainter>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "app_localizations.h"
#include "button/pexa_button.h"
#include "count_down_widget.h"
#include "detail_frame_widgets.h"
#include "hardware_detail_view_model.h"
#include "hardware_ops.h"
#include "l10n.h"
#include "pexa_theme_function.h"
#include "provider_scope.h"
#include "toast/pexa_toast.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QRgb kRingAccent = 0xFF3773F5;

// Covers the panel until the first load ends and swallows every press.
class LoadingCover final : public QWidget {
 public:
  explicit LoadingCover(QWidget* parent) : QWidget(parent) {
    setObjectName(u"countdownLoadingCover"_s);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new DetailLoadingWidget(36, this), 0, Qt::AlignCenter);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QColor cover = PexaThemeFunction::currentTheme().bg2;
    cover.setAlphaF(0.65);
    painter.fillRect(rect(), cover);
  }
  // An empty handler leaves the event accepted, where QWidget's own would ignore it and let it go
  // on to the parent.
  void mousePressEvent(QMouseEvent*) override {}
  void mouseReleaseEvent(QMouseEvent*) override {}
};

}  // namespace

// ---- ring and running view ----

void PlugOutletCountdownRingPainter::paint(QPainter& painter, const QSizeF& size) const {
  const QPointF centre(size.width() / 2, size.height() / 2);
  // Two pixels less for half of the 4-pixel pen, so the stroke stays inside: 200 by 200 gives a
  // radius of 98.
  const double radius = std::min(size.width(), size.height()) / 2 - 2;
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(_trackColor, 4, Qt::SolidLine, Qt::RoundCap));
  painter.drawEllipse(centre, radius, radius);
  if (_progress <= 0) return;
  const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
  painter.setPen(QPen(QColor::fromRgba(kRingAccent), 4, Qt::SolidLine, Qt::RoundCap));
  // Qt counts angles anticlockwise in sixteenths of a degree: clockwise is negative.
  const int start = int(std::lround(-_startAngle * 180 / M_PI * 16));
  // A progress of 0.25 gives -1440, a quarter turn clockwise. The start angle is in radians: -pi/2
  // becomes +1440, the top of the ring.
  const int span = int(std::lround(-std::min(_progress, 1.0) * 360 * 16));
  painter.drawArc(box, start, span);
}

PlugOutletCountdownRunningView::PlugOutletCountdownRunningView(QWidget* parent) : QWidget(parent) {
  setObjectName(u"countdownRunningView"_s);
  setFixedSize(200, 200);
}

void PlugOutletCountdownRunningView::set(double progress, const QString& timeText, const QString& caption,
                                         QColor trackColor, QColor textColor) {
  _progress = progress;
  _time = timeText;
  _caption = caption;
  _track = trackColor;
  _text = textColor;
  update();
}

void PlugOutletCountdownRunningView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PlugOutletCountdownRingPainter(_progress, _track).paint(painter, QSizeF(size()));
  painter.setPen(_text);
  QFont font = this->font();
  font.setWeight(QFont::Normal);
  font.setPixelSize(42);
  painter.setFont(font);
  const QFontMetrics big(font);
  // Time and caption form one block of 74 pixels around the middle: in a height of 200 the time
  // takes 63 to 114 and the caption starts at 115. QRect::bottom() is the last row inside the box,
  // which is why the caption adds 1.
  const QRect timeBox(8, height() / 2 - 37, width() - 16, 52);
  painter.drawText(timeBox, Qt::AlignCenter, big.elidedText(_time, Qt::ElideRight, timeBox.width()));
  font.setPixelSize(14);
  painter.setFont(font);
  const QFontMetrics small(font);
  const QRect captionBox(8, timeBox.bottom() + 1, width() - 16, 22);
  painter.drawText(captionBox, Qt::AlignCenter, small.elidedText(_caption, Qt::ElideRight, captionBox.width()));
}

// ---- panel ----

PlugOutletCountdownPanel::PlugOutletCountdownPanel(Options options, QWidget* parent)
    : QWidget(parent), PlugCntDownOpsMixin(options.ops), _options(std::move(options)) {
  setObjectName(u"plugOutletCountdownPanel"_s);
  if (_options.bindMode == PlugOutletCountdownBindMode::socketDetailVm) {
    _detail = _options.detail ? _options.detail : ProviderScope::maybeRead<HardwareDetailViewModel>();
  }
  const QPointer<PlugOutletCountdownPanel> self(this);
  _cntDownTicker = std::make_unique<SingleCountdownTicker>(
      [self] {
        if (self) self->redraw();
      },
      [self] {
        if (!self) return;
        // At expiry the device is asked for the record and the outlet status, as the panel does
        // not assume how the countdown ended.
        QCoro::Task<> loading = self->_loadCountDownAndStatus();
        Q_UNUSED(loading);
      });

  const PexaThemeExtension& theme = PexaThemeFunction::currentTheme();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 12, 16, 16);
  column->setSpacing(0);
  _upper = new QWidget(this);
  _upper->setMinimumHeight(240);
  _upperStack = new QStackedLayout(_upper);
  CountDownWidget::Options picker;
  picker.includeNeverOption = false;
  picker.textColor = theme.text3;
  picker.onChanged = [self](int hours, int minutes) {
    if (!self) return;
    self->_pickedHours = hours;
    self->_pickedMinutes = minutes;
  };
  auto* pickerBox = new QWidget(_upper);
  auto* pickerLayout = new QVBoxLayout(pickerBox);
  pickerLayout->setContentsMargins(0, 0, 0, 0);
  _picker = new CountDownWidget(std::move(picker), pickerBox);
  pickerLayout->addStretch(1);
  pickerLayout->addWidget(_picker);
  pickerLayout->addStretch(1);
  // Page 0 is the picker and page 1 the ring; redraw() selects them by these indexes.
  _upperStack->addWidget(pickerBox);
  auto* runningBox = new QWidget(_upper);
  auto* runningLayout = new QVBoxLayout(runningBox);
  runningLayout->setContentsMargins(0, 0, 0, 0);
  _running = new PlugOutletCountdownRunningView(runningBox);
  runningLayout->addWidget(_running, 0, Qt::AlignCenter);
  _upperStack->addWidget(runningBox);
  column->addWidget(_upper);
  column->addSpacing(32);
  PexaButton::Options button;
  button.width = 150;
  button.height = 44;
  button.size = BtnSize::middle;
  button.radius = 8;
  _button = new PexaButton(button, this);
  _button->setObjectName(u"countdownButton"_s);
  column->addWidget(_button, 0, Qt::AlignHCenter);
  column->addStretch(1);
  _cover = new LoadingCover(this);
  if (_detail) {
    connect(_detail, &HardwareDetailViewModel::changed, this, [self] {
      if (!self || !self->_detail) return;
      // The ticker comes first because redraw() reads the remaining time from it.
      self->_cntDownTicker->update(self->_detail->cntDown);
      self->redraw();
    });
  }
  // Needs the widgets built above; with _loaded still false it shows the cover and disables the
  // button.
  redraw();

  // The panel is a parameter and not a capture: a coroutine keeps its parameters in its frame,
  // while the lambda object is gone once the constructor returns.
  auto start = [](QPointer<PlugOutletCountdownPanel> panel) -> QCoro::Task<> {
    QCoro::Task<> loading = panel->_loadCountDownAndStatus();
    co_await std::move(loading);
    if (!panel) co_return;
    // Set after a failed load too, as _loadCountDownAndStatus() catches the errors of both reads;
    // otherwise the cover would stay.
    panel->_loaded = true;
    panel->redraw();
  };
  QCoro::Task<> starting = start(self);
  Q_UNUSED(starting);
}

PlugOutletCountdownPanel::~PlugOutletCountdownPanel() { _cntDownTicker->dispose(); }

QString PlugOutletCountdownPanel::sn() const { return _options.device ? _options.device->sn : QString(); }

void PlugOutletCountdownPanel::setTarget(std::shared_ptr<WakeupDeviceItem> device, qint64 outletIndex) {
  // Compared before the move below empties device. A missing device on either side counts as a
  // change, and a change resets the picked time.
  const bool other = !_options.device || !device || device->deviceId != _options.device->deviceId ||
                     outletIndex != _options.outletIndex;
  _options.device = std::move(device);
  _options.outletIndex = outletIndex;
  if (other) setPicked(0, 0);
}

void PlugOutletCountdownPanel::setPicked(int hours, int minutes) {
  _pickedHours = hours;
  _pickedMinutes = minutes;
  // setInitial() does not call onChanged, so the picked fields are set by hand above.
  _picker->setInitial(hours, minutes);
}

std::optional<PlugCntDown> PlugOutletCountdownPanel::_effectiveCntDown() const {
  if (_options.bindMode == PlugOutletCountdownBindMode::socketDetailVm) {
    return _detail ? _detail->cntDown : std::nullopt;
  }
  return _own;
}

bool PlugOutletCountdownPanel::running() const { return CountdownProgressHelper::isRunning(_effectiveCntDown()); }

qint64 PlugOutletCountdownPanel::_liveRemainSeconds() const {
  const std::optional<PlugCntDown> record = _effectiveCntDown();
  return _cntDownTicker->liveRemainSeconds(record ? record->remain : 0);
}

// Gets the optimistic record, the rolled-back one or the device's own; an empty one stops the
// ticker.
void PlugOutletCountdownPanel::applyCntDownChange(const std::optional<PlugCntDown>& record) {
  if (_options.bindMode == PlugOutletCountdownBindMode::socketDetailVm) {
    if (_detail) _detail->setSelectedHardwareCntDown(record);
  } else {
    _own = record;
    redraw();
  }
  _cntDownTicker->update(record);
}

QString PlugOutletCountdownPanel::_formatRemainDisplay(qint64 seconds) {
  seconds = std::max<qint64>(seconds, 0);
  const qint64 h = seconds / 3600;
  const qint64 m = (seconds % 3600) / 60;
  const qint64 s = seconds % 60;
  auto two = [](qint64 value) { return QString::number(value).rightJustified(2, u'0'); };
  // From an hour up it shows hours and minutes, below that minutes and seconds: 3725 gives 01:02
  // and 125 gives 02:05. Negative input gives 00:00, and 100 hours or more take a third digit.
  return h >= 1 ? two(h) + u':' + two(m) : two(m) + u':' + two(s);
}

void PlugOutletCountdownPanel::redraw() {
  const AppLocalizations& texts = getLocalizations(this);
  const PexaThemeExtension& theme = PexaThemeFunction::currentTheme();
  const bool isRunning = running();
  auto* column = static_cast<QVBoxLayout*>(layout());
  column->setContentsMargins(16, isRunning ? 24 : 12, 16, 16);
  if (isRunning) {
    const std::optional<PlugCntDown> record = _effectiveCntDown();
    const qint64 remain = _liveRemainSeconds();
    const double progress = CountdownProgressHelper::progress(record, remain).value_or(0);
    _running->set(progress, _formatRemainDisplay(remain),
                  record && record->action == 1 ? texts.powerboardCountDownSuffixOpen()
                                                : texts.powerboardCountDownSuffixClose(),
                  theme.fill1, theme.text1);
  } else if (_shownRunning) {
    // Back to the picker, at the last picked time.
    _picker->setInitial(_pickedHours, _pickedMinutes);
  }
  // Remembered for the next call, so that redraw() resets the picker only on the change from ring
  // to picker.
  _shownRunning = isRunning;
  _upperStack->setCurrentIndex(isRunning ? 1 : 0);
  PexaButton::Options button = _button->options();
  button.text = isRunning ? texts.cancel() : texts.powerboardStartCountDown();
  button.type = isRunning ? BtnType::general : BtnType::primary;
  button.disabled = _busy || !_loaded;
  const QPointer<PlugOutletCountdownPanel> self(this);
  // The action is tied to the state that was drawn, so the tap does what the label said.
  button.onTap = [self, isRunning] {
    if (!self) return;
    QCoro::Task<> acting = isRunning ? self->_cancelCountDown() : self->_startCountDown();
    Q_UNUSED(acting);
  };
  _button->setAccessibleName(button.text);
  _button->setOptions(button);
  _cover->setVisible(!_loaded);
  _cover->setGeometry(rect());
  _cover->raise();
}

void PlugOutletCountdownPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  _cover->setGeometry(rect());
}

QCoro::Task<> PlugOutletCountdownPanel::_loadCountDownAndStatus() {
  const QPointer<PlugOutletCountdownPanel> self(this);
  std::shared_ptr<WakeupDeviceItem> device = _options.device;
  const qint64 index = _options.outletIndex;
  QString serial_number = sn();
  std::optional<PlugCntDown> record;
  std::optional<PlugStatus> status;
  // Both asked at once. Each answer that came is shown: a failed status read must not hide a
  // countdown the device reported running (the picker would offer a second one it refuses).
  QCoro::Task<PlugCntDown> countdown = fetchLatestCntDown();
  // QCoro tasks start when they are created, so this read is already under way while the first one
  // is awaited.
  QCoro::Task<PlugStatus> reading = ExtensionDetailPlugOpsOnWakeupDeviceItem::getPlugStatus(device, serial_number);
  try {
    record = co_await std::move(countdown);
  } catch (const std::exception&) {
    record.reset();
  }
  try {
    status = co_await std::move(reading);
  } catch (const std::exception&) {
    status.reset();
  }
  if (!self) co_return;
  if (status) {
    // An outlet the answer does not list clears the status; a failed read leaves the old one in
    // place.
    const PlugSocketStatus* outlet = status->getOutlet(index);
    self->_outletStatus = outlet ? std::optional<PlugSocketStatus>(*outlet) : std::nullopt;
    self->redraw();
  }
  // Without an answer the countdown shown so far is kept.
  if (record) self->applyCntDownChange(*record);
}

QCoro::Task<> PlugOutletCountdownPanel::_startCountDown() {
  const QPointer<PlugOutletCountdownPanel> self(this);
  const qint64 seconds = qint64(_pickedHours) * 3600 + qint64(_pickedMinutes) * 60;
  const AppLocalizations& texts = getLocalizations(this);
  // Zero would make a record that isRunning() rejects, so it is stopped here with a hint.
  if (seconds <= 0) {
    PexaToast::showToast(window(), texts.hwSetCountdownDuration());
    co_return;
  }
  _busy = true;
  redraw();
  // Read before the optimistic record goes in, which makes running() true at once.
  const bool wasRunning = running();
  // Ends in the other state: off for an outlet that is on now, on in every other case.
  const qint64 action = _outletStatus && _outletStatus->status == 1 ? 0 : 1;
  QCoro::Task<> adding = addCntDownOptimistic(action, seconds, texts.hwSetCountdownFailed());
  co_await std::move(adding);
  if (!self) co_return;
  // After a successful start the picks go to 0:00, so the picker is fresh when it returns. After a
  // refusal the record was rolled back; if nothing runs, the picked time stays for another try.
  if (!wasRunning && self->running()) {
    self->_pickedHours = 0;
    self->_pickedMinutes = 0;
  }
  self->_busy = false;
  self->redraw();
}

QCoro::Task<> PlugOutletCountdownPanel::_cancelCountDown() {
  const QPointer<PlugOutletCountdownPanel> self(this);
  _busy = true;
  redraw();
  // A refusal brings the old countdown back through the mixin's rollback, so only the busy flag is
  // left to clear here.
  QCoro::Task<> cancelling = cancelCntDownOptimistic(getLocalizations(this).hwCancelCountdownFailed());
  co_await std::move(cancelling);
  if (!self) co_return;
  self->_busy = false;
  self->redraw();
}
