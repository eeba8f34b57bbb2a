#pragma once

#include <QtCore/QObject>

#include <functional>

// The layout of the main window's frame, fired each time the index page builds it.
struct WindowExchangeEvent {
  bool isLandscape = true;
};

// The separate bus that carries only WindowExchangeEvent (the app event bus does not). Like the
// app bus it never runs a handler in the publisher's turn: events arrive in later turns of the
// engine's loop, in publishing order.
class WindowExBus final : public QObject {
  Q_OBJECT

 public:
  static WindowExBus& instance();

  void publish(const WindowExchangeEvent& event);
  // Listens until `context` goes or the returned connection is disconnected.
  QMetaObject::Connection listen(QObject* context, std::function<void(const WindowExchangeEvent&)> handler);

 Q_SIGNALS:
  void exchanged(const WindowExchangeEvent& event);

 private:
  WindowExBus() = default;

  Q_DISABLE_COPY_MOVE(WindowExBus)
};

// The bus's one instance, by the name the pages use.
inline WindowExBus& windowExBus() { return WindowExBus::instance(); }
