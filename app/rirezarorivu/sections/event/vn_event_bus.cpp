#include "vn_event_bus.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <exception>
#include <vector>

#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

VNEvent::~VNEvent() = default;

void VNEventSubscription::cancel() { _cancelled = true; }

bool VNEventSubscription::deliver(const VNEvent& event) const {
  if (_cancelled || !_deliver) return false;
  return _deliver(event);
}

namespace {

struct BusState {
  quint64 nextId = 1;
  // Every live subscription in the order it subscribed.
  std::vector<std::shared_ptr<VNEventSubscription>> all;
  QHash<QString, QList<std::shared_ptr<VNEventSubscription>>> byKey;
  int pending = 0;
  // Bumped by a reset, so that events queued before it are dropped.
  quint64 generation = 0;
  QPointer<QObject> queue;
};

BusState& bus() {
  static BusState state;
  return state;
}

// The object whose queued calls carry the events: one per engine, on the UI thread.
QObject* queueObject() {
  BusState& state = bus();
  if (!state.queue) {
    state.queue = new QObject(QCoreApplication::instance());
    state.queue->setObjectName(u"vnEventBusQueue"_s);
  }
  return state.queue;
}

void deliverAll(const std::shared_ptr<const VNEvent>& event,
                const std::vector<std::weak_ptr<VNEventSubscription>>& listeners) {
  for (const std::weak_ptr<VNEventSubscription>& weak : listeners) {
    const std::shared_ptr<VNEventSubscription> subscription = weak.lock();
    if (!subscription || subscription->isCancelled()) continue;
    try {
      subscription->deliver(*event);
    } catch (const std::exception& error) {
      VnLogger::error(u"[vn_event_bus] [publish] a handler failed: "_s + QString::fromUtf8(error.what()));
    } catch (...) {
      VnLogger::error(u"[vn_event_bus] [publish] a handler failed"_s);
    }
  }
}

}  // namespace

void VNEventBus::publishShared(std::shared_ptr<const VNEvent> event) {
  if (!event) return;
  BusState& state = bus();
  std::erase_if(state.all, [](const auto& subscription) { return subscription->isCancelled(); });
  std::vector<std::weak_ptr<VNEventSubscription>> listeners;
  listeners.reserve(state.all.size());
  for (const auto& subscription : state.all) listeners.emplace_back(subscription);
  ++state.pending;
  const quint64 generation = state.generation;
  QMetaObject::invokeMethod(
      queueObject(),
      [event = std::move(event), listeners = std::move(listeners), generation] {
        BusState& current = bus();
        if (current.generation != generation) return;
        --current.pending;
        deliverAll(event, listeners);
      },
      Qt::QueuedConnection);
}

std::shared_ptr<VNEventSubscription> VNEventBus::addSubscription(const QString& key,
                                                                 VNEventSubscription::Deliver deliver) {
  BusState& state = bus();
  auto subscription = std::make_shared<VNEventSubscription>(state.nextId++, std::move(deliver));
  state.all.push_back(subscription);
  state.byKey[key].append(subscription);
  return subscription;
}

void VNEventBus::unregisterSubscription(const QString& key) {
  BusState& state = bus();
  const auto found = state.byKey.find(key);
  if (found == state.byKey.end()) return;
  const QList<std::shared_ptr<VNEventSubscription>> cancelled = found.value();
  state.byKey.erase(found);
  for (const auto& subscription : cancelled) {
    subscription->cancel();
    std::erase(state.all, subscription);
  }
}

bool VNEventBus::hasKey(const QString& key) { return bus().byKey.contains(key); }

int VNEventBus::subscriptionCount(const QString& key) {
  int count = 0;
  for (const auto& subscription : bus().byKey.value(key)) count += subscription->isCancelled() ? 0 : 1;
  return count;
}

int VNEventBus::pendingCount() { return bus().pending; }

void VNEventBus::resetForTest() {
  BusState& state = bus();
  for (const auto& subscription : state.all) subscription->cancel();
  state.all.clear();
  state.byKey.clear();
  state.pending = 0;
  ++state.generation;
}
