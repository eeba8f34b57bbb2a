#include "remote_desktop_vm_init_window.h"

#include <algorithm>
#include <cmath>

#include <QtCore/QJsonDocument>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

#include "host_store_manager.h"
#include "multi_window.h"
#include "rd_property_data.h"
#include "remote_desktop_vm_services.h"
#include "ubw_device_const.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using vn::toolkit::MonitorPlacement;

namespace {

std::optional<qint64> initWindowId(const QString& text) {
  bool ok = false;
  const qint64 id = text.toLongLong(&ok);
  return ok ? std::optional<qint64>(id) : std::nullopt;
}

QString initWindowNumber(double value) { return QString::number(value, 'f', 2); }

// A window operation of the framework's; a window that is gone or a host without windows is left.
QCoro::Task<QCborValue> initWindowCall(qint64 windowId, QString operation, QCborMap arguments) {
  vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
  if (host == nullptr) co_return QCborValue();
  try {
    QCoro::Task<QCborValue> running = host->windowOperation(windowId, operation, arguments);
    const QCborValue answer = co_await std::move(running);
    co_return answer;
  } catch (const vn::toolkit::MultiWindowError& error) {
    VnLogger::warning(u"[remote_desktop_vm_init_window] ["_s + operation + u"] "_s + error.message());
  }
  co_return QCborValue();
}

QCborMap initPlacementArguments(MonitorPlacement placement) {
  QCborMap arguments;
  arguments.insert(u"placement"_s, int(placement));
  return arguments;
}

// The monitor under the pointer in physical pixels, and the height of its bottom dock.
QSizeF initMouseMonitor() {
  const QVariantMap metrics = UbwDeviceConst::screenMetrics(MonitorPlacement::mouse, nullptr);
  return QSizeF(metrics.value(u"deviceWidth"_s).toDouble(), metrics.value(u"deviceHeight"_s).toDouble());
}

double initMouseDock() {
  QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return 0;
  const int dock = screen->geometry().bottom() - screen->availableGeometry().bottom();
  return std::max(dock, 0) * screen->devicePixelRatio();
}

std::optional<QSizeF> initHostScreen(const std::optional<SessionHost>& host) {
  if (!host) return std::nullopt;
  const std::optional<QString> fastcode =
      host->hasFastcodeState() ? std::optional<QString>(host->fastcode()) : std::nullopt;
  const std::shared_ptr<VNHost> record = VNHost::toClassOfMap(fastcode, host->toJsonMap());
  const std::optional<QSize> size = record ? record->screenSize() : std::nullopt;
  if (!size || size->isEmpty()) return std::nullopt;
  return QSizeF(*size);
}

}  // namespace

QSizeF RemoteDesktopInitWindow::minSizeInDesktop(double imageWidth, double imageHeight, double ratio, bool isMobile) {
  if (isMobile) return QSizeF(kMobileMinWidth * ratio, (kMobileMinHeight + kTitleBarHeight) * ratio);
  double minWidth = 533.3333333333333;
  double minHeight = kMinShortSide;
  if (imageWidth > 0 && imageHeight > 0) {
    const double sx = kMinShortSide / imageWidth;
    const double sy = kMinShortSide / imageHeight;
    if (sy < sx) {
      minWidth = kMinShortSide;
      minHeight = imageHeight * sx;
    } else {
      minWidth = imageWidth * sy;
      minHeight = kMinShortSide;
    }
  }
  return QSizeF(minWidth * ratio, (minHeight + kTitleBarHeight) * ratio);
}

QCoro::Task<std::optional<QSizeF>> RemoteDesktopInitWindow::updateWindowMinSizeInDesktop(
    double imageWidth, double imageHeight, QString windowId, double ratio, bool isMobile) {
  const QSizeF size = minSizeInDesktop(imageWidth, imageHeight, ratio, isMobile);
  // A phone's minimum bounds the fitting only; its window keeps the one it was made with.
  if (isMobile) co_return size;
  bool ok = false;
  const qint64 id = windowId.toLongLong(&ok);
  QCoro::Task<> setting = RemoteDesktopVMServices::instance().setWindowMinSize(ok ? id : -1, size);
  co_await std::move(setting);
  co_return size;
}

