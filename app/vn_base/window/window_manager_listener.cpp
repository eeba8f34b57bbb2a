#include "window_manager_listener.h"

#include <QtCore/QEvent>
#include <QtWidgets/QWidget>

WindowManagerListener::WindowManagerListener(QWidget* window) : QObject(window), _window(window) {
  if (_window) _window->installEventFilter(this);
}

void WindowManagerListener::onWindowBlur() {
  if (!_window) return;
  if (QWidget* focused = _window->focusWidget()) focused->clearFocus();
}

bool WindowManagerListener::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _window && event->type() == QEvent::WindowDeactivate) onWindowBlur();
  return QObject::eventFilter(watched, event);
}
