#pragma once

#include <QtCore/QPointF>

#include <optional>

class RemoteDesktopVM;

// What the virtual mouse cursor does, passed on to the session's virtual-mouse sends. The
// session view model is not owned; whoever builds the cursor disposes the delegate with it.
class VirtualMouseControlDelegate {
 public:
  explicit VirtualMouseControlDelegate(RemoteDesktopVM* viewModel) : _viewModel(viewModel) {}

  RemoteDesktopVM* viewModel() const { return _viewModel; }

  void cursorLeftButtonDown(QPointF point);
  void cursorLeftButtonUp(QPointF point);
  void cursorRightButtonDown(QPointF point);
  void cursorRightButtonUp(QPointF point);
  void cursorMidBtnDown(QPointF point);
  void cursorMidBtnUp(QPointF point);
  void cursorWheelButtonDidRoll(QPointF point, int steps);
  // The drag delta and the edge-pan wish are the host bridge's business, not the sender's.
  void cursorMovedToPoint(QPointF point, std::optional<QPointF> dragDelta = std::nullopt,
                          bool forwardEdgePanToHost = false);
  // Drops a pointer move still waiting for its trailing send.
  void dispose();

 private:
  RemoteDesktopVM* _viewModel;
};