std::optional<DesktopWindowSizeResult> RemoteDesktopInitWindow::getDefaultWindowsSize(
    std::optional<QSizeF> hostScreen, double ratio, bool isMobile, const RdPropertyData& properties, QSizeF monitor) {
  const bool mobile = isMobile || properties.lastIsRemoteMobile;
  const double side = mobile ? kMobileSideBar : 0;
  if (properties.lastWindowWidth > 0 && properties.lastWindowHeight > 0 && properties.lastImageWidth > 0 &&
      properties.lastImageHeight > 0) {
    double W = properties.lastWindowWidth;
    double H = properties.lastWindowHeight;
    double w = properties.lastImageWidth;
    double h = properties.lastImageHeight;
    const auto entry = properties.lastScreenIndexWindowsSize.constFind(properties.screenIndex);
    if (entry != properties.lastScreenIndexWindowsSize.constEnd() && entry->lastWindowWidth > 0 &&
        entry->lastWindowHeight > 0 && entry->lastImageWidth > 0 && entry->lastImageHeight > 0) {
      W = entry->lastWindowWidth;
      H = entry->lastWindowHeight;
      w = entry->lastImageWidth;
      h = entry->lastImageHeight;
    }
    const double sW = (W - side) / w;
    const double sH = (H - kTitleBarHeight) / h;
    const double s = std::min(sW, sH);
    DesktopWindowSizeResult result;
    if (s == sW) {
      result.Size = QSizeF(W, h * s + kTitleBarHeight);
      result.Offset = QPointF(0, (H - result.Size.height()) / 2);
    } else {
      result.Size = QSizeF(w * s + side, H);
      result.Offset = mobile ? QPointF() : QPointF((W - result.Size.width()) / 2, 0);
    }
    return result;
  }
  if (!(monitor.width() > 0 && monitor.height() > 0) || !(ratio > 0)) return std::nullopt;
  double width = 0;
  double height = 0;
  if (monitor.width() > monitor.height()) {
    height = monitor.height() * 2 / 3;
    width = height * 16 / 9;
  } else {
    width = monitor.width() * 2 / 3;
    height = width * 9 / 16;
  }
  if (hostScreen && hostScreen->width() > 0 && hostScreen->height() > 0) {
    const double sW = (width - side) / hostScreen->width();
    const double sH = (height - kTitleBarHeight) / hostScreen->height();
    const double s = std::min(sW, sH);
    if (s == sW) {
      height = hostScreen->height() * s + kTitleBarHeight;
    } else {
      width = hostScreen->width() * s + side;
    }
  }
  return DesktopWindowSizeResult{QSizeF(width / ratio, height / ratio), QPointF()};
}

std::optional<QPointF> RemoteDesktopInitWindow::getDefaultWindowsOffset(std::optional<QSizeF> hostScreen,
                                                                        double ratio, bool isMobile,
                                                                        const RdPropertyData& properties,
                                                                        QSizeF monitor, double dock) {
  const double gx = properties.lastWindowsGlobalOffsetX;
  const double gy = properties.lastWindowsGlobalOffsetY;
  const double rx = properties.lastWindowsOffsetX;
  const double ry = properties.lastWindowsOffsetY;
  const double deviceWidth = properties.lastDeviceWidth;
  const double deviceHeight = properties.lastDeviceHeight;
  const double k = properties.lastWindowsScale > 0 ? properties.lastWindowsScale : ratio;
  const std::optional<DesktopWindowSizeResult> size =
      getDefaultWindowsSize(hostScreen, ratio, isMobile || properties.lastIsRemoteMobile, properties, monitor);
  if (!size) return std::nullopt;
  if (deviceWidth == 0 || deviceHeight == 0) return std::nullopt;
  const double right = std::abs(deviceWidth - size->Size.width() * k);
  const double bottom = std::abs(deviceHeight - size->Size.height() * k - dock * k);
  const double x = std::clamp(rx + size->Offset.x(), 0.0, right);
  const double y = std::clamp(ry + size->Offset.y(), 0.0, bottom);
  const QPointF position(gx + (x - rx), gy + (y - ry));
  if (!std::isfinite(position.x()) || !std::isfinite(position.y())) return std::nullopt;
  return position;
}

