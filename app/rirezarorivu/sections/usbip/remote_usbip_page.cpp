#include "remote_usbip_page.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <array>

#include "exception_text.h"
#include "global.h"
#include "kit/kit_theme.h"
#include "app_localizations.h"
#include "l10n.h"
#include "notice/loading_widget.h"
#include "remote_usbip_vm.h"
#include "switch/pexa_switch.h"
#include "toast/pexa_toast.h"
#include "track_log.h"
#include "usbip_ipc_client.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kMargin = 20;
const QColor kErrorRed(0xFFF5'3F3F);

std::shared_ptr<RemoteUsbipPage::Services>& installedPageServices() {
  static std::shared_ptr<RemoteUsbipPage::Services> services;
  return services;
}

std::shared_ptr<RemoteUsbipPage::Services> standardServices() {
  auto services = std::make_shared<RemoteUsbipPage::Services>();
  services->sendEvent = [](const QString& page, const QString& action, const QString& value) {
    TrackLog::Event event;
    event.clientPage = page;
    event.action = action;
    event.value = value;
    TrackLog::sendDataAnalysisEvent(event);
  };
  services->hideWindow = [](QWidget* window) {
    if (window) window->hide();
  };
  services->destroyWindow = [](QWidget* window) {
    if (window) window->close();
    // The helper process has this one window: without it the process has nothing left to do.
    if (Global::isRemotePlugin()) QCoreApplication::exit(0);
  };
  return services;
}

// A speed cell: a tap moves its unit on.
class SpeedCell final : public QLabel {
 public:
  SpeedCell(const QString& text, std::function<void()> onTap, QWidget* parent)
      : QLabel(text, parent), _onTap(std::move(onTap)) {
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) {
      const std::function<void()> tap = _onTap;
      tap();
    }
  }

 private:
  std::function<void()> _onTap;
};

// A red ring with a cross: the last request for the device failed.
class ErrorRing final : public QWidget {
 public:
  explicit ErrorRing(int size, QWidget* parent) : QWidget(parent) { setFixedSize(size, size); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal pen = std::max(1.5, width() / 10.0);
    painter.setPen(QPen(kErrorRed, pen));
    const QRectF ring = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    painter.drawEllipse(ring);
    const qreal inset = ring.width() * 0.32;
    const QRectF cross = ring.adjusted(inset, inset, -inset, -inset);
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.drawLine(cross.topRight(), cross.bottomLeft());
  }
};

QFrame* verticalLine(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::VLine);
  line->setFixedWidth(1);
  line->setFixedHeight(16);
  return line;
}

QLabel* cell(const QString& text, int width, Qt::Alignment align, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFixedWidth(width);
  label->setAlignment(align | Qt::AlignVCenter);
  return label;
}

void runDetached(QCoro::Task<> task, QString where) {
  [](QCoro::Task<> run, QString line) -> QCoro::Task<> {
    try {
      co_await std::move(run);
    } catch (...) {
      VnLogger::error(u"[remote_usbip_page] ["_s + line + u"] "_s + vn::tool::exceptionText(std::current_exception()));
    }
  }(std::move(task), std::move(where));
}

}  // namespace

std::shared_ptr<RemoteUsbipPage::Services> RemoteUsbipPage::Services::installed() {
  if (!installedPageServices()) installedPageServices() = standardServices();
  return installedPageServices();
}

void RemoteUsbipPage::Services::install(std::shared_ptr<Services> services) { installedPageServices() = std::move(services); }

