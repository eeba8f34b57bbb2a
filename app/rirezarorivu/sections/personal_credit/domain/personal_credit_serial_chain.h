#pragma once

#include <QtCore/QtGlobal>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <functional>
#include <map>

// Runs operations strictly one after another in call order. A failing operation does not block
// the next one; its caller still receives its error. Main-thread only.
class PersonalCreditSerialChain final {
 public:
  PersonalCreditSerialChain() = default;
  PersonalCreditSerialChain(const PersonalCreditSerialChain&) = delete;
  PersonalCreditSerialChain& operator=(const PersonalCreditSerialChain&) = delete;

  // The turn is taken when this is called, so operations issued together keep their order.
  QCoro::Task<> run(std::function<QCoro::Task<>()> operation);

  // Operations queued or running.
  int pending() const { return static_cast<int>(_next - _serving); }

 private:
  struct Turn {
    PersonalCreditSerialChain* chain;
    quint64 ticket;
    bool await_ready() const noexcept { return chain->_serving == ticket; }
    void await_suspend(std::coroutine_handle<> waiter) { chain->_waiters.emplace(ticket, waiter); }
    void await_resume() const noexcept {}
  };

  void finish();

  quint64 _next = 0;
  quint64 _serving = 0;
  std::map<quint64, std::coroutine_handle<>> _waiters;
};
