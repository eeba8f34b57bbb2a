// A session window on the desktop follows the remote picture: a minimum size with the picture's
// aspect, a body fitted so that no empty bands remain beside the picture, a phone window turned
// with the phone, and the window's position remembered for the host.
#include <QtWidgets/QWidget>

#include <cmath>

#include "rd_vm_text.h"
#include "remote_desktop_vm_init_window.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"
#include "tab_visibility_notifier.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A change of this many logical pixels or less is not worth a resize.
constexpr double kResizeTolerance = 2;

QString windowsSizeNumber(double value) { return QString::number(value, 'f', 2); }

double windowsSizeValue(const QVariantMap& map, const QString& key) {
  bool ok = false;
  const double value = map.value(key).toDouble(&ok);
  return ok && std::isfinite(value) ? value : 0;
}

}  // namespace

qint64 RemoteDesktopVM::_windowIdNumber() const {
  const std::optional<QString> text = RemoteDesktopVMServices::instance().subWindowId();
  bool ok = false;
  const qint64 id = text ? text->toLongLong(&ok) : 0;
  return ok ? id : 0;
}

double RemoteDesktopVM::_contextRatio() const {
  return context ? context->devicePixelRatioF() : 1.0;
}

QCoro::Task<bool> RemoteDesktopVM::warpWindowSize(bool reGetScreen) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  remoteImageWidth = static_cast<int>(imgWidth());
  remoteImageHeight = static_cast<int>(imgHeight());
  const std::optional<QString> windowText = services.subWindowId();
  if (!windowText || windowText->isEmpty()) co_return false;
  const qint64 windowId = _windowIdNumber();
  if (isFullScreen()) co_return false;
  QWidget* window = context ? context->window() : nullptr;
  const bool maximized = co_await services.isWindowMaximized(window);
  if (maximized) co_return false;

  double winW = bubbleMenuData.screenWidth;
  double winH = bubbleMenuData.screenHeight;
  const double imgW = imgWidth();
  const double imgH = imgHeight();
  const double ratio = _contextRatio();
  // A window the toolbar has not measured yet is measured from its frame.
  if (reGetScreen || !(winW > 0 && winH > 0)) {
    const QVariantMap frame = co_await services.windowFrame(windowId);
    winW = windowsSizeValue(frame, u"width"_s) / ratio;
    winH = windowsSizeValue(frame, u"height"_s) / ratio;
    _debugLog(u"[remote_desktop_vm_refresh] [warpWindowSize] resize info - resizeWidth: false, resizeHeight: false"_s +
              u", screen: "_s + windowsSizeNumber(winW) + u" x "_s + windowsSizeNumber(winH) + u", image: "_s +
              windowsSizeNumber(imgW) + u" x "_s + windowsSizeNumber(imgH) + u", devicePixelRatio: "_s +
              windowsSizeNumber(ratio));
  }
  const double title = _getBodyTitleBarHeight();
  const double right = isRemoteMobile() ? RemoteDesktopInitWindow::kMobileSideBar : 0;
  const double availW = winW - right;
  const double availH = winH - title;
  const double scaleX = availW / imgW;
  const double scaleY = availH / imgH;
  const double scale = std::min(scaleX, scaleY);
  const double surfW = imgW * scale;
  const double surfH = imgH * scale;
  const bool resizeHeight = scale == scaleX;
  if (!isHarmonyOS() && !extraStates.value(u"isClientIMESwitchOn"_s).toBool() && tabVisibilityNotifier()) {
    tabVisibilityNotifier()->setEnableHookKeybord(true);
  }
  const QVariantMap frame = co_await services.windowFrame(windowId);
  // The window layer answers its position in physical pixels; the frame takes logical ones.
  const double x = windowsSizeValue(frame, u"relX"_s) / ratio;
  const double y = windowsSizeValue(frame, u"relY"_s) / ratio;
  QCoro::Task<std::optional<QSizeF>> minimumTask =
      RemoteDesktopInitWindow::updateWindowMinSizeInDesktop(imgW, imgH, *windowText, ratio, isRemoteMobile());
  const std::optional<QSizeF> minimum = co_await std::move(minimumTask);
  const double winNeedW = surfW + right;
  const double winNeedH = surfH + title;
  double proposedW = winW;
  double proposedH = winH;
  bool applied = false;
  if (resizeHeight) {
    proposedH = minimum ? std::max(winNeedH, minimum->height() / ratio) : winNeedH;
    const double delta = winH - proposedH;
    if (std::abs(delta) > kResizeTolerance) {
      QCoro::Task<> setting = services.setWindowFrame(windowId, QRectF(x, y + delta / 2, winW, proposedH), ratio);
      co_await std::move(setting);
      applied = true;
    }
  } else {
    proposedW = minimum ? std::max(winNeedW, minimum->width() / ratio) : winNeedW;
    const double delta = winW - proposedW;
    if (std::abs(delta) > kResizeTolerance) {
      QCoro::Task<> setting = services.setWindowFrame(windowId, QRectF(x + delta / 2, y, proposedW, winH), ratio);
      co_await std::move(setting);
      applied = true;
    }
  }
  if (!applied) {
    const QString surface = resizeHeight ? windowsSizeNumber(availW) + u" x "_s + windowsSizeNumber(surfH)
                                         : windowsSizeNumber(surfW) + u" x "_s + windowsSizeNumber(availH);
    VnLogger::warning(u"[remote_desktop_vm_refresh] [warpWindowSize] no resize needed - "_s +
                      (resizeHeight ? u"resizeHeight:"_s : u"resizeWidth:"_s) + u" true, window: "_s +
                      windowsSizeNumber(proposedW) + u" x "_s + windowsSizeNumber(proposedH) + u", screen: "_s +
                      windowsSizeNumber(winW) + u" x "_s + windowsSizeNumber(winH) + u", real: "_s +
                      windowsSizeNumber(availW) + u" x "_s + windowsSizeNumber(availH) + u", image: "_s +
                      windowsSizeNumber(imgW) + u" x "_s + windowsSizeNumber(imgH) + u", surface: "_s + surface +
                      u", imgScale: "_s + windowsSizeNumber(scaleX) + u" x "_s + windowsSizeNumber(scaleY) +
                      u", title: "_s + windowsSizeNumber(title) + u", right: "_s + windowsSizeNumber(right));
  }
  co_return true;
}

