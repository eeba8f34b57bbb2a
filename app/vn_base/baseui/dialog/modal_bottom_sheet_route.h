#pragma once

#include <QtGui/QColor>

#include <limits>
#include <optional>

#include "kit/kit_route.h"
#include "kit/kit_router.h"

namespace vn::kit {

// Size limits of a sheet, in logical pixels.
struct SheetConstraints {
  double minWidth = 0;
  double maxWidth = std::numeric_limits<double>::infinity();
  double minHeight = 0;
  double maxHeight = std::numeric_limits<double>::infinity();
};

// What a bottom-sheet page carries into its route.
struct ModalBottomSheetRouteValues {
  KitRouter::Builder builder;
  std::optional<QColor> backgroundColor;
  // None: the sheet route's own barrier colour.
  std::optional<QColor> barrierColor;
  std::optional<SheetConstraints> constraints;
  bool isDismissible = true;
  // The sheet may take the whole height (else at most 9/16 of it).
  bool isScrollControlled = false;
};

// The modal bottom sheet: the content at the bottom edge over a barrier, full width unless the
// constraints say otherwise, centred. It sits in the window's widget tree, so it shows the theme
// of the window that opened it. A barrier tap closes it when it is dismissible.
class ModalBottomSheetRoute final : public KitRoute {
 public:
  // The route's barrier when the page gives none: black at 54 %.
  static constexpr QRgb kDefaultBarrierColor = 0x8A000000;

  explicit ModalBottomSheetRoute(ModalBottomSheetRouteValues values) : _values(std::move(values)) {}

  const ModalBottomSheetRouteValues& values() const { return _values; }
  QColor barrierColor() const { return _values.barrierColor.value_or(QColor::fromRgba(kDefaultBarrierColor)); }

  // KitRoute
  QWidget* createWidget(QWidget* navigator) override;
  bool opaque() const override { return false; }

 private:
  ModalBottomSheetRouteValues _values;
};

}  // namespace vn::kit