std::optional<QSizeF> RemoteDesktopInitWindow::mobileMinSize(bool isMobile, const RdPropertyData& properties,
                                                             double ratio) {
  if (!isMobile && !properties.lastIsRemoteMobile) return std::nullopt;
  return QSizeF(kMobileMinWidth * ratio, (kMobileMinHeight + kTitleBarHeight) * ratio);
}

QCoro::Task<QCborMap> RemoteDesktopInitWindow::initRdPropertyData(QString remoteId, bool, QString) {
  // Only the window geometry of the saved settings places a window; the session template holds
  // none, so it is not read here.
  if (remoteId.isEmpty()) co_return QCborMap();
  QCoro::Task<QString> reading = HostStoreManager::currentRemoteDesktopProperty(remoteId);
  const QString json = co_await std::move(reading);
  const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
  if (!document.isObject()) co_return QCborMap();
  co_return QCborMap::fromJsonObject(document.object());
}

RdPropertyData RemoteDesktopInitWindow::propertiesOf(const QCborMap& properties) {
  RdPropertyData record;
  if (!properties.isEmpty()) record.formJson(QString::fromUtf8(QJsonDocument(properties.toJsonObject()).toJson()));
  return record;
}

std::optional<DesktopWindowSizeResult> RemoteDesktopInitWindow::defaultWindowsSizeFor(
    const std::optional<SessionHost>& host, double ratio, bool isMobile, const QCborMap& properties) {
  return getDefaultWindowsSize(initHostScreen(host), ratio, isMobile, propertiesOf(properties), initMouseMonitor());
}

std::optional<QPointF> RemoteDesktopInitWindow::defaultWindowsOffsetFor(const std::optional<SessionHost>& host,
                                                                        double ratio, bool isMobile,
                                                                        const QCborMap& properties) {
  return getDefaultWindowsOffset(initHostScreen(host), ratio, isMobile, propertiesOf(properties), initMouseMonitor(),
                                 initMouseDock());
}

QCoro::Task<std::optional<QSizeF>> RemoteDesktopInitWindow::setWindowMinSizeInDesktopForMobile(
    QString remoteId, QString windowId, double ratio, bool isMobile, bool isset, QCborMap properties) {
  RdPropertyData record;
  if (!remoteId.isEmpty()) {
    if (properties.isEmpty()) {
      QCoro::Task<QCborMap> loading = initRdPropertyData(remoteId, false, QString());
      properties = co_await std::move(loading);
    }
    record = propertiesOf(properties);
  }
  const std::optional<QSizeF> size = mobileMinSize(isMobile, record, ratio);
  if (!size) co_return std::nullopt;
  if (isset) {
    QCborMap arguments;
    arguments.insert(u"w"_s, size->width());
    arguments.insert(u"h"_s, size->height());
    QCoro::Task<QCborValue> setting = initWindowCall(initWindowId(windowId).value_or(-1), u"setMinSize"_s, arguments);
    co_await std::move(setting);
  }
  co_return size;
}

bool RemoteDesktopInitWindow::checkIsDefaultFullScreen(const QCborMap& properties) {
  return propertiesOf(properties).lastIsFullScreen;
}

