#pragma once

#include <QtWidgets/QWidget>

// The bordered box of the control page's lists (radius 6, the theme's stronger border). Painted,
// not styled: a style sheet here would give the inputs inside it the application's palette.
class ControlBox final : public QWidget {
  Q_OBJECT

 public:
  explicit ControlBox(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};
