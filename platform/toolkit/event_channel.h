#pragma once

#include "channel_exceptions.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace vn::toolkit {

class NativePort;

namespace detail {
struct SinkState;
}

// Where the native side puts a stream's events. Copies share one target; usable from any thread.
// Events of one thread arrive on the listener's thread in the order they were put. Every call
// returns false once the listener cancelled, a newer listener replaced it, the stream ended, or
// the value cannot be encoded.
class EventSink {
 public:
  EventSink() = default;
  explicit EventSink(std::shared_ptr<detail::SinkState> state) : _state(std::move(state)) {}

  bool success(const QVariant& event) const;
  bool error(const QString& code, const QString& message = {}, const QVariant& details = {}) const;
  bool endOfStream() const;

 private:
  std::shared_ptr<detail::SinkState> _state;
};

// The native side of an event channel. onListen may return an error to refuse the listener.
struct StreamHandler {
  std::function<std::optional<PlatformException>(const QVariant& arguments, EventSink sink)> onListen;
  std::function<std::optional<PlatformException>(const QVariant& arguments)> onCancel;
};

// One listener of an event channel, owned by the listening side and living on its thread.
// Destroying it cancels the stream.
class EventSubscription final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(EventSubscription)

 public:
  ~EventSubscription() override;

  // Tells the native side (onCancel) and stops delivery; later sink calls return false.
  void cancel();
  // Listening and neither cancelled nor ended.
  bool isActive() const { return _active; }

 Q_SIGNALS:
  void eventReceived(const QVariant& event);
  // An error event, or the refusal of the listener by onListen ("not_implemented" when the
  // channel has no handler). The stream stays open after an error event.
  void errorReceived(const QString& code, const QString& message, const QVariant& details);
  // The native side ended the stream.
  void finished();

 private:
  friend class EventChannel;
  EventSubscription(QString channel, QVariant arguments);
  void onMessage(const QVariantList& message);

  QString _channel;
  QVariant _arguments;
  std::unique_ptr<NativePort> _port;
  bool _active = true;
};

// A named event channel: a stream of values with listen and cancel. One listener at a time per
// channel: a new listen cancels the previous listener's stream on the native side first.
class EventChannel {
 public:
  explicit EventChannel(QString name) : _name(std::move(name)) {}
  const QString& name() const { return _name; }

  // Starts listening; events are delivered on the calling thread's event loop.
  std::unique_ptr<EventSubscription> listen(const QVariant& arguments = {}) const;

  // Native side. See ChannelRegistry::setHandler for `context`; a handler with neither callback
  // removes it.
  void setStreamHandler(StreamHandler handler, QObject* context = nullptr) const;

 private:
  QString _name;
};

}  // namespace vn::toolkit
