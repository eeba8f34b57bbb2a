#pragma once

#include <QtCore/QRectF>
#include <QtCore/QSizeF>

#include <optional>

#include "multi_window.h"

// Where a new desktop session window opens.
struct DesktopWindowFrameResult {
  bool isShowInCenter = false;
  QRectF frame;
  vn::toolkit::MonitorPlacement placement = vn::toolkit::MonitorPlacement::mouse;
  std::optional<QSizeF> minSize;
  bool isFullScreen = false;
};
