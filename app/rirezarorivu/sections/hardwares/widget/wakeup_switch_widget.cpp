#include "wakeup_switch_widget.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QLinearGradient>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtGui/QWindow>

#include <algorithm>
#include <cmath>
#include <exception>

#include "app_localizations.h"
#include "hardware_checks.h"
#include "hardware_ops.h"
#include "host_manager_vm.h"
#include "icon/pexa_icon_data.h"
#include "icon/pexa_icon_fonts.h"
#include "destination_handler_type.h"
#include "l10n.h"
#include "navigator_notifier.h"
#include "p_http_error.h"
#include "pexa_material_page.h"
#include "pexa_router.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "provider_scope.h"
#include "router_dialog.h"
#include "time_source.h"
#include "toast/pexa_toast.h"
#include "vn_host.h"
#include "vn_logger.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QRgb kBrandBlue = 0xFF3773F5;
constexpr QRgb kHoverBlue = 0xFF5991F7;
constexpr QRgb kRingTop = 0xFFFF9A2E;
constexpr QRgb kRingBottom = 0xFFD25F00;
constexpr qint64 kRippleFrameMs = 16;

double startRadiusFor(double s) { return std::max(s / 2 + 4, s * 4 / 9); }

// The host's feature panel as a pushed page; a bare page only where no panel was installed.
QWidget* pluginsPanelPage(const std::shared_ptr<VNHost>& host, bool fullPage, QWidget* parent) {
  if (const auto& build = WakeupSwitchWidget::pluginsPanelBuilder()) return build(parent, host, fullPage);
  VnLogger::warning(u"[wakeup_switch_widget] [pluginsPanelPage] no feature panel installed"_s);
  auto* page = new QWidget(parent);
  page->setObjectName(u"pluginsWidgetPlaceholder"_s);
  if (!fullPage) page->setFixedWidth(300);
  return page;
}

void selectHostAndPushPanel(QWidget* context, HostManagerVm& hosts, const std::shared_ptr<VNHost>& host,
                            bool fullPage) {
  hosts.setSelectedHost(host);
  hosts.setShowHostDetailPopup(true);
  auto page = std::make_shared<PexaMaterialPage>(
      [host, fullPage](QWidget* parent) { return pluginsPanelPage(host, fullPage, parent); },
      u"/pluginsWidget"_s);
  QCoro::Task<QVariant> pushing = PexaRouter::push(context, page);
  Q_UNUSED(pushing);
}

}  // namespace

// ---- RippleEffectWidget ----

RippleEffectWidget::RippleEffectWidget(Options options, QWidget* parent) : QWidget(parent), _options(options) {
  setObjectName(u"rippleEffect"_s);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
}

void RippleEffectWidget::setOptions(Options options) {
  _options = options;
  update();
}

void RippleEffectWidget::setHoleRadius(double radius) {
  if (radius == _holeRadius && !_clip.isEmpty()) return;
  _holeRadius = radius;
  _clip = holeClip(QRectF(rect()), _holeRadius);
  update();
}

void RippleEffectWidget::setPhase(std::optional<double> value) {
  if (value == _phase) return;
  _phase = value;
  update();
}

double RippleEffectWidget::_waveMod(double a, double b) { return std::fmod(std::fmod(a, b) + b, b); }

QPainterPath RippleEffectWidget::holeClip(const QRectF& box, double radius) {
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  path.addRect(box);
  path.addEllipse(box.center(), radius, radius);
  return path;
}

QList<RippleEffectWidget::Ring> RippleEffectWidget::ringsAt(const Options& options, double value) {
  QList<Ring> rings;
  if (value == 0) return rings;
  const double start = std::max(options.startRadius, options.smallestRadius);
  const double span = std::max(options.largestRadius - start, 1.0);
  const double period = double(std::max<qint64>(options.periodMs, 1));
  auto ring = [&](double t) {
    t = std::clamp(t, 0.0, 1.0);
    const double radius = start + t * span;
    const double opacity =
        options.largestRadius > 0 ? std::clamp((1 - radius / options.largestRadius) * 0.85, 0.0, 1.0) : 0.0;
    if (opacity > 0.02) rings.append({radius, opacity});
  };
  ring(value);
  ring(_waveMod(value * period - double(options.phaseOffsetMs), period) / period);
  return rings;
}

void RippleEffectWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  _clip = holeClip(QRectF(rect()), _holeRadius);
}

void RippleEffectWidget::paintEvent(QPaintEvent*) {
  if (!_phase) return;
  const QList<Ring> rings = ringsAt(_options, *_phase);
  if (rings.isEmpty()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setClipPath(_clip);
  painter.setBrush(Qt::NoBrush);
  const QPointF centre = QRectF(rect()).center();
  for (const Ring& ring : rings) {
    QColor colour = _options.color;
    colour.setAlphaF(float(colour.alphaF() * ring.opacity));
    painter.setPen(QPen(colour, _options.ringWidth));
    painter.drawEllipse(centre, ring.radius, ring.radius);
  }
}

// ---- WakeupSwitchWidget ----

WakeupSwitchWidget::PluginsPanelBuilder& WakeupSwitchWidget::pluginsPanelBuilder() {
  static PluginsPanelBuilder builder;
  return builder;
}

WakeupSwitchWidget::Services WakeupSwitchWidget::defaultServices() {
  Services services;
  services.setPlugStatus = [](QString sn, qint64 index, qint64 status) {
    return ExtensionDetailPlugOpsOnWakeupDeviceItem::setPlugStatus(std::move(sn), index, status);
  };
  services.openBoundHost = [](QWidget* context, std::shared_ptr<VNHost> host, bool isPortrait) {
    auto* hosts = ProviderScope::maybeRead<HostManagerVm>();
    if (!context || !host || !hosts) return;
    if (isPortrait || hosts->getGroupList().size() <= 1) {
      selectHostAndPushPanel(context, *hosts, host, isPortrait);
      return;
    }
    // The device page reads "remoteid" as: All Devices, that host selected with its detail open,
    // and the list turned to the host's page.
    NavigatorNotifier::changeTab(context, DestinationHandlerType::device, QVariantMap{{u"remoteid"_s, host->remoteId()}});
  };
  return services;
}

WakeupSwitchWidget::WakeupSwitchWidget(Options options, QWidget* parent, Services services)
    : QWidget(parent), _options(std::move(options)), _services(std::move(services)) {
  setObjectName(u"wakeupSwitch"_s);
  setMouseTracking(true);
  setAttribute(Qt::WA_Hover);
  _ripple = new RippleEffectWidget({}, this);
  double ratio = 1;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) ratio = screen->devicePixelRatio();
  updateSweep(ratio);
  applyGeometry();
}

WakeupSwitchWidget::~WakeupSwitchWidget() = default;

