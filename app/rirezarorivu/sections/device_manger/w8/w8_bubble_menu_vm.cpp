/*
 * Works out how large the picture is drawn in the video window and stores it in the model, where
 * W8DesktopView::referenceSize() reads it as a fallback. Automatic mode scales to fit below the
 * title bar; other modes keep the source size and may need scrollbars. An empty window or source
 * leaves the model untouched.
 */
#include "w8_bubble_menu_vm.h"

#include <algorithm>
#include <cmath>

double getBodyTitleBarHeight(const W8DesktopVM& vm) { return vm.bigVideoFullScreen() ? 0 : 32; }

void refreshSurfaceViewSize(VideoDrawType mode, double width, double height, double leftPadding, double rightPadding,
                            double /*topPadding*/, double /*bottomPadding*/, W8DesktopVM& vm) {
  if (width == 0 || height == 0) return;
  const double titleBar = getBodyTitleBarHeight(vm);
  double w = vm.videoSourceSize().width();
  double h = vm.videoSourceSize().height();
  if (!(w > 0) || !(h > 0)) return;
  const double available = width - leftPadding - rightPadding;
  const double availableHeight = height - titleBar;
  // Within a pixel counts as a fit, so rounding never brings up the scrollbars.
  if (std::fabs(w - available) <= 1) w = available;
  if (std::fabs(h - availableHeight) <= 1) h = availableHeight;
  // The smaller ratio keeps the whole picture visible: 1920 × 1080 in 1280 × 752 has 720 below the
  // title bar, so it becomes 1280 × 720.
  double scale = std::min(available / w, availableHeight / h);
  vm.setShowScrollbars(false);
  if (mode != VideoDrawType::auto_) {
    vm.setShowScrollbars(w > available || h > availableHeight);
    scale = 1;
  }
  // Paddings wider than the window would give a negative scale.
  if (!(scale > 0)) scale = 1;
  vm.setSurfaceViewSize(QSizeF(w * scale, h * scale));
}
