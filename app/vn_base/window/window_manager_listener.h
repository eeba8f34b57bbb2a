#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include "window_management.h"

class QWidget;

// The main window's listener of its native window, registered with the engine's window management
// (which takes `window` as the engine's window when it has none yet): when the window loses the
// focus, the focused input gives up the keyboard focus.
class WindowManagerListener final : public QObject, public vn::toolkit::WindowManagementListener {
  Q_OBJECT

 public:
  explicit WindowManagerListener(QWidget* window);
  ~WindowManagerListener() override;

  void onWindowBlur() override;

 private:
  QPointer<QWidget> _window;

  Q_DISABLE_COPY_MOVE(WindowManagerListener)
};
