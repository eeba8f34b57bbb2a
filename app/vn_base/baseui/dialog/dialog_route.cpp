/*
 * Puts a dialog's content into a modal barrier and picks the route type by the top inset, leaving
 * the barrier's area to a virtual method that a subclass can override.
 */
#include "dialog/dialog_route.h"

#include <QtCore/QRect>

#include "dialog/modal_barrier_p.h"
#include "dialog/title_bar_gap_dialog_route.h"

namespace vn::kit {

DialogRoute::DialogRoute(DialogRouteValues values) : _values(std::move(values)) {}
DialogRoute::~DialogRoute() = default;

QRect DialogRoute::buildModalBarrier(const QSize& size) const { return QRect(QPoint(0, 0), size); }

QWidget* DialogRoute::createWidget(QWidget* navigator) {
  const bool dismissible = _values.barrierDismissible;
  // Both callbacks use this route, so it must outlive any call the barrier makes to them.
  auto* barrier = new ModalBarrier(
      navigator, _values.barrierColor, [this](const QSize& size) { return buildModalBarrier(size); },
      [this, dismissible] {
        if (dismissible) requestPop();
      });
  // Without a builder the barrier stays empty.
  barrier->setContent(_values.builder ? _values.builder(barrier) : nullptr);
  return barrier;
}

std::unique_ptr<KitRoute> createDialogRoute(DialogRouteValues values) {
  if (values.barrierTopInset > 0) return std::make_unique<TitleBarGapDialogRoute>(std::move(values));
  return std::make_unique<DialogRoute>(std::move(values));
}

}  // namespace vn::kit
