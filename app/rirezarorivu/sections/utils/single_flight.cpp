#include "single_flight.h"

#include <qcoro/qcorosignal.h>

struct SingleFlight::Run {
  vn::sections::detail::RunSignal signal;
  bool finished = false;
  QString value;
  std::exception_ptr error;
};

QCoro::Task<QString> SingleFlight::run(Work work) {
  // Declared apart from the condition: GCC 12 loses condition variables across a suspension.
  const std::shared_ptr<Run> running = _current;
  if (running) {
    if (!running->finished) {
      auto done = qCoro(&running->signal, &vn::sections::detail::RunSignal::done);
      co_await std::move(done);
    }
    if (running->error) {
      std::rethrow_exception(running->error);
    }
    // A copy: returning the shared member would move it out for the other waiters.
    QString value = running->value;
    co_return value;
  }
  auto mine = std::make_shared<Run>();
  _current = mine;
  try {
    auto task = work();
    mine->value = co_await std::move(task);
  } catch (...) {
    mine->error = std::current_exception();
  }
  mine->finished = true;
  if (_current == mine) {
    _current.reset();
  }
  Q_EMIT mine->signal.done();
  if (mine->error) {
    std::rethrow_exception(mine->error);
  }
  QString value = mine->value;
  co_return value;
}

QCoro::Task<> SingleRun::run(Work work) {
  auto shared = _flight.run([work = std::move(work)]() -> QCoro::Task<QString> {
    auto task = work();
    co_await std::move(task);
    co_return QString();
  });
  co_await std::move(shared);
}
