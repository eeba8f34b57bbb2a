#include "bind_device_list_widget.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <exception>
#include <utility>

#include "app_localizations.h"
#include "detail_frame_widgets.h"
#include "device_list_compact_widget.h"
#include "hardware_detail_view_model.h"
#include "hardware_item_utils.h"
#include "hardware_ops.h"
#include "hardware_record_updates.h"
#include "host_manager_vm.h"
#include "host_order.h"
#include "l10n.h"
#include "pexa_router.h"
#include "provider_scope.h"
#include "router_dialog.h"
#include "theme_utils.h"
#include "time_source.h"
#include "toast/pexa_toast.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_host_view_model_extension.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The default an outlet gets when it has none: its power goes five minutes after the host shut down.
constexpr qint64 kDefaultShutdownDelaySeconds = 300;

const AppLocalizations& bindTextsFor(const QWidget* widget) {
  return widget && widget->parentWidget() ? getLocalizations(widget) : l10n();
}

}  // namespace

// ---- BindDeviceListSkeleton ----

BindDeviceListSkeleton::BindDeviceListSkeleton(QWidget* parent) : QWidget(parent) {
  setObjectName(u"bindDeviceListSkeleton"_s);
  setMinimumHeight(2 * 8 + kRows * kRowHeight + (kRows - 1) * kRowGap);
  _startMs = vn::toolkit::monotonicMs();
  _ticker = vn::toolkit::periodic(16, [this] { update(); });
}

BindDeviceListSkeleton::~BindDeviceListSkeleton() = default;

QList<QRectF> BindDeviceListSkeleton::rowRects() const {
  QList<QRectF> rows;
  for (int i = 0; i < kRows; ++i) {
    rows << QRectF(12, 8 + i * (kRowHeight + kRowGap), std::max(0, width() - 24), kRowHeight);
  }
  return rows;
}

QColor BindDeviceListSkeleton::baseColor() const {
  return ThemeUtils::isDarkMode(this) ? QColor::fromRgba(0xFF2B2B2B) : QColor::fromRgba(0xFFE3E3E3);
}

QColor BindDeviceListSkeleton::highlightColor() const {
  return ThemeUtils::isDarkMode(this) ? QColor::fromRgba(0xFF3A3A3A) : QColor::fromRgba(0xFFF2F2F2);
}

double BindDeviceListSkeleton::shimmerValue() const {
  if (_held) return *_held;
  const qint64 elapsed = vn::toolkit::monotonicMs() - _startMs;
  return double(elapsed % kShimmerMs) / double(kShimmerMs);
}

void BindDeviceListSkeleton::setShimmerValue(double value) {
  _held = std::clamp(value, 0.0, 1.0);
  _ticker.reset();
  update();
}

void BindDeviceListSkeleton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath rows;
  for (const QRectF& row : rowRects()) rows.addRoundedRect(row, 10, 10);
  // The gradient only where the rows are, moved across the width as the shimmer runs.
  const double w = width() > 0 ? double(width()) : 1.0;
  const double shift = w * (2 * shimmerValue() - 1);
  QLinearGradient gradient(QPointF(shift, 0), QPointF(shift + w, 0));
  gradient.setColorAt(0.35, baseColor());
  gradient.setColorAt(0.5, highlightColor());
  gradient.setColorAt(0.65, baseColor());
  gradient.setSpread(QGradient::PadSpread);
  painter.fillPath(rows, gradient);
}

// ---- BindDeviceListWidget ----

BindDeviceListWidget::BindDeviceListWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"bindDeviceListWidget"_s);
  const AppLocalizations& texts = bindTextsFor(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(
      new DetailNavWidget({.title = texts.bindDevice(), .onBack = _options.onBack, .rightView = nullptr, .subtitle = nullptr},
                          this));
  _body = new QVBoxLayout;
  _body->setContentsMargins(0, 0, 0, 0);
  column->addLayout(_body, 1);
  column->addSpacing(16);
  QCoro::Task<> loading = _ensureRemotesLoaded();
  Q_UNUSED(loading);
}

BindDeviceListWidget::~BindDeviceListWidget() = default;

QList<std::shared_ptr<VNHost>> BindDeviceListWidget::canBindHostList(const QList<std::shared_ptr<VNHost>>& hosts) {
  QList<std::shared_ptr<VNHost>> bindable;
  for (const std::shared_ptr<VNHost>& host : hosts) {
    if (!host || host->fcStateInfo.has_value()) continue;
    if (!VNHostViewModelExtension::isSystemType(*host, SystemType::windows) &&
        !VNHostViewModelExtension::isSystemType(*host, SystemType::linux)) {
      continue;
    }
    if (host->remoteId().isEmpty()) continue;
    bindable << host;
  }
  return HostOrder::sortHostList(bindable);
}

