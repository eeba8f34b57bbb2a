#pragma once

#include <QtWidgets/QWidget>

class WindowsTopBar;

// The top bar's slot until the top bar itself is installed: the caption buttons at the right
// end, and an empty area that drags the window.
class TopBarStandIn final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 56;

  explicit TopBarStandIn(QWidget* parent = nullptr);
  ~TopBarStandIn() override;

  WindowsTopBar* captionButtons() const { return _buttons; }

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void mousePressEvent(QMouseEvent* event) override;

 private:
  WindowsTopBar* _buttons = nullptr;

  Q_DISABLE_COPY_MOVE(TopBarStandIn)
};
