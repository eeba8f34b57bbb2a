#pragma once

#include <memory>
#include <vector>

// A registration list that never keeps a listener alive. A second registration of the same
// listener changes nothing; notify() walks from the last entry to the first, drops the entries
// whose listener is gone, and tolerates listeners that add or remove entries while they are told.
template <typename Listener>
class WeakListenerList final {
 public:
  void append(const std::shared_ptr<Listener>& listener) {
    if (listener && !contains(listener.get())) {
      _entries.push_back(listener);
    }
  }
  void prepend(const std::shared_ptr<Listener>& listener) {
    if (listener && !contains(listener.get())) {
      _entries.insert(_entries.begin(), listener);
    }
  }
  // Removes the last entry of `listener`; nothing when it is not registered.
  void remove(const Listener* listener) {
    for (auto it = _entries.rbegin(); it != _entries.rend(); ++it) {
      if (it->lock().get() == listener) {
        _entries.erase(std::next(it).base());
        return;
      }
    }
  }
  bool contains(const Listener* listener) const {
    for (const auto& entry : _entries) {
      if (entry.lock().get() == listener) {
        return true;
      }
    }
    return false;
  }
  // Entries, live or not yet dropped.
  size_t size() const { return _entries.size(); }

  template <typename Call>
  void notify(const Call& call) {
    const std::vector<std::weak_ptr<Listener>> snapshot = _entries;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
      const std::shared_ptr<Listener> live = it->lock();
      if (!live) {
        erase(*it);
        continue;
      }
      // One removed by an earlier callback of this walk is not told any more.
      if (contains(live.get())) {
        call(*live);
      }
    }
  }

 private:
  void erase(const std::weak_ptr<Listener>& entry) {
    for (auto it = _entries.begin(); it != _entries.end(); ++it) {
      if (!it->owner_before(entry) && !entry.owner_before(*it)) {
        _entries.erase(it);
        return;
      }
    }
  }

  std::vector<std::weak_ptr<Listener>> _entries;
};