HardwareDetailViewModel* BindDeviceListWidget::detail() const {
  return _options.detail ? _options.detail : ProviderScope::maybeRead<HardwareDetailViewModel>();
}

QCoro::Task<> BindDeviceListWidget::_ensureRemotesLoaded() {
  HostManagerVm* hosts = ProviderScope::maybeRead<HostManagerVm>();
  if (hosts && !hosts->loaded) {
    _loading = true;
    rebuild();
    const QPointer<BindDeviceListWidget> self(this);
    try {
      co_await hosts->refreshDeviceList(this, true, false);
    } catch (const std::exception&) {
      // The list then shows what the host manager holds.
    }
    if (!self) co_return;
    _loading = false;
  }
  rebuild();
}

void BindDeviceListWidget::rebuild() {
  delete _skeleton;
  _skeleton = nullptr;
  delete _list;
  _list = nullptr;
  while (QLayoutItem* item = _body->takeAt(0)) delete item;
  if (_loading) {
    _skeleton = new BindDeviceListSkeleton(this);
    _body->addWidget(_skeleton);
    _body->addStretch(1);
    return;
  }
  _shown = canBindHostList(VNHostMgr::share().remoteHosts());
  const QPointer<BindDeviceListWidget> self(this);
  device_compact::DeviceListWidget::Options list;
  list.hosts = _shown;
  list.handlers.onTap = [self](std::shared_ptr<VNHost> host) {
    if (self) self->showBindDeviceConfirmDialog(host);
  };
  list.showMoreButton = false;
  list.hoverRows = true;
  _list = new device_compact::DeviceListWidget(std::move(list), this);
  _body->addWidget(_list, 1);
}

void BindDeviceListWidget::showBindDeviceConfirmDialog(const std::shared_ptr<VNHost>& host) {
  if (!host) return;
  const AppLocalizations& texts = bindTextsFor(this);
  const QPointer<BindDeviceListWidget> self(this);
  RouterDialog::ModalDialogOptions dialog;
  dialog.title = texts.bindDevice();
  dialog.content = texts.makesureBindDevice(host->name());
  dialog.cancelText = texts.cancel();
  dialog.sureText = texts.shellOkBtn();
  const auto close = [](QWidget* box) {
    if (box) PexaRouter::pop(box);
  };
  dialog.cancelCallback = close;
  dialog.closeCallback = close;
  dialog.sureCallback = [self, host](QWidget* box) {
    if (!self) {
      if (box) PexaRouter::pop(box);
      return;
    }
    QCoro::Task<> binding = self->confirmBind(host, QPointer<QWidget>(box));
    Q_UNUSED(binding);
  };
  QCoro::Task<QVariant> showing = RouterDialog::showModalDialog(this, std::move(dialog));
  Q_UNUSED(showing);
}

QCoro::Task<> BindDeviceListWidget::confirmBind(std::shared_ptr<VNHost> host, QPointer<QWidget> dialog) {
  // A second confirm while the first still runs would bind twice.
  if (_binding || !host) co_return;
  _binding = true;
  const bool hadDialog = !dialog.isNull();
  const QPointer<BindDeviceListWidget> self(this);
  const std::shared_ptr<WakeupDeviceItem> device = _options.device;
  const qint64 index = _options.index;
  QString remoteId = host->remoteId();
  QString sn = device ? device->sn : QString();
  bool bound = false;
  bool delayFailed = false;
  try {
    co_await ExtensionDetailBaseOnWakeupDeviceItem::bindDevice(device, index, remoteId, sn);
    bound = true;
    if (!device || HardwareRecordUpdates::shutdownDelaySecondsForOutlet(*device, index) < 1) {
      try {
        co_await ExtensionDetailBaseOnWakeupDeviceItem::setSocketDelay(device, kDefaultShutdownDelaySeconds, index, sn);
      } catch (const std::exception&) {
        // The host is bound on the device all the same: the screens follow the device, and the
        // delay can be set on the bound-host page.
        delayFailed = true;
      }
    }
  } catch (const std::exception&) {
    bound = false;
  }
  if (!self) co_return;
  _binding = false;
  const AppLocalizations& texts = bindTextsFor(this);
  if (!bound) {
    const bool strip = device && HardwareItemUtils::isPowerStripLike(*device);
    PexaToast::showToast(this, strip ? texts.bindPowerStripFail() : texts.bindSocketFail());
    co_return;
  }
  if (hadDialog && !dialog) co_return;
  if (HardwareDetailViewModel* model = detail()) model->onBindDeviceSucceeded(device, index, remoteId);
  if (dialog) PexaRouter::pop(dialog.data());
  if (delayFailed) PexaToast::showToast(this, texts.settingFail());
  const std::function<void()> onBound = _options.onBound;
  if (onBound) {
    onBound();
  } else {
    PexaRouter::pop(this, false, QVariant(true));
  }
}
