#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace vn::kit {
class KitAnimation;
}

// A rounded surface of the stateful menu kinds: its face, a hover wash over it and a click.
// The face is a fill or, where a kind wants a gradient, painted by `paintFace`.
class BubbleInkCell final : public QWidget {
  Q_OBJECT

 public:
  explicit BubbleInkCell(QWidget* parent = nullptr);
  ~BubbleInkCell() override;

  QColor fill;
  // Painted over the face while the pointer is inside; invalid: none.
  QColor hoverFill;
  double radius = 6;
  std::function<void(QPainter&, const QRectF&)> paintFace;
  std::function<void()> onTap;
  std::function<void(bool)> onHover;

  bool isHovered() const { return _hovered; }
  // Moves `fill` to `to` over `durationMs`, from the colour shown now.
  void animateFill(const QColor& to, int durationMs);

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  bool _hovered = false;
  std::unique_ptr<vn::kit::KitAnimation> _fillAnimation;
  QColor _fillFrom;
  QColor _fillTo;

  Q_DISABLE_COPY_MOVE(BubbleInkCell)
};

// A one-line text of the menu kinds: pixel size, colour, line height 1.4.
QLabel* bubbleKindText(const QString& text, int size, const QColor& color, QWidget* parent, bool bold = false);
// Wraps `child` in the kit's hover tooltip with the toolbar's 16 margin; `child` alone without a text.
QWidget* bubbleKindTooltip(const std::optional<QString>& text, QWidget* child, int waitMs, QWidget* parent);
