#pragma once

#include <QtCore/QObject>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace vn::kit {

namespace detail {

// Tells the waiters of one future that it settled.
class FutureSignal final : public QObject {
  Q_OBJECT

 Q_SIGNALS:
  void settled();
};

}  // namespace detail

// A value that arrives later and that any number of components may wait for: the handle is
// copied, and copies share one outcome (a value or a failure), set once. Two handles are the
// same future when they share that outcome, so an owner that passes the same future again is
// recognised (a container that must not start its work anew).
template <typename T>
class SharedFuture {
 public:
  // A future that is still open.
  SharedFuture() : _state(std::make_shared<State>()) {}

  static SharedFuture ready(T value) {
    SharedFuture future;
    future.complete(std::move(value));
    return future;
  }
  static SharedFuture failed(std::exception_ptr error) {
    SharedFuture future;
    future.fail(std::move(error));
    return future;
  }
  // Settles with the outcome of `task`, which runs from now on.
  static SharedFuture of(QCoro::Task<T> task) {
    SharedFuture future;
    settleFrom(std::move(task), future);
    return future;
  }

  bool isSettled() const { return _state->settled; }
  bool hasError() const { return _state->error != nullptr; }

  // The first outcome wins; later ones are dropped. Waiters resume from the event loop, never
  // inside the call that settles the future.
  void complete(T value) {
    if (_state->settled) return;
    _state->value.emplace(std::move(value));
    settle();
  }
  void fail(std::exception_ptr error) {
    if (_state->settled) return;
    _state->error = std::move(error);
    settle();
  }

  // The value, or the failure rethrown.
  QCoro::Task<T> wait() const {
    const std::shared_ptr<State> state = _state;
    if (!state->settled) co_await qCoro(&state->signal, &detail::FutureSignal::settled);
    if (state->error) std::rethrow_exception(state->error);
    // Each waiter gets its own copy: QCoro moves from an lvalue handed to co_return.
    T value = *state->value;
    co_return value;
  }

  bool operator==(const SharedFuture& other) const { return _state == other._state; }

 private:
  struct State {
    bool settled = false;
    std::optional<T> value;
    std::exception_ptr error;
    detail::FutureSignal signal;
  };

  void settle() {
    _state->settled = true;
    // A waiter may drop the last other handle; keep the state until the signal returns.
    const std::shared_ptr<State> keep = _state;
    Q_EMIT keep->signal.settled();
  }

  static QCoro::Task<> settleFrom(QCoro::Task<T> task, SharedFuture future) {
    try {
      future.complete(co_await std::move(task));
    } catch (...) {
      future.fail(std::current_exception());
    }
  }

  std::shared_ptr<State> _state;
};

}  // namespace vn::kit
