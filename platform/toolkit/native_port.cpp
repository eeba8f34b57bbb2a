#include "native_port.h"

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>

#include <atomic>
#include <deque>
#include <exception>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace vn::toolkit {

namespace detail {

struct PortState {
  std::mutex mutex;
  bool open = true;
  bool drainScheduled = false;
  std::deque<QVariantList> queue;
  NativePort* owner = nullptr;  // null once closed
  quint64 dropped = 0;

  // Called with `mutex` held. The drain runs on the owner's thread; at most one is pending.
  void scheduleDrainLocked() {
    if (drainScheduled || owner == nullptr) {
      return;
    }
    drainScheduled = true;
    NativePort* target = owner;
    QMetaObject::invokeMethod(target, [target] { target->drain(); }, Qt::QueuedConnection);
  }
};

}  // namespace detail

namespace native_port_detail {

// Closed ports stay registered (a few bytes each) so that late posts are refused and counted.
class PortRegistry {
 public:
  qint64 add(std::shared_ptr<detail::PortState> state) {
    const qint64 id = _nextId.fetch_add(1, std::memory_order_relaxed);
    std::unique_lock lock(_mutex);
    _ports.emplace(id, std::move(state));
    return id;
  }

  std::shared_ptr<detail::PortState> find(qint64 id) const {
    std::shared_lock lock(_mutex);
    const auto it = _ports.find(id);
    return it == _ports.end() ? nullptr : it->second;
  }

 private:
  mutable std::shared_mutex _mutex;
  std::unordered_map<qint64, std::shared_ptr<detail::PortState>> _ports;
  std::atomic<qint64> _nextId{1};
};

PortRegistry& registry() {
  static PortRegistry instance;
  return instance;
}

// Messages handled per turn of the event loop, so a flood of posts cannot starve other events.
constexpr int kDrainBatch = 512;

bool postFromTable(VnPortId port, const VnValue* message) {
  return NativePort::postNative(port, message);
}

const VnNativeApi kNativeApiTable = {
    VN_NATIVE_API_MAJOR_VERSION,
    VN_NATIVE_API_MINOR_VERSION,
    sizeof(VnNativeApi),
    &postFromTable,
};

}  // namespace native_port_detail

NativePort::NativePort(QObject* parent)
    : QObject(parent), _state(std::make_shared<detail::PortState>()) {
  _state->owner = this;
  _id = native_port_detail::registry().add(_state);
}

NativePort::~NativePort() {
  close();
}

bool NativePort::isOpen() const {
  std::lock_guard lock(_state->mutex);
  return _state->open;
}

void NativePort::close() {
  std::lock_guard lock(_state->mutex);
  if (!_state->open) {
    return;
  }
  _state->open = false;
  _state->owner = nullptr;
  _state->dropped += _state->queue.size();
  _state->queue.clear();
}

void NativePort::setHandler(Handler handler) {
  _handler = handler ? std::make_shared<const Handler>(std::move(handler)) : nullptr;
}

quint64 NativePort::droppedCount() const {
  std::lock_guard lock(_state->mutex);
  return _state->dropped;
}

quint64 NativePort::droppedCountOf(qint64 portId) {
  const auto state = native_port_detail::registry().find(portId);
  if (!state) {
    return 0;
  }
  std::lock_guard lock(state->mutex);
  return state->dropped;
}

bool NativePort::post(qint64 portId, QVariantList message) {
  const auto state = native_port_detail::registry().find(portId);
  if (!state) {
    return false;
  }
  std::lock_guard lock(state->mutex);
  if (!state->open) {
    ++state->dropped;
    return false;
  }
  state->queue.push_back(std::move(message));
  state->scheduleDrainLocked();
  return true;
}

bool NativePort::postNative(qint64 portId, const VnValue* message) {
  if (message == nullptr || message->type != VN_VALUE_ARRAY) {
    return false;
  }
  QVariant copy;
  if (!nativeValueToVariant(message, copy)) {
    return false;
  }
  return post(portId, copy.toList());
}

// Takes one message at a time from the shared queue, so that a drain running inside a handler's
// nested event loop continues in order instead of overtaking the rest of this batch.
void NativePort::drain() {
  {
    std::lock_guard lock(_state->mutex);
    _state->drainScheduled = false;
  }
  const QPointer<NativePort> self(this);
  const qint64 id = _id;
  for (int n = 0; n < native_port_detail::kDrainBatch; ++n) {
    QVariantList message;
    {
      std::lock_guard lock(_state->mutex);
      if (!_state->open || _state->queue.empty()) {
        return;
      }
      message = std::move(_state->queue.front());
      _state->queue.pop_front();
      // Keeps a drain pending while messages wait: a nested event loop in the handler then
      // delivers them, and an unfinished batch continues on the next turn.
      if (!_state->queue.empty()) {
        _state->scheduleDrainLocked();
      }
    }
    // Held by value: the handler may replace itself while it runs.
    const std::shared_ptr<const Handler> handler = _handler;
    try {
      if (handler) {
        (*handler)(message);
      }
      if (self) {
        Q_EMIT messageReceived(message);
      }
    } catch (const std::exception& e) {
      qWarning("[native_port] [drain] port %lld: handler threw: %s", static_cast<long long>(id),
               e.what());
    } catch (...) {
      qWarning("[native_port] [drain] port %lld: handler threw", static_cast<long long>(id));
    }
    if (!self) {
      return;
    }
  }
}

void* nativeApiData() {
  return const_cast<VnNativeApi*>(&native_port_detail::kNativeApiTable);
}

const VnNativeApi* nativeApi() {
  return &native_port_detail::kNativeApiTable;
}

}  // namespace vn::toolkit
