#pragma once

#include <QtCore/QPointF>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class QMouseEvent;
class QPushButton;

// The box's round badge: a 60 × 60 layered window whose picture turns hot under the pointer. A
// click shows or hides the float window above and to the left of it; a drag moves it within a
// vertical band of the screen and brings the float window along. It creates the float window,
// hidden, shortly after it starts.
class UbwBadgeW8CircleFloatWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit UbwBadgeW8CircleFloatWidget(QWidget* parent = nullptr);
  ~UbwBadgeW8CircleFloatWidget() override;

  static QString normalPicture();
  static QString hotPicture();

  bool hovered() const { return _hovered; }
  double ratio() const { return _ratio; }
  QPushButton* button() const { return _button; }

  // The current device pixel ratio of this window, learnt from the window layer.
  QCoro::Task<double> getDevicePixelRatio();
  QCoro::Task<> createAndHideFloatWnd();
  // The layered window's picture for the hover state.
  void setBackChangeStatus(double ratio);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void setHovered(bool hovered);
  QPointF pointer(const QMouseEvent& event) const;

  QPushButton* _button = nullptr;
  QPointF _lastPosition;
  QPointF _startPosition;
  bool _hovered = false;
  bool _pressed = false;
  bool _dragging = false;
  bool _positioned = false;
  double _ratio = 0;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
