#pragma once

#include <QtWidgets/QWidget>

#include <functional>

// A widget that takes its presses and runs `onTap` on a left release inside it, so that nothing
// behind it (a menu's target, a card) reacts to the same click.
class TapArea : public QWidget {
  Q_OBJECT

 public:
  explicit TapArea(std::function<void()> onTap, QWidget* parent = nullptr);
  ~TapArea() override;

 protected:
  // QWidget
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::function<void()> _onTap;

  Q_DISABLE_COPY_MOVE(TapArea)
};
