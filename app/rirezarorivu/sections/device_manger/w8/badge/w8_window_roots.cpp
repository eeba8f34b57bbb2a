#include "w8_window_roots.h"

#include "sub_window_helper.h"
#include "ubw_badge_w8_circle_float_widget.h"
#include "ubw_badge_w8_float_widget.h"

void installW8WindowRoots() {
  SubWindowHelper::installW8Roots(
      [](UBRootType rootType, const QCborMap&, vn::toolkit::WindowController*) -> QWidget* {
        if (rootType == UBRootType::circleFloatView) return new UbwBadgeW8CircleFloatWidget();
        if (rootType == UBRootType::attachView) return new UbwBadgeW8FloatWidget();
        return nullptr;
      });
}
