#include "virtual_mouse_control_delegate.h"

#include "remote_desktop_vm.h"

void VirtualMouseControlDelegate::cursorLeftButtonDown(QPointF point) { _viewModel->sendVirtualMouseLeftDown(point); }

void VirtualMouseControlDelegate::cursorLeftButtonUp(QPointF point) { _viewModel->sendVirtualMouseLeftUp(point); }

void VirtualMouseControlDelegate::cursorRightButtonDown(QPointF point) {
  _viewModel->sendVirtualMouseRightDown(point);
}

void VirtualMouseControlDelegate::cursorRightButtonUp(QPointF point) { _viewModel->sendVirtualMouseRightUp(point); }

void VirtualMouseControlDelegate::cursorMidBtnDown(QPointF point) { _viewModel->sendVirtualMouseMidDown(point); }

void VirtualMouseControlDelegate::cursorMidBtnUp(QPointF point) { _viewModel->sendVirtualMouseMidUp(point); }

void VirtualMouseControlDelegate::cursorWheelButtonDidRoll(QPointF point, int steps) {
  _viewModel->sendVirtualMouseWheel(point, static_cast<double>(steps));
}

void VirtualMouseControlDelegate::cursorMovedToPoint(QPointF point, std::optional<QPointF> /*dragDelta*/,
                                                     bool /*forwardEdgePanToHost*/) {
  _viewModel->sendVirtualMouseHover(point);
}

void VirtualMouseControlDelegate::dispose() { _viewModel->cancelVirtualMouseThrottle(); }
