#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <memory>

// Base of every object published on the app event bus; the object's class is its topic.
class VNEvent {
 public:
  virtual ~VNEvent();

 protected:
  VNEvent() = default;
  VNEvent(const VNEvent&) = default;
  VNEvent& operator=(const VNEvent&) = default;
};

// One listener of the bus. Cancelling it stops deliveries at once, including those already
// queued for it.
class VNEventSubscription final {
 public:
  using Deliver = std::function<bool(const VNEvent& event)>;

  VNEventSubscription(quint64 id, Deliver deliver) : _id(id), _deliver(std::move(deliver)) {}

  quint64 id() const { return _id; }
  bool isCancelled() const { return _cancelled; }
  void cancel();
  // Hands `event` to the handler when it is of the listened type; false when it is not.
  bool deliver(const VNEvent& event) const;

 private:
  quint64 _id;
  Deliver _deliver;
  bool _cancelled = false;

  Q_DISABLE_COPY_MOVE(VNEventSubscription)
};

// The app-wide publish/subscribe channel of one engine. A subscription for T receives every
// published object that is a T. Keys only group subscriptions so that they can be cancelled
// together: several keys may listen to one type and one key may hold several subscriptions.
//
// Publishing never runs a handler in the caller's turn of the event loop: each event is queued
// and later handed to the subscriptions that existed when it was published, in the order they
// subscribed. A handler's exception is logged and goes no further. UI thread only.
class VNEventBus final {
 public:
  VNEventBus() = delete;

  template <class T>
  static void publish(T event) {
    publishShared(std::make_shared<const T>(std::move(event)));
  }
  static void publishShared(std::shared_ptr<const VNEvent> event);

  template <class T>
  static std::shared_ptr<VNEventSubscription> registerSubscription(const QString& key,
                                                                   std::function<void(const T&)> handler) {
    return addSubscription(key, [handler = std::move(handler)](const VNEvent& event) {
      const auto* typed = dynamic_cast<const T*>(&event);
      if (typed == nullptr) return false;
      if (handler) handler(*typed);
      return true;
    });
  }

  // Cancels every subscription under `key` and forgets the key; an unknown key does nothing.
  static void unregisterSubscription(const QString& key);

  static bool hasKey(const QString& key);
  // Live subscriptions under `key`.
  static int subscriptionCount(const QString& key);
  // Events published and not yet delivered.
  static int pendingCount();

  // Cancels everything and drops queued events (tests).
  static void resetForTest();

 private:
  static std::shared_ptr<VNEventSubscription> addSubscription(const QString& key,
                                                              VNEventSubscription::Deliver deliver);
};