QCoro::Task<> RemoteDesktopInitWindow::initIsDefaultFullScreen(QString remoteId, QString windowId,
                                                              std::optional<QString> seamlessPath,
                                                              QCborMap properties) {
  const bool seamless = seamlessPath && !seamlessPath->isEmpty();
  if (properties.isEmpty()) {
    QCoro::Task<QCborMap> loading = initRdPropertyData(remoteId, seamless, QString());
    properties = co_await std::move(loading);
  }
  const RdPropertyData record = propertiesOf(properties);
  const std::optional<qint64> id = initWindowId(windowId);
  if ((record.lastIsFullScreen || seamless) && id) {
    QCoro::Task<QCborValue> asking = initWindowCall(*id, u"isFullScreen"_s, QCborMap());
    const QCborValue already = co_await std::move(asking);
    if (already.toBool()) co_return;
    QCborMap fullScreen;
    fullScreen.insert(u"on"_s, true);
    fullScreen.insert(u"native"_s, true);
    QCoro::Task<QCborValue> entering = initWindowCall(*id, u"setFullScreen"_s, fullScreen);
    co_await std::move(entering);
    QCborMap fixed;
    fixed.insert(u"on"_s, false);
    QCoro::Task<QCborValue> pinning = initWindowCall(*id, u"setDraggable"_s, fixed);
    co_await std::move(pinning);
  }
  if (record.lastIsMax && id) {
    QCoro::Task<QCborValue> maximising = initWindowCall(*id, u"maximize"_s, QCborMap());
    co_await std::move(maximising);
  }
}

QCoro::Task<bool> RemoteDesktopInitWindow::setWindowFrame(QString windowId, std::optional<QSizeF> size,
                                                         std::optional<QPointF> offset, double ratio) {
  const std::optional<qint64> id = initWindowId(windowId);
  if (!id || !size) co_return false;
  QCborMap frame;
  frame.insert(u"w"_s, size->width());
  frame.insert(u"h"_s, size->height());
  frame.insert(u"ratio"_s, ratio);
  if (offset) {
    VnLogger::info(u"[remote_desktop_vm_init_window] [setWindowFrame] setting window frame - x: "_s +
                   initWindowNumber(offset->x()) + u", y: "_s + initWindowNumber(offset->y()) + u", width: "_s +
                   initWindowNumber(size->width()) + u", height: "_s + initWindowNumber(size->height()));
    frame.insert(u"l"_s, offset->x());
    frame.insert(u"t"_s, offset->y());
    frame.insert(u"placement"_s, int(MonitorPlacement::root));
    QCoro::Task<QCborValue> placing = initWindowCall(*id, u"setFrame"_s, frame);
    co_await std::move(placing);
    QCborMap point;
    point.insert(u"x"_s, qint64(offset->x()));
    point.insert(u"y"_s, qint64(offset->y()));
    QCoro::Task<QCborValue> asking = initWindowCall(*id, u"pointOnScreen"_s, point);
    const QCborValue onScreen = co_await std::move(asking);
    if (!onScreen.toBool()) {
      QCoro::Task<QCborValue> centring = initWindowCall(*id, u"center"_s, initPlacementArguments(MonitorPlacement::mouse));
      co_await std::move(centring);
    }
    co_return true;
  }
  const QRectF rect(100, 100, size->width(), size->height());
  VnLogger::info(u"[remote_desktop_vm_init_window] [setWindowFrame] setting window frame - frame: "_s +
                 u"Rect.fromLTRB("_s + initWindowNumber(rect.left()) + u", "_s + initWindowNumber(rect.top()) +
                 u", "_s + initWindowNumber(rect.right()) + u", "_s + initWindowNumber(rect.bottom()) + u")"_s);
  frame.insert(u"l"_s, rect.left());
  frame.insert(u"t"_s, rect.top());
  frame.insert(u"placement"_s, int(MonitorPlacement::mouse));
  QCoro::Task<QCborValue> placing = initWindowCall(*id, u"setFrame"_s, frame);
  co_await std::move(placing);
  QCoro::Task<QCborValue> centring = initWindowCall(*id, u"center"_s, initPlacementArguments(MonitorPlacement::mouse));
  co_await std::move(centring);
  co_return false;
}

QCoro::Task<> RemoteDesktopInitWindow::setCenterBeforeDefaultFullscreen(QString windowId, QCborMap properties) {
  const RdPropertyData record = propertiesOf(properties);
  const std::optional<qint64> id = initWindowId(windowId);
  if (!record.lastIsFullScreen || record.lastWindowsOffsetX != 0 || record.lastWindowsOffsetY != 0 || !id) co_return;
  QCoro::Task<QCborValue> centring = initWindowCall(*id, u"center"_s, initPlacementArguments(MonitorPlacement::mouse));
  co_await std::move(centring);
}
