#pragma once

#include <coroutine>
#include <memory>
#include <utility>
#include <vector>

namespace personal_credit_test {

// Suspends whoever awaits it until the test opens it. Awaiters may be copied on the way to the
// coroutine, so the waiting list is shared.
class Gate {
 public:
  bool await_ready() const noexcept { return _state->open; }
  void await_suspend(std::coroutine_handle<> waiter) { _state->waiters.push_back(waiter); }
  void await_resume() const noexcept {}
  void close() { _state->open = false; }
  void open() {
    _state->open = true;
    const auto waiters = std::exchange(_state->waiters, {});
    for (auto waiter : waiters) waiter.resume();
  }

 private:
  struct State {
    bool open = true;
    std::vector<std::coroutine_handle<>> waiters;
  };
  std::shared_ptr<State> _state = std::make_shared<State>();
};

}  // namespace personal_credit_test