RemoteUsbipPage::RemoteUsbipPage(const QString& remoteId, QWidget* parent)
    : QWidget(parent), _remoteId(remoteId), _services(Services::installed()) {
  setObjectName(u"remoteUsbipPage"_s);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  column->setSpacing(12);

  auto* tip = new QLabel(l10n().usbip_mapping_tip(), this);
  tip->setObjectName(u"usbipTip"_s);
  column->addWidget(tip);

  auto* header = new QWidget(this);
  header->setObjectName(u"usbipHeader"_s);
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(0, 0, 0, 0);
  headerRow->setSpacing(0);
  auto* nameHeader = cell(l10n().device_name(), kNameWidth, Qt::AlignLeft, header);
  nameHeader->setObjectName(u"usbipHeaderName"_s);
  headerRow->addWidget(nameHeader);
  headerRow->addWidget(verticalLine(header));
  auto* upHeader = cell(l10n().up_speed(), kSpeedWidth, Qt::AlignHCenter, header);
  upHeader->setObjectName(u"usbipHeaderUp"_s);
  headerRow->addWidget(upHeader);
  headerRow->addWidget(verticalLine(header));
  auto* downHeader = cell(l10n().down_speed(), kSpeedWidth, Qt::AlignHCenter, header);
  downHeader->setObjectName(u"usbipHeaderDown"_s);
  headerRow->addWidget(downHeader);
  headerRow->addWidget(verticalLine(header));
  headerRow->addSpacing(kStatusGap);
  auto* stateHeader = cell(l10n().state(), kStatusWidth, Qt::AlignLeft, header);
  stateHeader->setObjectName(u"usbipHeaderState"_s);
  headerRow->addWidget(stateHeader);
  headerRow->addStretch(1);
  column->addWidget(header);

  auto* divider = new QFrame(this);
  divider->setFrameShape(QFrame::HLine);
  divider->setObjectName(u"usbipDivider"_s);
  column->addWidget(divider);

  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(u"usbipRows"_s);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  _rowsHost = new QWidget(scroll);
  _rowsLayout = new QVBoxLayout(_rowsHost);
  _rowsLayout->setContentsMargins(0, 0, 0, 0);
  _rowsLayout->setSpacing(0);
  _rowsLayout->addStretch(1);
  scroll->setWidget(_rowsHost);
  column->addWidget(scroll, 1);

  const QPointer<RemoteUsbipPage> guard(this);
  RemoteUsbipVM::WindowOps window;
  window.hide = [guard] {
    if (guard) guard->_services->hideWindow(guard->window());
  };
  window.destroy = [guard] {
    if (guard) guard->_services->destroyWindow(guard->window());
  };
  _vm = RemoteUsbipVM::create(remoteId, std::move(window));
  connect(_vm.get(), &RemoteUsbipVM::changed, this, &RemoteUsbipPage::rebuild);
  rebuild();
}

RemoteUsbipPage::~RemoteUsbipPage() {
  if (_vm) _vm->dispose();
}

QString RemoteUsbipPage::_formatSpeed(qint64 bytesPerSecond, int unitIndex) {
  if (bytesPerSecond == 0) return u"-"_s;
  static const std::array<double, 4> divisors = {1.0, 1024.0, 1048576.0, 1073741824.0};
  static const std::array<QString, 4> units = {u"B/s"_s, u"KB/s"_s, u"MB/s"_s, u"GB/s"_s};
  const auto index = static_cast<size_t>(std::clamp(unitIndex, 0, 3));
  const double value = static_cast<double>(bytesPerSecond) / divisors.at(index);
  return u" "_s + QString::number(value, 'f', 2) + u" "_s + units.at(index);
}

void RemoteUsbipPage::tapUpSpeed(const QString& busId) {
  _upUnits.insert(busId, (upUnit(busId) + 1) % 4);
  rebuild();
}

void RemoteUsbipPage::tapDownSpeed(const QString& busId) {
  _downUnits.insert(busId, (downUnit(busId) + 1) % 4);
  rebuild();
}

void RemoteUsbipPage::toggleDevice(const UsbipDeviceViewData& row, bool on) {
  _pending.insert(row.busId, {on ? UsbipDeviceStatus::mapped : UsbipDeviceStatus::none, false});
  _services->sendEvent(u"USBIP"_s, on ? u"USBIP映射设备_开启"_s : u"USBIP映射设备_关闭"_s, row.name);
  const qint64 pid = _vm->processId();
  const QString remoteId = _remoteId;
  runDetached(
      [](QString busId, QString host, qint64 owner, bool mapping) -> QCoro::Task<> {
        UsbipIpcClient& client = UsbipIpcClient::instance();
        QCoro::Task<> owning = client.updateDevOwnerProcessId(busId, mapping ? owner : 0);
        co_await std::move(owning);
        if (mapping) {
          QCoro::Task<> marking = client.mapDevice(busId, host);
          co_await std::move(marking);
        } else {
          QCoro::Task<> asking = client.updateDeviceStatus(busId, UsbipDeviceStatus::waitUnMap);
          co_await std::move(asking);
        }
      }(row.busId, remoteId, pid, on),
      on ? u"map"_s : u"unmap"_s);
}

void RemoteUsbipPage::checkPendingActions() {
  bool failed = false;
  for (const UsbipDeviceViewData& row : _vm->deviceItems()) {
    auto it = _pending.find(row.busId);
    if (it == _pending.end()) continue;
    if (!it->seen) {
      const bool underway = row.status == UsbipDeviceStatus::waitMap || row.status == UsbipDeviceStatus::mapping ||
                            row.status == UsbipDeviceStatus::waitUnMap ||
                            row.status == UsbipDeviceStatus::unMapping || row.status == it->target;
      if (!underway) continue;
      it->seen = true;
    }
    if (row.status == UsbipDeviceStatus::error) {
      _pending.erase(it);
      failed = true;
    } else if (row.status == it->target) {
      _pending.erase(it);
    }
  }
  if (failed) {
    QTimer::singleShot(0, this, [this] { showErrorToast(); });
  }
}

