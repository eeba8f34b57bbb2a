#pragma once

#include <QtCore/QEvent>
#include <QtCore/QPointF>
#include <QtGui/QEnterEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

// The pointer entering and leaving a widget, as the flash-transfer widgets' hover styles see it.
namespace flash_test {

inline void enter(QWidget* widget) {
  QEnterEvent event(QPointF(1, 1), QPointF(1, 1), widget->mapToGlobal(QPointF(1, 1)));
  QApplication::sendEvent(widget, &event);
}

inline void leave(QWidget* widget) {
  QEvent event(QEvent::Leave);
  QApplication::sendEvent(widget, &event);
}

}  // namespace flash_test
