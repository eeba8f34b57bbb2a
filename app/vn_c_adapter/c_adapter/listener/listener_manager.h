#pragma once

#include <QtCore/QHash>

#include <memory>

// The listener of each app plug-in index, for one listener kind. A later registration for an
// index replaces the earlier one; nothing removes a listener, it stays for the engine's life.
// Used only on the engine's event loop.
template <typename Listener>
class ListenerManager {
 public:
  void addListener(int index, std::shared_ptr<Listener> listener) {
    _listeners.insert(index, std::move(listener));
  }
  // The listener of `index`, or nullptr.
  std::shared_ptr<Listener> getListener(int index) const { return _listeners.value(index); }

 protected:
  ListenerManager() = default;

 private:
  QHash<int, std::shared_ptr<Listener>> _listeners;
};