void RemoteDesktopVM::updateMinimalWindowsSize() {
  if (isRemoteMobile() || isProjection()) return;
  const std::optional<QString> windowText = RemoteDesktopVMServices::instance().subWindowId();
  QCoro::Task<std::optional<QSizeF>> setting = RemoteDesktopInitWindow::updateWindowMinSizeInDesktop(
      imgWidth(), imgHeight(), windowText.value_or(u"-1"_s), _contextRatio(), false);
}

QCoro::Task<> RemoteDesktopVM::exchangeMobileWindowsSize(int newWidth, int newHeight) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  const std::optional<QString> windowText = services.subWindowId();
  if (!windowText || windowText->isEmpty()) co_return;
  const double winW = bubbleMenuData.screenWidth;
  const double winH = bubbleMenuData.screenHeight;
  const int oldW = remoteImageWidth;
  const int oldH = remoteImageHeight;
  const bool turnedToLandscape = oldW < oldH && newHeight < newWidth && winW < winH;
  const bool turnedToPortrait = oldH < oldW && newWidth < newHeight && winW > winH;
  if (!turnedToLandscape && !turnedToPortrait) co_return;
  const double title = _getBodyTitleBarHeight();
  const double right = isRemoteMobile() ? RemoteDesktopInitWindow::kMobileSideBar : 0;
  if (!isHarmonyOS() && !extraStates.value(u"isClientIMESwitchOn"_s).toBool() && tabVisibilityNotifier()) {
    tabVisibilityNotifier()->setEnableHookKeybord(true);
  }
  const qint64 windowId = _windowIdNumber();
  const double ratio = _contextRatio();
  const QVariantMap frame = co_await services.windowFrame(windowId);
  const double x = windowsSizeValue(frame, u"relX"_s) / ratio;
  const double y = windowsSizeValue(frame, u"relY"_s) / ratio;
  QCoro::Task<> setting =
      services.setWindowFrame(windowId, QRectF(x, y, winH - title + right, winW - right + title), ratio);
  co_await std::move(setting);
}

