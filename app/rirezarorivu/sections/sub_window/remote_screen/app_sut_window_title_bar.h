#pragma once

#include <QtWidgets/QWidget>

class QLabel;

// The plain 32-pixel title bar of a single-session window: logo, title and the window buttons;
// it drags the window. Nothing in full screen.
class AppSutWindowTitleBar final : public QWidget {
  Q_OBJECT

 public:
  AppSutWindowTitleBar(bool isFullScreen, const QString& title, QWidget* parent = nullptr);

  void update(bool isFullScreen, const QString& title);
  QString title() const;

 protected:
  // QWidget
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QLabel* _title = nullptr;

  Q_DISABLE_COPY_MOVE(AppSutWindowTitleBar)
};
