/*
 * Streams events from a native handler to a subscription over two paths. Listen and cancel travel
 * as method calls that carry the subscription's port id and the user's arguments, and the lambda
 * registered by setStreamHandler answers them. Events come back through the port as lists: one
 * envelope for an event or an error, an empty list for the end. The handler's record of its
 * current listener and the sinks given to it share a SinkState, whose active flag cuts off a sink
 * once its listener is replaced, cancelled or ended.
 */
#include "event_channel.h"

#include "method_channel.h"
#include "native_port.h"
#include "standard_codec.h"

#include <QtCore/QPointer>

#include <atomic>
#include <mutex>

using namespace Qt::Literals::StringLiterals;

namespace vn::toolkit {

namespace detail {

struct SinkState {
  explicit SinkState(qint64 port) : portId(port) {}
  const qint64 portId;
  // Goes from true to false and not back; a new listen gets a new state. Atomic because a sink may
  // send on one thread while a cancel is handled on another.
  std::atomic<bool> active{true};
};

}  // namespace detail

namespace event_channel_detail {

// Starts the call outside the coroutines: GCC 12 mishandles temporaries (braced lists, channel
// objects) inside a co_await expression, so the coroutines await a local task.
QCoro::Task<QVariant> call(const QString& channel, const QString& method, qint64 portId,
                           const QVariant& arguments) {
  // The handler in setStreamHandler accepts exactly this form: two items, the port id first.
  return MethodChannel(channel).invokeMethod(method, QVariantList{portId, arguments});
}

const QString kListen = u"listen"_s;
const QString kCancel = u"cancel"_s;

// What the native side remembers of its current listener.
struct HandlerState {
  std::mutex mutex;
  std::shared_ptr<detail::SinkState> current;
};

// Delivers the outcome of the listen call through the subscription's own port, so that it
// arrives on the event loop after the caller connected its signals, in order with the events.
QCoro::Task<> startListening(QString channel, qint64 portId, QVariant arguments) {
  QByteArray failure;
  try {
    QCoro::Task<QVariant> pending = call(channel, kListen, portId, arguments);
    co_await pending;
    co_return;
  } catch (const PlatformException& e) {
    failure = StandardCodec::encodeErrorEnvelope(e.code(), e.message(), e.details());
  } catch (const MissingPluginException& e) {
    failure = StandardCodec::encodeErrorEnvelope(u"not_implemented"_s, e.message(), {});
  } catch (const CodecError& e) {
    failure = StandardCodec::encodeErrorEnvelope(u"codec_error"_s, e.message(), {});
  }
  // One envelope in the list, so onMessage reports an error and does not take it for the end of
  // the stream. The subscription stays active after it.
  NativePort::post(portId, QVariantList() << failure);
}

// The parameters are copies because nobody waits for this coroutine: the subscription's destructor
// can start it and be done before the answer comes.
QCoro::Task<> stopListening(QString channel, qint64 portId, QVariant arguments) {
  try {
    QCoro::Task<QVariant> pending = call(channel, kCancel, portId, arguments);
    co_await pending;
  } catch (const std::exception&) {
    // The listener is gone already; there is nobody left to tell.
  }
}

// Brings a returned and a thrown failure to one form for the caller; std::nullopt means it went
// well.
std::optional<PlatformException> runCallback(const std::function<std::optional<PlatformException>()>& fn) {
  try {
    return fn();
  } catch (const PlatformException& e) {
    return e;
  } catch (const std::exception& e) {
    return PlatformException(u"error"_s, QString::fromUtf8(e.what()));
  }
}

}  // namespace event_channel_detail

bool EventSink::success(const QVariant& event) const {
  if (!_state || !_state->active.load()) {
    return false;
  }
  try {
    return NativePort::post(_state->portId,
                            QVariantList{StandardCodec::encodeSuccessEnvelope(event)});
  } catch (const CodecError&) {
    // An event the codec cannot encode is dropped. The false result is the only sign of it, and
    // the stream goes on.
    return false;
  }
}

bool EventSink::error(const QString& code, const QString& message, const QVariant& details) const {
  if (!_state || !_state->active.load()) {
    return false;
  }
  try {
    return NativePort::post(_state->portId, QVariantList{StandardCodec::encodeErrorEnvelope(
                                                code, message, details)});
  } catch (const CodecError&) {
    return false;
  }
}

bool EventSink::endOfStream() const {
  // The exchange lets one caller through when several end the stream at once, so the end is posted
  // no more than once, and later events are refused.
  if (!_state || !_state->active.exchange(false)) {
    return false;
  }
  return NativePort::post(_state->portId, QVariantList{});
}

EventSubscription::EventSubscription(QString channel, QVariant arguments)
    : _channel(std::move(channel)),
      _arguments(std::move(arguments)),
      _port(std::make_unique<NativePort>()) {
  // The raw pointer holds because the subscription owns the port and its destructor closes it
  // through cancel().
  _port->setHandler([this](const QVariantList& message) { onMessage(message); });
}

EventSubscription::~EventSubscription() {
  cancel();
}

void EventSubscription::cancel() {
  // After an earlier cancel or the end of the stream there is nothing to call off, so the
  // destructor can call this in every case.
  if (!_active) {
    return;
  }
  _active = false;
  // Closed before the native side is told, so events still under way no longer reach the signals.
  // The port object itself stays, as its id is needed for the call below.
  _port->close();
  event_channel_detail::stopListening(_channel, _port->id(), _arguments);
}

void EventSubscription::onMessage(const QVariantList& message) {
  if (!_active) {
    return;
  }
  if (message.isEmpty()) {
    // Settled before the signal goes out: a slot that calls cancel() finds nothing left to do, and
    // no member is touched after it.
    _active = false;
    _port->close();
    Q_EMIT finished();
    return;
  }
  try {
    // An error envelope leaves decodeEnvelope as a PlatformException, so the first catch below is
    // the normal way for a stream's errors.
    const QVariant event = StandardCodec::decodeEnvelope(message.first().toByteArray());
    Q_EMIT eventReceived(event);
  } catch (const PlatformException& e) {
    Q_EMIT errorReceived(e.code(), e.message(), e.details());
  } catch (const CodecError& e) {
    Q_EMIT errorReceived(u"codec_error"_s, e.message(), {});
  }
}

std::unique_ptr<EventSubscription> EventChannel::listen(const QVariant& arguments) const {
  std::unique_ptr<EventSubscription> subscription(new EventSubscription(_name, arguments));
  // The handler may run inside this call and send events before the caller has the subscription;
  // they wait in the port for the event loop.
  event_channel_detail::startListening(_name, subscription->_port->id(), arguments);
  return subscription;
}

void EventChannel::setStreamHandler(StreamHandler handler, QObject* context) const {
  if (!handler.onListen && !handler.onCancel) {
    MethodChannel(_name).setMethodCallHandler({}, context);
    return;
  }
  // Held by pointer so that copies of the handler function below share one record of the current
  // listener.
  auto state = std::make_shared<event_channel_detail::HandlerState>();
  MethodChannel(_name).setMethodCallHandler(
      [handler = std::move(handler), state](const MethodCall& call, const MethodResult& result) {
        const QVariantList args = call.arguments.toList();
        if (args.size() != 2 || (call.method != event_channel_detail::kListen &&
                                 call.method != event_channel_detail::kCancel)) {
          result.notImplemented();
          return;
        }
        const qint64 portId = args.at(0).toLongLong();
        const QVariant& userArguments = args.at(1);
        std::shared_ptr<detail::SinkState> previous;
        std::shared_ptr<detail::SinkState> next;
        {
          std::lock_guard lock(state->mutex);
          // If port 9 has replaced port 7, a late cancel from 7 finds 9 as current and leaves it
          // running.
          if (call.method == event_channel_detail::kCancel &&
              (!state->current || state->current->portId != portId)) {
            result.success();  // a listener that was already replaced
            return;
          }
          // Only the swap happens under the lock. The callbacks run after it is released, so they
          // may lead to another listen or cancel on this channel without blocking on it.
          previous = std::exchange(state->current, nullptr);
          if (call.method == event_channel_detail::kListen) {
            next = std::make_shared<detail::SinkState>(portId);
            state->current = next;
          }
        }
        std::optional<PlatformException> failure;
        if (previous) {
          // The old sink is silenced before onCancel runs, so nothing sent from there on reaches
          // the old port.
          previous->active = false;
          if (handler.onCancel) {
            // When a new listen pushes the old one out, onCancel gets a null value, because the
            // arguments at hand belong to the new listener.
            failure = event_channel_detail::runCallback(
                [&] { return handler.onCancel(next ? QVariant() : userArguments); });
          }
        }
        if (next) {
          // A failure while cancelling the old listener is not the new one's and must not make its
          // listen fail.
          failure = std::nullopt;
          if (handler.onListen) {
            failure = event_channel_detail::runCallback(
                [&] { return handler.onListen(userArguments, EventSink(next)); });
          }
          if (failure) {
            next->active = false;
            std::lock_guard lock(state->mutex);
            // onListen ran without the lock, so another listen may have taken the place meanwhile;
            // only this call's own state is cleared.
            if (state->current == next) {
              state->current = nullptr;
            }
          }
        }
        if (failure) {
          result.error(failure->code(), failure->message(), failure->details());
        } else {
          result.success();
        }
      },
      context);
}

}  // namespace vn::toolkit