void WakeupSwitchWidget::setOptions(Options options) {
  const bool sized = options.width != _options.width || options.height != _options.height;
  _options = std::move(options);
  if (sized) {
    updateSweep(devicePixelRatioF());
    applyGeometry();
  }
  setCursor(_options.enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
  if (!_options.enabled) _hovered = false;
  update();
}

double WakeupSwitchWidget::side() const { return std::max(_options.width, _options.height); }

void WakeupSwitchWidget::applyGeometry() {
  const double s = side();
  const int box = int(std::lround(s * 11 / 6));
  setFixedSize(box, box);
  _ripple->setGeometry(rect());
  _ripple->setOptions({.largestRadius = s * 11 / 12,
                       .smallestRadius = s * 4 / 9,
                       .startRadius = s / 2 + 4,
                       .periodMs = _sweepMs,
                       .color = QColor(kBrandBlue),
                       .ringWidth = 2,
                       .phaseOffsetMs = 272});
  _ripple->setHoleRadius(s / 2 + 4);
  setCursor(_options.enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

qint64 WakeupSwitchWidget::_sweepMsForDpr(double s, double dpr) {
  const double span = std::max(s * 11 / 12 - startRadiusFor(s), 1.0);
  const double ratio = dpr > 0 ? dpr : 1;
  // The division is exact in theory at some ratios; a rounding error must not add a step.
  const double steps = std::ceil(span / (4 / ratio) - 1e-9);
  const double base = std::max(260.0, steps * 20);
  return std::max<qint64>(std::llround(base * 1.7), 40);
}

void WakeupSwitchWidget::updateSweep(double dpr) {
  const qint64 sweep = _sweepMsForDpr(side(), dpr);
  if (sweep == _sweepMs) return;
  _sweepMs = sweep;
  RippleEffectWidget::Options ripple = _ripple->options();
  ripple.periodMs = _sweepMs;
  _ripple->setOptions(ripple);
}

void WakeupSwitchWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Moving to a screen of another ratio, or a new theme.
  if (event->type() == QEvent::ScreenChangeInternal || event->type() == QEvent::StyleChange ||
      event->type() == QEvent::ParentChange) {
    updateSweep(devicePixelRatioF());
  }
}

QString WakeupSwitchWidget::deviceTitle(const WakeupDeviceItem* device, qint64 plugIndex) {
  if (!device) return {};
  QString title = device->name;
  if (device->outletCount >= 2) title += u" S"_s + QString::number(plugIndex + 1);
  return title;
}

QRect WakeupSwitchWidget::buttonRect() const {
  const QSizeF size(_options.width, _options.height);
  QRectF box(QPointF(0, 0), size);
  box.moveCenter(QRectF(rect()).center());
  return box.toRect();
}

QColor WakeupSwitchWidget::buttonColor() const {
  const QColor neutral = PexaThemeFunction::theme(this).fill3;
  if (!_options.enabled) return neutral;
  if (_hovered) return QColor(_options.isOn ? kHoverBlue : kBrandBlue);
  return _options.isOn ? QColor(kBrandBlue) : neutral;
}

void WakeupSwitchWidget::paintCircularProgress(QPainter& painter, const QRectF& square, double progress,
                                               const QColor& track) {
  const double d = square.width();
  const double radius = (d - 1) / 2;
  const QPointF centre = square.center();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(track, 1));
  painter.drawEllipse(centre, radius, radius);
  if (progress > 0) {
    QLinearGradient gradient(square.topLeft(), square.bottomLeft());
    gradient.setColorAt(0, QColor(kRingTop));
    gradient.setColorAt(1, QColor(kRingBottom));
    QPen pen(QBrush(gradient), 1);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    const QRectF arc(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    // From the top, clockwise: Qt counts sixteenths of a degree, counter-clockwise.
    painter.drawArc(arc, 90 * 16, -int(std::lround(std::min(progress, 1.0) * 360 * 16)));
  }
  painter.restore();
}

void WakeupSwitchWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPointF centre = QRectF(rect()).center();
  if (_options.countdownProgress && *_options.countdownProgress > 0) {
    const double d = _options.width + 6;
    QRectF square(0, 0, d, d);
    square.moveCenter(centre);
    QColor track = PexaThemeFunction::theme(this).border3;
    track.setAlphaF(0.3f);
    paintCircularProgress(painter, square, *_options.countdownProgress, track);
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(buttonColor());
  painter.drawEllipse(QRectF(buttonRect()));
  const double glyphSize = _options.iconSize;
  QRectF glyph(0, 0, glyphSize, glyphSize);
  glyph.moveCenter(centre);
  PexaIconFonts::paint(painter, glyph, PexaIconData(kPowerGlyph), QColor(Qt::white));
}

void WakeupSwitchWidget::mouseMoveEvent(QMouseEvent* event) {
  QWidget::mouseMoveEvent(event);
  const QPointF d = event->position() - QRectF(buttonRect()).center();
  const bool inside = _options.enabled && std::hypot(d.x(), d.y()) <= side() / 2;
  if (inside != _hovered) {
    _hovered = inside;
    update();
  }
}

void WakeupSwitchWidget::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  if (_hovered) {
    _hovered = false;
    update();
  }
}

void WakeupSwitchWidget::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton || !_options.enabled) return;
  if (!buttonRect().contains(event->position().toPoint())) return;
  _switchStatus();
}

void WakeupSwitchWidget::startRipple() {
  _rippleStartMs = vn::toolkit::monotonicMs();
  const QPointer<WakeupSwitchWidget> self(this);
  _rippleTimer = vn::toolkit::periodic(kRippleFrameMs, [self] {
    if (!self) return;
    const qint64 elapsed = vn::toolkit::monotonicMs() - self->_rippleStartMs;
    const qint64 period = std::max<qint64>(self->_sweepMs, 1);
    self->_ripple->setPhase(double(elapsed % period) / double(period));
  });
  _ripple->setPhase(0.0);
}

void WakeupSwitchWidget::stopRipple() {
  _rippleTimer.reset();
  _ripple->setPhase(std::nullopt);
}

