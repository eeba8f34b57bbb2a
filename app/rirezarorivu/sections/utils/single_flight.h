#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <exception>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

// One run of an asynchronous fetch shared by every caller that arrives while it runs: the first
// caller starts it, later ones wait for its outcome (its text or its failure).
class SingleFlight final {
 public:
  using Work = std::function<QCoro::Task<QString>()>;

  QCoro::Task<QString> run(Work work);
  bool isRunning() const { return static_cast<bool>(_current); }
  // New callers start a new run; callers of the old one still get its outcome.
  void forget() { _current.reset(); }

 private:
  struct Run;
  std::shared_ptr<Run> _current;
};

// The same for work without a result.
class SingleRun final {
 public:
  using Work = std::function<QCoro::Task<>()>;

  QCoro::Task<> run(Work work);
  bool isRunning() const { return _flight.isRunning(); }

 private:
  SingleFlight _flight;
};

namespace vn::sections::detail {

// Tells the waiters of one run that it ended.
class RunSignal final : public QObject {
  Q_OBJECT

 Q_SIGNALS:
  void done();
};

}  // namespace vn::sections::detail
