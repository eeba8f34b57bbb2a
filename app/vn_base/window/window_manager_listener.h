#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>

class QWidget;

// The main window's listener of its native window: when the window loses the focus, the focused
// input gives up the keyboard focus.
class WindowManagerListener final : public QObject {
  Q_OBJECT

 public:
  explicit WindowManagerListener(QWidget* window);

  void onWindowBlur();

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;

  QPointer<QWidget> _window;
};
