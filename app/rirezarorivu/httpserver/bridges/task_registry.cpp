#include "task_registry.h"

#include <qcoro/qcorosignal.h>

#include "http_errors.h"

using namespace Qt::Literals::StringLiterals;

QCoro::Task<QCborValue> TaskFuture::wait(std::shared_ptr<TaskFuture> future) {
  if (!future->_done) co_await qCoro(future.get(), &TaskFuture::done);
  if (future->_error) std::rethrow_exception(future->_error);
  const QCborValue result = future->_result;
  co_return result;
}

void TaskFuture::complete(const QCborValue& result) {
  if (_done) return;
  _done = true;
  _result = result;
  Q_EMIT done();
}

void TaskFuture::fail(std::exception_ptr error) {
  if (_done) return;
  _done = true;
  _error = std::move(error);
  Q_EMIT done();
}

TaskRegistry& TaskRegistry::_instance() {
  static TaskRegistry registry;
  return registry;
}

QString TaskRegistry::timeoutMessage(const QString& taskId, qint64 timeoutMs) {
  const QString written =
      timeoutMs >= 1000 ? QString::number(timeoutMs / 1000) + u"s"_s : QString::number(timeoutMs) + u"ms"_s;
  return u"task "_s + taskId + u" timeout after "_s + written;
}

std::shared_ptr<TaskFuture> TaskRegistry::registerTask(const QString& taskId, qint64 timeoutMs) {
  if (const auto found = _entries.constFind(taskId); found != _entries.constEnd()) return found->completer;
  auto completer = std::make_shared<TaskFuture>();
  std::shared_ptr<vn::toolkit::Timer> timer = vn::toolkit::singleShot(timeoutMs, [this, taskId, timeoutMs] {
    std::optional<_TaskEntry> entry = take(taskId);
    if (!entry) return;
    entry->completer->fail(
        std::make_exception_ptr(vn::httpserver::TimeoutError(timeoutMessage(taskId, timeoutMs).toStdString())));
  });
  _entries.insert(taskId, _TaskEntry{completer, std::move(timer)});
  return completer;
}

std::optional<TaskRegistry::_TaskEntry> TaskRegistry::take(const QString& taskId) {
  const auto found = _entries.find(taskId);
  if (found == _entries.end()) return std::nullopt;
  _TaskEntry entry = *found;
  _entries.erase(found);
  return entry;
}

void TaskRegistry::complete(const QString& taskId, const QCborValue& result) {
  std::optional<_TaskEntry> entry = take(taskId);
  if (!entry) return;
  entry->timer->cancel();
  entry->completer->complete(result);
}

void TaskRegistry::fail(const QString& taskId, const QString& error) {
  fail(taskId, std::make_exception_ptr(TaskFailure(error)));
}

void TaskRegistry::fail(const QString& taskId, std::exception_ptr error) {
  std::optional<_TaskEntry> entry = take(taskId);
  if (!entry) return;
  entry->timer->cancel();
  entry->completer->fail(std::move(error));
}
