/*
 * Delivers events through a queued call that emits the signal listeners are connected to.
 */
#include "window_exchange_event.h"

WindowExBus& WindowExBus::instance() {
  static WindowExBus bus;
  return bus;
}

void WindowExBus::publish(const WindowExchangeEvent& event) {
  // The event is captured by value, since the caller's object may be gone when this runs.
  QMetaObject::invokeMethod(this, [this, event] { Q_EMIT exchanged(event); }, Qt::QueuedConnection);
}

QMetaObject::Connection WindowExBus::listen(QObject* context, std::function<void(const WindowExchangeEvent&)> handler) {
  return connect(this, &WindowExBus::exchanged, context, [handler = std::move(handler)](const WindowExchangeEvent& event) {
    handler(event);
  });
}
