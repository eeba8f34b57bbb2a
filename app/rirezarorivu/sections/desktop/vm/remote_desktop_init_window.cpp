/*
 * Computes the minimum size, first size and first position of a remote session's window.
 * Remembered geometry from the property record wins; without it the size is derived from the
 * monitor and, if known, the host's screen. The position builds on the size computation, so both
 * need the same arguments to agree. Only the minimum size update reaches out to a window; the rest
 * is pure calculation.
 */
#include "remote_desktop_init_window.h"

#include <algorithm>
#include <cmath>

#include "rd_property_data.h"
#include "remote_desktop_vm_services.h"

// The image's shorter side is scaled to kMinShortSide and the longer one follows: a 1920x1080
// image gives a height of kMinShortSide and a width of 16/9 times that. The title bar is added
// after scaling, as it is not part of the image.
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
  // An id that does not parse as a number is passed on as -1.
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
    // The entry for the current screen replaces the general values only when all four are
    // positive. They are swapped together, since a window size is meaningful only with the image
    // it was showing.
    const auto entry = properties.lastScreenIndexWindowsSize.constFind(properties.screenIndex);
    if (entry != properties.lastScreenIndexWindowsSize.constEnd() && entry->lastWindowWidth > 0 &&
        entry->lastWindowHeight > 0 && entry->lastImageWidth > 0 && entry->lastImageHeight > 0) {
      W = entry->lastWindowWidth;
      H = entry->lastWindowHeight;
      w = entry->lastImageWidth;
      h = entry->lastImageHeight;
    }
    // Shrinks the remembered window to the image's shape. With no side bar, a title bar of T, a
    // window of 1000 x (600+T) and an image of 2000x1000, the scales are 0.5 and 0.6; 0.5 wins,
    // the height becomes 500+T and the offset is 50 down, which keeps the window centred on its
    // old place.
    const double sW = (W - side) / w;
    const double sH = (H - kTitleBarHeight) / h;
    const double s = std::min(sW, sH);
    DesktopWindowSizeResult result;
    // The exact comparison works because std::min returns one of its two operands unchanged.
    if (s == sW) {
      result.Size = QSizeF(W, h * s + kTitleBarHeight);
      result.Offset = QPointF(0, (H - result.Size.height()) / 2);
    } else {
      result.Size = QSizeF(w * s + side, H);
      result.Offset = mobile ? QPointF() : QPointF((W - result.Size.width()) / 2, 0);
    }
    return result;
  }
  // Written as negated comparisons so that NaN is refused along with zero and negative values.
  if (!(monitor.width() > 0 && monitor.height() > 0) || !(ratio > 0)) return std::nullopt;
  double width = 0;
  double height = 0;
  // Two thirds of the monitor's shorter side, completed to 16:9: a 2560x1440 monitor gives
  // 1706.7x960, a 1080x1920 one gives 720x405.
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
  // Only this branch divides by ratio; the remembered size above is returned in the units it was
  // stored in.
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
  // std::abs keeps the upper bounds from going below 0, as std::clamp requires.
  const double right = std::abs(deviceWidth - size->Size.width() * k);
  const double bottom = std::abs(deviceHeight - size->Size.height() * k - dock * k);
  const double x = std::clamp(rx + size->Offset.x(), 0.0, right);
  const double y = std::clamp(ry + size->Offset.y(), 0.0, bottom);
  // The global position moves by as much as clamping and centring moved the screen-relative one.
  // With rx 100, a limit of 20, no offset and gx 2020, x becomes 20 and the result is 1940.
  const QPointF position(gx + (x - rx), gy + (y - ry));
  if (!std::isfinite(position.x()) || !std::isfinite(position.y())) return std::nullopt;
  return position;
}

std::optional<QSizeF> RemoteDesktopInitWindow::mobileMinSize(bool isMobile, const RdPropertyData& properties,
                                                             double ratio) {
  // No value means a desktop remote. The size below repeats the phone branch of minSizeInDesktop,
  // so change both together.
  if (!isMobile && !properties.lastIsRemoteMobile) return std::nullopt;
  return QSizeF(kMobileMinWidth * ratio, (kMobileMinHeight + kTitleBarHeight) * ratio);
}
