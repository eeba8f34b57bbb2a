#pragma once

#include "dialog/dialog_route.h"

namespace vn::kit {

// A dialog route whose barrier leaves the top `barrierTopInset` pixels of the window free, so the
// window's own title bar (32 high in this app) still moves, minimises and closes the window while
// the dialog is open. The dialog is placed as in the plain route.
class TitleBarGapDialogRoute final : public DialogRoute {
 public:
  explicit TitleBarGapDialogRoute(DialogRouteValues values) : DialogRoute(std::move(values)) {}

  double barrierTopInset() const { return values().barrierTopInset; }

 protected:
  // DialogRoute
  QRect buildModalBarrier(const QSize& size) const override;
};

}  // namespace vn::kit
