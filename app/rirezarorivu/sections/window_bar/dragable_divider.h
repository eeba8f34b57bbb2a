#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>

class QMouseEvent;

// An edge that can be dragged: it shows what its builder makes for the current highlight colour
// (transparent, or the hover colour while the pointer is over it), carries the column-resize
// cursor, and passes every pointer move over it to its owner.
class DragableDivider final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    // The handle's content for a highlight colour; none: the colour itself fills the edge.
    std::function<QWidget*(const QColor& highlight, QWidget* parent)> builder;
    QColor hoverColor = QColor::fromRgba(0xFF3773F5);
    // Every move over the edge, also while a button is held (the owner looks at the buttons).
    std::function<void(QMouseEvent* event)> onMove;
  };

  explicit DragableDivider(Options options, QWidget* parent = nullptr);
  ~DragableDivider() override;

  QColor highlight() const { return _highlight; }

 protected:
  // QWidget
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void setHighlight(const QColor& color);

  Options _options;
  QColor _highlight = Qt::transparent;
  QWidget* _content = nullptr;

  Q_DISABLE_COPY_MOVE(DragableDivider)
};
