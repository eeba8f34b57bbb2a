#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace vn::toolkit {
class Timer;
}

// Tells its owner that the pointer entered or left the child, at once or after a delay, so that
// a pointer crossing a menu does not open and close every submenu on its way. A later pointer
// change makes a pending report stale; the timers belong to this widget, so a destroyed widget
// reports nothing.
class DelayedHoverWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::function<void(bool)> onHover;
    int enterDelayMs = 300;
    int exitDelayMs = 100;
    bool immediate = false;
    // The forbidden cursor instead of the basic one; hover is still reported.
    bool disabled = false;
  };

  DelayedHoverWidget(QWidget* child, Options options, QWidget* parent = nullptr);
  ~DelayedHoverWidget() override;

  QWidget* child() const { return _child; }
  bool isHovering() const { return _isHovering; }
  // Runs the pointer logic as an enter (true) or leave (false) would.
  void _handleHover(bool hovering);

 protected:
  // QWidget
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QWidget* _child = nullptr;
  Options _options;
  bool _isHovering = false;
  int _hoverGeneration = 0;
  std::vector<std::unique_ptr<vn::toolkit::Timer>> _timers;

  Q_DISABLE_COPY_MOVE(DelayedHoverWidget)
};

// A right-aligned text, 24 high, in `hoverColor` while the pointer is over it; click cursor.
class BubbleHoverText final : public QWidget {
  Q_OBJECT

 public:
  BubbleHoverText(QString text, QColor color, QColor hoverColor, double fontSize = 14, QWidget* parent = nullptr);

  std::function<void()> onTap;
  bool isHovering() const { return _isHovering; }
  QColor currentColor() const { return _isHovering ? _hoverColor : _color; }
  QSize sizeHint() const override;

 protected:
  // QWidget
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString _text;
  QColor _color;
  QColor _hoverColor;
  double _fontSize;
  bool _isHovering = false;

  Q_DISABLE_COPY_MOVE(BubbleHoverText)
};
