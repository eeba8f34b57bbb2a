#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointF>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <variant>

#include "standard_codec.h"

// Drop events as the window reports them; locations in physical window pixels.
struct DropEnterEvent {
  QPointF location;
  QStringList files;
};
struct DropUpdateEvent {
  QPointF location;
};
struct DropExitEvent {
  QPointF location;
};
struct DropDoneEvent {
  QPointF location;
  QStringList files;
};
using DropEvent = std::variant<DropEnterEvent, DropUpdateEvent, DropExitEvent, DropDoneEvent>;

QPointF dropEventLocation(const DropEvent& event);
// "DropEnterEvent(QPointF(1, 2))", "DropDoneEvent(QPointF(1, 2), (a, b))".
QString dropEventText(const DropEvent& event);

// Receives the drop calls of the window on the channel "remotedesktop_drop" and hands them, as
// drop events, to its listeners in the order they were added. One per engine, on its thread.
class RemoteDesktopDrop final : public QObject {
  Q_OBJECT
 public:
  using Listener = std::function<void(const DropEvent& event)>;

  static RemoteDesktopDrop& instance();

  // Installs the channel handler at the first call; later calls do nothing.
  void init();
  bool isInitialised() const { return _initialised; }

  // A listener is kept once per key (adding it again changes nothing) until removed.
  void addListener(const void* key, Listener listener);
  void removeListener(const void* key);
  int listenerCount() const { return int(_listeners.size()); }

  // One channel call; malformed arguments or unknown methods throw and change nothing.
  void handleMethodCall(const vn::toolkit::MethodCall& call);

 private:
  RemoteDesktopDrop() = default;
  void emitEvent(const DropEvent& event);

  bool _initialised = false;
  QList<std::pair<const void*, Listener>> _listeners;
  std::optional<QPointF> _lastPosition;
};
