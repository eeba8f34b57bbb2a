/*
 * Ties the listener's registration to its own lifetime, which the parent window ends at the
 * latest.
 */
#include "window_manager_listener.h"

#include <QtWidgets/QWidget>

using vn::toolkit::WindowManagement;

WindowManagerListener::WindowManagerListener(QWidget* window) : QObject(window), _window(window) {
  WindowManagement& management = WindowManagement::instance();
  // A window already under management is kept; this one is taken only when there is none.
  if (management.window() == nullptr) management.ensureInitialized(window);
  management.addListener(this);
}

WindowManagerListener::~WindowManagerListener() {
  WindowManagement::instance().removeListener(this);
}

void WindowManagerListener::onWindowBlur() {
  if (!_window) return;
  if (QWidget* focused = _window->focusWidget()) focused->clearFocus();
}
