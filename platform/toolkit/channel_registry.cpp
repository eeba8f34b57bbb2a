/*
 * Carries a binary message to the handler registered under a channel name and brings one answer
 * back to the awaiting sender. send() looks the handler up under the registry's lock, then runs it
 * on the spot or queues it on the thread of its context. The reply passed along shares a
 * ReplyState, and its first answer, or its destruction without one, finishes the promise that
 * send() awaits. A handler with a context leaves the registry when that context is destroyed.
 */
#include "channel_registry.h"

#include <QtCore/QFuture>
#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QPromise>
#include <QtCore/QThread>

#include <qcoro/qcorofuture.h>

#include <exception>
#include <mutex>
#include <QtCore/QHash>

namespace vn::toolkit {

namespace detail {

struct ReplyState {
  std::mutex mutex;
  bool answered = false;
  std::function<void(std::optional<QByteArray>)> deliver;

  // Runs once the last reply copy is gone, so no other thread can be using the state and the mutex
  // is not needed.
  ~ReplyState() {
    if (!answered && deliver) {
      deliver(std::nullopt);
    }
  }

  void answer(std::optional<QByteArray> bytes) {
    std::function<void(std::optional<QByteArray>)> target;
    {
      std::lock_guard lock(mutex);
      if (answered) {
        return;
      }
      answered = true;
      // Taken out under the lock but called after it is released, so whatever the answer sets
      // going may ask isAnswered() without blocking on this mutex.
      target = std::move(deliver);
    }
    if (target) {
      target(std::move(bytes));
    }
  }
};

}  // namespace detail

BinaryReply::BinaryReply(std::shared_ptr<detail::ReplyState> state) : _state(std::move(state)) {}

void BinaryReply::reply(QByteArray bytes) const {
  _state->answer(std::move(bytes));
}

void BinaryReply::notImplemented() const {
  _state->answer(std::nullopt);
}

bool BinaryReply::isAnswered() const {
  std::lock_guard lock(_state->mutex);
  return _state->answered;
}

namespace channel_registry_detail {

struct Entry {
  // Shared, so a call already queued or running keeps its function alive when the entry is
  // replaced or removed meanwhile.
  std::shared_ptr<const BinaryHandler> handler;
  QObject* context = nullptr;  // valid while the entry exists: its destruction removes the entry
  QMetaObject::Connection watch;
  quint64 generation = 0;
};

struct Registry {
  std::mutex mutex;
  QHash<QString, Entry> entries;
  quint64 nextGeneration = 1;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

// Keeps a handler's exception out of the event loop and out of send(). The sender gets "not
// implemented", unless the handler had answered before it threw, as the first answer stands.
void runHandler(const BinaryHandler& handler, const QByteArray& message, const BinaryReply& reply) {
  try {
    handler(message, reply);
  } catch (const std::exception& e) {
    qWarning("[channel_registry] [send] handler threw: %s", e.what());
    reply.notImplemented();
  } catch (...) {
    qWarning("[channel_registry] [send] handler threw");
    reply.notImplemented();
  }
}

// Completes the sender's await from whichever thread answers.
struct SendCompletion {
  QPromise<void> promise;
  std::optional<QByteArray> answer;
};

}  // namespace channel_registry_detail

ChannelRegistry& ChannelRegistry::instance() {
  static ChannelRegistry registry;
  return registry;
}

void ChannelRegistry::setHandler(const QString& channel, BinaryHandler handler, QObject* context) {
  auto& reg = channel_registry_detail::registry();
  std::lock_guard lock(reg.mutex);
  const auto old = reg.entries.find(channel);
  if (old != reg.entries.end()) {
    QObject::disconnect(old->watch);
    reg.entries.erase(old);
  }
  // An empty handler stops here, with the earlier entry already removed.
  if (!handler) {
    return;
  }
  channel_registry_detail::Entry entry;
  entry.handler = std::make_shared<const BinaryHandler>(std::move(handler));
  entry.context = context;
  entry.generation = reg.nextGeneration++;
  if (context != nullptr) {
    // Direct: runs inside the context's destructor, before anything is freed, and takes the same
    // lock that senders hold while they queue work onto the context.
    entry.watch = QObject::connect(context, &QObject::destroyed, [channel, generation = entry.generation] {
      auto& r = channel_registry_detail::registry();
      std::lock_guard l(r.mutex);
      const auto it = r.entries.find(channel);
      // The name alone is not enough: while this waits for the lock, setHandler may put a new
      // entry under the same name. The hook of generation 5 must then leave generation 6 in place.
      if (it != r.entries.end() && it->generation == generation) {
        r.entries.erase(it);
      }
    });
  }
  reg.entries.insert(channel, std::move(entry));
}

bool ChannelRegistry::hasHandler(const QString& channel) const {
  auto& reg = channel_registry_detail::registry();
  std::lock_guard lock(reg.mutex);
  return reg.entries.find(channel) != reg.entries.end();
}

QCoro::Task<std::optional<QByteArray>> ChannelRegistry::send(QString channel, QByteArray message) {
  auto completion = std::make_shared<channel_registry_detail::SendCompletion>();
  completion->promise.start();
  QFuture<void> done = completion->promise.future();
  {
    auto state = std::make_shared<detail::ReplyState>();
    state->deliver = [completion](std::optional<QByteArray> answer) {
      // The answer is stored before finish(), which lets the awaiting send() go on and read it.
      completion->answer = std::move(answer);
      completion->promise.finish();
    };
    // This copy must be gone before the co_await below, which is why the block ends there. Kept in
    // the waiting coroutine, it would hold the state alive, and a handler that dropped its reply
    // would leave the sender waiting for good.
    BinaryReply reply(std::move(state));

    std::shared_ptr<const BinaryHandler> direct;
    {
      auto& reg = channel_registry_detail::registry();
      std::lock_guard lock(reg.mutex);
      const auto it = reg.entries.find(channel);
      if (it == reg.entries.end()) {
        reply.notImplemented();
      } else if (it->context == nullptr || it->context->thread() == QThread::currentThread()) {
        // Only noted here and run after the lock is released, so the handler may itself call
        // send() or setHandler().
        direct = it->handler;
      } else {
        // If the context is destroyed before its thread gets to this call, Qt discards the call
        // together with the reply it holds, and the sender gets std::nullopt.
        QMetaObject::invokeMethod(
            it->context,
            [handler = it->handler, message, reply] {
              channel_registry_detail::runHandler(*handler, message, reply);
            },
            Qt::QueuedConnection);
      }
    }
    if (direct) {
      channel_registry_detail::runHandler(*direct, message, reply);
    }
  }
  co_await done;
  co_return std::move(completion->answer);
}

}  // namespace vn::toolkit
