#include "default_trust.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace vn::http {
namespace {

struct Gate {
  std::mutex mutex;
  std::function<void()> wait;
  std::atomic<bool> armed{false};
};

Gate& gate() {
  static Gate state;
  return state;
}

}  // namespace

void setDefaultTrustGate(std::function<void()> wait) {
  Gate& state = gate();
  std::lock_guard lock(state.mutex);
  state.wait = std::move(wait);
  state.armed.store(static_cast<bool>(state.wait), std::memory_order_release);
}

void awaitDefaultTrust() {
  Gate& state = gate();
  if (!state.armed.load(std::memory_order_acquire)) return;
  std::function<void()> wait;
  {
    std::lock_guard lock(state.mutex);
    wait = state.wait;
  }
  // Called outside the lock: the gate itself clears the gate once the roots are in.
  if (wait) wait();
}

}  // namespace vn::http
