#include "personal_credit_serial_chain.h"

#include <exception>
#include <utility>

QCoro::Task<> PersonalCreditSerialChain::run(std::function<QCoro::Task<>()> operation) {
  const quint64 ticket = _next++;
  co_await Turn{this, ticket};
  std::exception_ptr error;
  try {
    QCoro::Task<> running = operation();
    co_await std::move(running);
  } catch (...) {
    error = std::current_exception();
  }
  finish();
  if (error) std::rethrow_exception(error);
}

void PersonalCreditSerialChain::finish() {
  ++_serving;
  const auto next = _waiters.find(_serving);
  if (next == _waiters.end()) return;
  const std::coroutine_handle<> waiter = next->second;
  _waiters.erase(next);
  waiter.resume();
}
