#pragma once

// The widget of a dialog or sheet route: a barrier and the route's content on it. Not for use
// outside dialog/.

#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>

namespace vn::kit {

class ModalBarrier final : public QWidget {
  Q_OBJECT

 public:
  // Where the barrier lies for the route's size; presses outside it reach what lies beneath.
  using BarrierRect = std::function<QRect(const QSize& size)>;
  // Where the content goes for the route's size and the content's wish.
  using ContentRect = std::function<QRect(const QSize& size, QWidget* content)>;

  ModalBarrier(QWidget* parent, QColor color, BarrierRect barrier, std::function<void()> onBarrierTap);
  ~ModalBarrier() override;

  // Taken over; `place` none: centred at its size hint, kept inside the route.
  void setContent(QWidget* content, ContentRect place = {});
  QWidget* content() const { return _content; }
  QRect barrierRect() const { return _barrier ? _barrier(size()) : rect(); }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void place();
  bool onBarrier(QPoint position) const;

  QColor _color;
  BarrierRect _barrier;
  ContentRect _place;
  std::function<void()> _onBarrierTap;
  QPointer<QWidget> _content;
  bool _pressOnBarrier = false;
  bool _placing = false;

  Q_DISABLE_COPY_MOVE(ModalBarrier)
};

}  // namespace vn::kit