QCoro::Task<> RemoteDesktopVM::rotationLock() {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  const qint64 windowId = _windowIdNumber();
  if (windowId <= 0) co_return;
  const bool enable = propertyData.currentFitMode == DesktopResolutionType::auto_ && !isRemoteMobile();
  double width = imgWidth();
  double height = imgHeight();
  if (propertyData.currentRotation == BoxRotation::ninety || propertyData.currentRotation == BoxRotation::twoSeventy) {
    std::swap(width, height);
  }
  const int titleBar = static_cast<int>(std::lround(RemoteDesktopInitWindow::kTitleBarHeight * _contextRatio()));
  QCoro::Task<> locking = RemoteDesktopVMServices::instance().lockWindowAspectRatio(
      windowId, enable, static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height)), titleBar);
  co_await std::move(locking);
}

QCoro::Task<bool> RemoteDesktopVM::saveWindowPosition(bool save) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  propertyData.lastIsFullScreen = isFullScreen();
  QWidget* window = context ? context->window() : nullptr;
  propertyData.lastIsMax = co_await services.isWindowMaximized(window);
  const qint64 windowId = _windowIdNumber();
  QVariantMap frame;
  if (windowId > 0) frame = co_await services.windowFrame(windowId);
  const double x = windowsSizeValue(frame, u"relX"_s);
  const double y = windowsSizeValue(frame, u"relY"_s);
  const double gx = windowsSizeValue(frame, u"x"_s);
  const double gy = windowsSizeValue(frame, u"y"_s);
  propertyData.lastWindowsOffsetX = x;
  propertyData.lastWindowsOffsetY = y;
  propertyData.lastWindowsGlobalOffsetX = gx;
  propertyData.lastWindowsGlobalOffsetY = gy;
  propertyData.lastWindowsScale = _contextRatio();
  if (save) co_await _savePropertyData();
  _debugLog(u"saveWindowPosition x="_s + QString::number(x) + u",y="_s + QString::number(y) + u",gx="_s +
            QString::number(gx) + u",gy="_s + QString::number(gy));
  co_return true;
}

QCoro::Task<> RemoteDesktopVM::_onSize() {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  co_await saveWindowPosition(false);
}

QCoro::Task<> RemoteDesktopVM::initWindowSizeByDisplay() {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  const qint64 windowId = _windowIdNumber();
  if (imgWidth() > 0 && imgHeight() > 0 && isMobileControl()) propertyData.currentDesktopMode = DesktopMode::intellect;
  if (!isHarmonyOS() && !extraStates.value(u"isClientIMESwitchOn"_s).toBool()) {
    if (tabVisibilityNotifier()) tabVisibilityNotifier()->setEnableHookKeybord(true);
    co_await services.setWindowDraggable(windowId, true);
  }
  co_await services.showWindow(windowId);
  if (allowResizeWhenMultipleTab()) {
    const std::optional<QString> windowText = services.subWindowId();
    QCoro::Task<std::optional<QSizeF>> minimum = RemoteDesktopInitWindow::updateWindowMinSizeInDesktop(
        imgWidth(), imgHeight(), windowText.value_or(u"-1"_s), _contextRatio(), isRemoteMobile());
    co_await std::move(minimum);
    co_await rotationLock();
    // A split-screen window opens where its session cascaded it, at the session window's size. The
    // host's saved place is the session window's own, and this channel's picture size is not known
    // yet (the getters answer a default), so neither the fitting nor the centring may move it.
    if (isSplitScreenWindow) {
      co_await refreshSurfaceViewSize();
      co_return;
    }
    if (!isFullScreen()) {
      const bool resized = co_await warpWindowSize();
      if (propertyData.lastWindowWidth != 0 && propertyData.lastWindowHeight != 0 &&
          propertyData.lastWindowsOffsetX != 0 && propertyData.lastWindowsOffsetY != 0) {
        co_await refreshSurfaceViewSize();
        co_return;
      }
      if (resized) co_await services.centerWindow(windowId);
    }
  }
  co_await refreshSurfaceViewSize();
}
