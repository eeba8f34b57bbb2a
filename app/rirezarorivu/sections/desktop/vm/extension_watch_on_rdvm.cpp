// Geometry of a remote-desktop view: the window's device pixel ratio, where the remote view lies,
// the size and scale the remote image is drawn in, the remote cursor's scale and the monitor
// changes that the remote's resolution follows.
#include <QtWidgets/QWidget>

#include <cmath>

#include "model/desktop/vn_plugin_desktop_connector.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using vn::toolkit::MonitorPlacement;

namespace {

std::optional<double> numberOf(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return std::nullopt;
  bool ok = false;
  const double number = value.toDouble(&ok);
  if (!ok || !std::isfinite(number)) return std::nullopt;
  return number;
}

QString numberText(double value) { return QString::number(value, 'g', 12); }

}  // namespace

double RemoteDesktopVM::imgWidth() const {
  if (isSplitScreenWindow || propertyData.splitScreenEnable) return remoteImageWidth > 0 ? remoteImageWidth : 1920;
  const auto connector = _interface();
  if (!connector) return 0;
  const int width = connector->imgWidth();
  return width > 0 ? width : 1920;
}

double RemoteDesktopVM::imgHeight() const {
  if (isSplitScreenWindow || propertyData.splitScreenEnable) return remoteImageHeight > 0 ? remoteImageHeight : 1080;
  const auto connector = _interface();
  if (!connector) return 0;
  const int height = connector->imgHeight();
  return height > 0 ? height : 1080;
}

QCoro::Task<double> RemoteDesktopVM::resolveDevicePixelRatio() {
  double ratio = context ? context->devicePixelRatioF() : 1.0;
  if (isFullScreen()) {
    const std::optional<QString> windowText = RemoteDesktopVMServices::instance().subWindowId();
    bool ok = false;
    const qint64 windowId = windowText ? windowText->toLongLong(&ok) : 0;
    if (ok && windowId > 0) {
      const std::optional<double> answer = co_await RemoteDesktopVMServices::instance().windowDevicePixelRatio(
          context ? context->window() : nullptr);
      if (answer && std::isfinite(*answer) && *answer > 0) ratio = *answer;
    }
  }
  co_return ratio;
}

QCoro::Task<std::optional<QRectF>> RemoteDesktopVM::viewRect() {
  const bool fit = propertyData.currentFitMode == DesktopResolutionType::auto_;
  QPointer<QWidget> box = fit ? fitViewBox : originViewBox;
  if (!box || !box->isVisible()) co_return std::nullopt;
  const QRectF rect(box->mapTo(box->window(), QPoint(0, 0)), QSizeF(box->size()));
  if (!(isFullScreen() && fit)) co_return rect;
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  QWidget* window = box->window();
  const std::optional<QVariantMap> metrics = co_await services.fullScreenMetrics(MonitorPlacement::current, window);
  const std::optional<double> answered = co_await services.windowDevicePixelRatio(window);
  const double ratio = answered.value_or(context ? context->devicePixelRatioF() : 1.0);
  if (!metrics) co_return rect;
  double width = numberOf(metrics->value(u"deviceWidth"_s)).value_or(rect.width() * ratio) / ratio;
  const double height = numberOf(metrics->value(u"deviceHeight"_s)).value_or(rect.height() * ratio) / ratio;
  if (isRemoteMobile()) width -= 280;
  co_return QRectF(rect.left(), rect.top(), width, height);
}

QCoro::Task<> RemoteDesktopVM::refreshSurfaceViewSize() {
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  const int seq = ++surfaceRequestSeq;
  const BubbleMenuData toolbar = bubbleMenuData;
  const double ratio = co_await resolveDevicePixelRatio();
  if (seq != surfaceRequestSeq) co_return;
  QWidget* window = context ? context->window() : nullptr;

  double displayWidth = toolbar.screenWidth - toolbar.leftPadding - toolbar.rightPadding;
  double displayHeight = toolbar.screenHeight - _getBodyTitleBarHeight();
  if (isFullScreen()) {
    const std::optional<QVariantMap> metrics = co_await services.fullScreenMetrics(MonitorPlacement::window, window);
    if (seq != surfaceRequestSeq) co_return;
    if (metrics) {
      const auto width = numberOf(metrics->value(u"deviceWidth"_s));
      const auto height = numberOf(metrics->value(u"deviceHeight"_s));
      if (width && height) {
        displayWidth = *width / ratio;
        displayHeight = *height / ratio;
      }
    }
  }
  const double imageWidth = imgWidth();
  const double imageHeight = imgHeight();
  if (!(imageWidth > 0 && imageHeight > 0)) co_return;
  double w = imageWidth;
  double h = imageHeight;
  // An image within a pixel of the area fits it exactly, so that no fractional scale comes up.
  if (std::abs(w - displayWidth) <= 1) w = displayWidth;
  if (std::abs(h - displayHeight) <= 1) h = displayHeight;
  if (static_cast<int>(propertyData.currentRotation) % 2 == 1) std::swap(w, h);
  if (isRemoteMobile() && isMobileControl()) displayWidth -= 280;
  const double fitScale = std::min(displayWidth / w, displayHeight / h);

  double scale = 1.0;
  surfaceOverflow = false;
  if (propertyData.currentFitMode == DesktopResolutionType::auto_) {
    services.sendDataAnalysisEvent(u"远程电脑桌面_桌面"_s, u"屏幕尺寸"_s, u"自适应"_s);
    scale = fitScale;
  } else {
    services.sendDataAnalysisEvent(u"远程电脑桌面_桌面"_s, u"屏幕尺寸"_s, u"原始比例"_s);
    scale = 1.0 / ratio;
    surfaceOverflow = std::floor(w * scale) > displayWidth || std::floor(h * scale) > displayHeight;
  }
  if (!(scale > 0)) scale = 1.0;
  surfaceScale = scale;
  const QSizeF drawn(w * scale, h * scale);
  _debugLog(u"refreshview set surfaceviewsize witdh:"_s + numberText(drawn.width()) + u" height:"_s +
            numberText(drawn.height()) + u" displayWidth:"_s + numberText(displayWidth) + u" displayHeight:"_s +
            numberText(displayHeight));

  const bool fullScreen = isFullScreen();
  if (!fullScreen && !isQuitting && !isSeamlessMode) {
    propertyData.lastWindowWidth = toolbar.screenWidth;
    propertyData.lastWindowHeight = toolbar.screenHeight;
    propertyData.lastScreenIndexWindowsSize.insert(
        propertyData.screenIndex,
        LastScreenIndexWindowsSize{toolbar.screenWidth, toolbar.screenHeight, imageWidth, imageHeight});
  }
  propertyData.lastImageWidth = imageWidth;
  propertyData.lastImageHeight = imageHeight;
  if (!isSeamlessMode) propertyData.lastIsFullScreen = fullScreen;
  if (drawn != surfaceViewSize) surfaceViewSize = drawn;

  const std::optional<QVariantMap> device = co_await services.fullScreenMetrics(MonitorPlacement::window, window);
  if (device) {
    propertyData.lastDeviceWidth = numberOf(device->value(u"deviceWidth"_s)).value_or(0);
    propertyData.lastDeviceHeight = numberOf(device->value(u"deviceHeight"_s)).value_or(0);
  }
  const double latestRatio = co_await resolveDevicePixelRatio();
  if (seq != surfaceRequestSeq) co_return;
  propertyData.lastDeviceScale = latestRatio;
  updateCursorScale();
  _notifyListeners();
  if (!isDisposed && context) updateNativeViewSizeSync();
}

