#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "plugin_enums.h"

// The tool server's UI events cross windows as the index of VNUIEventType (plugin_enums.h).
inline constexpr int kVNUIEventTypeCount = 19;

// The type of an index; none outside 0 to 18.
std::optional<VNUIEventType> uiEventTypeAt(qint64 index);

// One event: the feature word the views filter by ("desktop", "port_forward", ...), its type and
// the request as it arrived.
struct VNUIEvent {
  QString feature;
  VNUIEventType type = VNUIEventType::remote_screenshot;
  QCborMap payload;
};

// The answer slot of one fired event; the first completion counts.
class UIEventCompleter final : public QObject {
  Q_OBJECT

 public:
  void complete(const QCborValue& answer);
  void fail(const QString& message);
  bool isDone() const { return _done; }
  const QCborValue& answer() const { return _answer; }
  const std::optional<QString>& error() const { return _error; }

 Q_SIGNALS:
  void done();

 private:
  bool _done = false;
  QCborValue _answer;
  std::optional<QString> _error;
};

// A fired event that was not answered in time, or whose listener failed.
class UIEventError : public std::runtime_error {
 public:
  explicit UIEventError(const QString& message) : std::runtime_error(message.toStdString()) {}
  QString message() const { return QString::fromUtf8(what()); }
};

// The session window's broadcast of UI events. Listeners see every event and pick theirs by
// feature word; the one that handles an event completes its completer.
class UIEventBus final {
 public:
  using Listener = std::function<void(const VNUIEvent& event, std::shared_ptr<UIEventCompleter> completer)>;

  static UIEventBus& share();

  // A handle for `off`.
  int on(Listener listener);
  void off(int handle);

  // Puts the event on the broadcast and waits up to `timeoutMs` (the time seam's clock) for its
  // answer. Throws UIEventError with the listener's message, or the time-out text.
  QCoro::Task<QCborValue> fireAndWait(VNUIEvent event, qint64 timeoutMs);

  static QString timeoutText(qint64 timeoutMs);

  void clear() { _listeners.clear(); }

 private:
  UIEventBus() = default;

  QList<std::pair<int, Listener>> _listeners;
  int _nextHandle = 1;
};