void WakeupSwitchWidget::_switchStatus() {
  if (!_options.enabled || _busy) return;
  _busy = true;
  const AppLocalizations& texts = getLocalizations(this);
  const bool wasOn = _options.isOn;
  const QString title = deviceTitle(_options.hardware.get(), _options.plugIndex);
  const std::shared_ptr<VNHost> host = _options.bindedHost;
  const bool hostAwareOff = host && wasOn;

  RouterDialog::ModalDialogOptions dialog;
  dialog.title = (wasOn ? texts.close() : texts.openText()) + u' ' + title;
  dialog.content = wasOn ? texts.closeHardwareTips() : texts.openHardwareTips();
  dialog.cancelText = texts.cancel();
  dialog.sureText = texts.shellOkBtn();
  if (host) {
    if (wasOn) {
      dialog.content = texts.hadBindedHostCloseHardwareTips(host->name());
      dialog.cancelText = texts.forcedPowerCut();
      dialog.sureText = texts.shutDownAndCutPower();
    } else {
      dialog.content = texts.boundHostPowerOnTips(host->name());
    }
  }
  const QPointer<WakeupSwitchWidget> self(this);
  dialog.onWillPop = [self] {
    if (self && !self->_closingForAction) self->_busy = false;
  };
  dialog.closeCallback = [self](QWidget* box) {
    if (self) self->_busy = false;
    if (box) PexaRouter::pop(box);
  };
  auto forced = [self, wasOn](QWidget* box) {
    if (!self) {
      if (box) PexaRouter::pop(box);
      return;
    }
    QCoro::Task<> running = self->forcedPowerCut(box, wasOn);
    Q_UNUSED(running);
  };
  if (hostAwareOff) {
    dialog.cancelCallback = forced;
    dialog.sureCallback = [self](QWidget* box) {
      if (self) {
        self->powerOffAndCutPower(box);
      } else if (box) {
        PexaRouter::pop(box);
      }
    };
  } else {
    dialog.cancelCallback = [self](QWidget* box) {
      if (self) self->_busy = false;
      if (box) PexaRouter::pop(box);
    };
    dialog.sureCallback = forced;
  }
  QCoro::Task<QVariant> showing = RouterDialog::showModalDialog(this, std::move(dialog));
  Q_UNUSED(showing);
}

QCoro::Task<> WakeupSwitchWidget::forcedPowerCut(QWidget* dialog, bool wasOn) {
  _closingForAction = true;
  if (dialog) PexaRouter::pop(dialog);
  _closingForAction = false;
  _busy = true;
  const QPointer<WakeupSwitchWidget> self(this);
  const AppLocalizations& texts = getLocalizations(this);
  const QString fallback = wasOn ? texts.closeFailed() : texts.hwOpenFailed();
  startRipple();
  const qint64 started = vn::toolkit::monotonicMs();
  std::optional<QString> failure;
  try {
    QString sn = _options.hardware ? _options.hardware->sn : QString();
    const qint64 index = _options.plugIndex;
    const qint64 status = wasOn ? 0 : 1;
    co_await _services.setPlugStatus(sn, index, status);
    if (self) {
      self->_busy = false;
      const qint64 elapsed = vn::toolkit::monotonicMs() - started;
      if (elapsed < kMinimumRippleMs) {
        const qint64 rest = kMinimumRippleMs - elapsed;
        co_await vn::toolkit::sleepFor(rest);
      }
    }
  } catch (const PHttpError& error) {
    failure = plugResultErrorMessage(ResponseError::of(error)).value_or(fallback);
  } catch (const std::exception&) {
    failure = fallback;
  }
  // The switch may be gone, and `this` with it.
  if (self.isNull()) co_return;
  _busy = false;
  stopRipple();
  if (failure) {
    PexaToast::showToast(this, *failure);
    co_return;
  }
  const std::function<void(bool)> onChanged = _options.onChanged;
  if (onChanged) onChanged(!wasOn);
}

void WakeupSwitchWidget::powerOffAndCutPower(QWidget* dialog) {
  _closingForAction = true;
  if (dialog) PexaRouter::pop(dialog);
  _closingForAction = false;
  _busy = false;
  if (!_options.bindedHost || !_services.openBoundHost) return;
  _services.openBoundHost(this, _options.bindedHost, _options.isPortrait);
}