void RemoteDesktopVM::updateCursorScale() {
  const QList<RdRemoteScreen>& screens = propertyData.screenList;
  if (propertyData.screenIndex < 0 || propertyData.screenIndex >= screens.size()) return;
  double width = propertyData.selectedResolutionWidth;
  double height = propertyData.selectedResolutionHeight;
  if (width <= 0 || height <= 0) {
    width = screens[propertyData.screenIndex].width;
    height = screens[propertyData.screenIndex].height;
  }
  if (width <= 0 || height <= 0) return;
  if (propertyData.currentFitMode == DesktopResolutionType::auto_) {
    const double ratio = context ? context->devicePixelRatioF() : 1.0;
    const double physicalWidth = bubbleMenuData.screenWidth * ratio;
    const double physicalHeight = bubbleMenuData.screenHeight * ratio;
    cursorScale = width >= height ? physicalWidth / width : physicalHeight / height;
  } else {
    cursorScale = remoteImageWidth >= remoteImageHeight ? remoteImageWidth / width : remoteImageHeight / height;
  }
}

QCoro::Task<> RemoteDesktopVM::onScreenSizeChanged(QSizeF size) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  _debugLog(u"onScreenSizeChanged size="_s + numberText(size.width()) + u"x"_s + numberText(size.height()));
  const double ratio = co_await resolveDevicePixelRatio();
  if (propertyData.currentDisplayWithControl && size.width() == propertyData.lastDeviceWidth &&
      size.height() == propertyData.lastDeviceHeight && ratio == propertyData.lastDeviceScale) {
    _debugLog(u"[remote_desktop_vm_refresh] [onScreenSizeChanged] skip re-apply, same metrics "_s +
              numberText(size.width()) + u"x"_s + numberText(size.height()) + u"@"_s + numberText(ratio));
    co_return;
  }
  propertyData.lastDeviceWidth = size.width();
  propertyData.lastDeviceHeight = size.height();
  propertyData.lastDeviceScale = ratio;
  if (!propertyData.currentDisplayWithControl) co_return;
  if (const auto connector = _interface()) {
    connector->controlDesktopSetFollowdisplayExt(1, static_cast<qint64>(size.width()),
                                                 static_cast<qint64>(size.height()),
                                                 static_cast<qint64>(propertyData.currentRotation),
                                                 fpsNumber(propertyData.currentFps), static_cast<qint64>(ratio * 100));
  }
  RemoteDesktopVMServices::instance().applySwitch(
      *this, u"followVnccDisplay"_s, QVariantList{static_cast<qint64>(size.width()), static_cast<qint64>(size.height())});
}

QCoro::Task<> RemoteDesktopVM::onScreenSizeChangedForSeamless(QSizeF size, double ratio) {
  VnLogger::info(u"[remote_desktop_vm_refresh] [onScreenSizeChangedForSeamless] seamless screen size changed to "_s +
                 numberText(size.width()) + u"x"_s + numberText(size.height()));
  if (!isSeamlessMode) co_return;
  if (const auto connector = _interface()) {
    connector->controlDesktopSetFollowdisplayExt(2, static_cast<qint64>(size.width()),
                                                 static_cast<qint64>(size.height()),
                                                 static_cast<qint64>(propertyData.currentRotation),
                                                 fpsNumber(propertyData.currentFps), static_cast<qint64>(ratio * 100));
  }
}

qint64 RemoteDesktopVM::enableSubDisplayChannel(qint64 channel, bool enable, bool flag) {
  const auto connector = _interface();
  return connector ? connector->_enableSubDisplayChannel(channel, enable, flag) : -1;
}

qint64 RemoteDesktopVM::createSubDisplayChannel(qint64 screen) {
  const auto connector = _interface();
  return connector ? connector->_createSubDisplayChannel(screen) : -1;
}

void RemoteDesktopVM::_updateImage() {
  if (const auto connector = _interface()) connector->updateDesktopImage();
}
