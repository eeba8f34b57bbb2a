#pragma once

#include <QtCore/QCborValue>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>

#include "time_source.h"

// The outcome of one registered task; any number of waiters see the first completion.
class TaskFuture final : public QObject {
  Q_OBJECT

 public:
  bool isDone() const { return _done; }
  // The result, or rethrows the failure; the waiter keeps the future alive.
  static QCoro::Task<QCborValue> wait(std::shared_ptr<TaskFuture> future);

  void complete(const QCborValue& result);
  void fail(std::exception_ptr error);

 Q_SIGNALS:
  void done();

 private:
  bool _done = false;
  QCborValue _result;
  std::exception_ptr _error;
};

// A route that opens or closes a feature waits here, by its request id, for the session window's
// report. One per engine; everything runs on its event loop.
class TaskRegistry final {
 public:
  static TaskRegistry& _instance();

  // The same id while it is pending gives the same future (the second time-out is ignored).
  // Unanswered, it fails after `timeoutMs` of the time seam with a vn::httpserver::TimeoutError.
  std::shared_ptr<TaskFuture> registerTask(const QString& taskId, qint64 timeoutMs);
  void complete(const QString& taskId, const QCborValue& result);
  // The waiting side receives `error` unchanged: a text arrives as an error whose text it is.
  void fail(const QString& taskId, const QString& error);
  void fail(const QString& taskId, std::exception_ptr error);

  bool isPending(const QString& taskId) const { return _entries.contains(taskId); }
  void resetForTest() { _entries.clear(); }

  static QString timeoutMessage(const QString& taskId, qint64 timeoutMs);

 private:
  struct _TaskEntry {
    std::shared_ptr<TaskFuture> completer;
    std::shared_ptr<vn::toolkit::Timer> timer;
  };

  std::optional<_TaskEntry> take(const QString& taskId);

  QHash<QString, _TaskEntry> _entries;
};

// An error that carries only a text (a failure callback's message).
class TaskFailure : public std::runtime_error {
 public:
  explicit TaskFailure(const QString& text) : std::runtime_error(text.toStdString()) {}
};