void RemoteUsbipPage::showErrorToast() {
  const QString text = l10n().usbip_failed();
  PexaCustomToastOptions options;
  options.milliseconds = kErrorToastMs;
  PexaToast::showCustomToast(
      this,
      [text](QWidget* parent) -> QWidget* {
        auto* content = new QWidget(parent);
        content->setObjectName(u"usbipErrorToast"_s);
        auto* row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        row->addWidget(new ErrorRing(18, content), 0, Qt::AlignTop);
        auto* label = new QLabel(text, content);
        label->setWordWrap(true);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(palette);
        row->addWidget(label, 1);
        return content;
      },
      ToastPosition::center, options);
  Q_EMIT errorToastShown();
}

void RemoteUsbipPage::rebuild() {
  checkPendingActions();
  while (_rowsLayout->count() > 1) {
    QLayoutItem* item = _rowsLayout->takeAt(0);
    if (QWidget* old = item->widget()) {
      // A row may be rebuilt from inside its own switch's tap.
      old->hide();
      old->setObjectName(QString());
      old->deleteLater();
    }
    delete item;
  }
  int at = 0;
  for (const UsbipDeviceViewData& row : _vm->deviceItems()) {
    _rowsLayout->insertWidget(at++, buildRow(row, _rowsHost));
  }
}

QWidget* RemoteUsbipPage::buildRow(const UsbipDeviceViewData& row, QWidget* parent) {
  auto* widget = new QWidget(parent);
  widget->setObjectName(u"usbipRow_"_s + row.busId);
  widget->setFixedHeight(kRowHeight);
  auto* line = new QHBoxLayout(widget);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(0);
  auto* name = cell(QString(), kNameWidth, Qt::AlignLeft, widget);
  name->setObjectName(u"usbipName"_s);
  name->setText(name->fontMetrics().elidedText(row.name, Qt::ElideRight, kNameWidth - 8));
  name->setToolTip(row.name);
  line->addWidget(name);
  line->addSpacing(1);
  const QString busId = row.busId;
  auto* up = new SpeedCell(_formatSpeed(row.upSpeed, upUnit(busId)), [this, busId] { tapUpSpeed(busId); }, widget);
  up->setObjectName(u"usbipUp"_s);
  up->setFixedWidth(kSpeedWidth);
  line->addWidget(up);
  line->addSpacing(1);
  auto* down =
      new SpeedCell(_formatSpeed(row.downSpeed, downUnit(busId)), [this, busId] { tapDownSpeed(busId); }, widget);
  down->setObjectName(u"usbipDown"_s);
  down->setFixedWidth(kSpeedWidth);
  line->addWidget(down);
  line->addSpacing(1 + kStatusGap);
  line->addWidget(buildStatusCell(row, widget));
  line->addStretch(1);
  return widget;
}

QWidget* RemoteUsbipPage::buildStatusCell(const UsbipDeviceViewData& row, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(u"usbipStatus"_s);
  box->setFixedWidth(kStatusWidth);
  auto* line = new QHBoxLayout(box);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(6);
  if (row.status == UsbipDeviceStatus::mapped && row.remoteId != _remoteId) {
    auto* elsewhere = new QLabel(l10n().usb_been_mapped(), box);
    elsewhere->setObjectName(u"usbipMappedElsewhere"_s);
    elsewhere->setWordWrap(true);
    line->addWidget(elsewhere);
    return box;
  }
  if (row.status == UsbipDeviceStatus::mapping || row.status == UsbipDeviceStatus::unMapping) {
    auto* spinner = new LoadingWidget(box);
    spinner->setObjectName(u"usbipSpinner"_s);
    spinner->setFixedSize(20, 20);
    line->addWidget(spinner, 0, Qt::AlignVCenter);
    line->addStretch(1);
    return box;
  }
  PexaSwitch::Options options;
  options.enabled = row.status == UsbipDeviceStatus::mapped;
  options.sizeType = PexaSwitchSizeType::small;
  const QPointer<RemoteUsbipPage> guard(this);
  options.onChanged = [guard, row](bool on) {
    if (guard) guard->toggleDevice(row, on);
  };
  auto* toggle = new PexaSwitch(std::move(options), box);
  toggle->setObjectName(u"usbipSwitch"_s);
  line->addWidget(toggle, 0, Qt::AlignVCenter);
  if (row.status == UsbipDeviceStatus::error) {
    auto* ring = new ErrorRing(16, box);
    ring->setObjectName(u"usbipErrorRing"_s);
    line->addWidget(ring, 0, Qt::AlignVCenter);
  }
  line->addStretch(1);
  return box;
}
