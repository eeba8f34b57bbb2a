#include "file_isolate_pool.h"

#include <QtCore/QPointer>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <utility>

#include "file_isolate_error.h"
#include "isolate_worker.h"
#include "pexa_safe_convert.h"
#include "time_source.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kPoolTag = u"[file_isolate_pool] "_s;
const QString kPoolWorkerTag = u"[file_isolate_pool] [_isolateEntryPoint] "_s;
const QString kPoolEmptyError = u"unknown error (error message is empty)"_s;
// C++ failures carry no stack; the log keeps the line so that its shape stays the same.
const QString kPoolNoStack = u"(not available)"_s;

// The first message to a new worker: its own port, and the start-up failure a test asked for.
struct FileWorkerStart {
  qint64 ownPortId = 0;
  QString failure;
};

std::unique_ptr<FileIsolatePool>& filePoolSlot() {
  static std::unique_ptr<FileIsolatePool> pool;
  return pool;
}

QString& nextStartFailure() {
  static QString failure;
  return failure;
}

QString poolErrorText(const QString& text) { return text.isEmpty() ? u"(empty)"_s : text; }

// The worker's side of one request.
void poolRunRequest(const QVariantMap& request, const vn::toolkit::PortSender& owner) {
  const qint64 requestId = pexaSafeInt(request.value(u"requestId"_s));
  const QVariant rawAction = request.value(u"action"_s);
  const QString action = vn::tool::isNone(rawAction) ? QString() : vn::tool::textForm(rawAction);
  const QVariant params = request.value(u"params"_s);
  try {
    if (vn::tool::isNone(params)) {
      throw FileIsolateError(FileIsolateError::Kind::argument, u"Params cannot be null, action="_s + action);
    }
    const std::optional<FileIsolateAction> known = FileIsolateActions::fromName(action);
    if (!known) {
      throw FileIsolateError(FileIsolateError::Kind::argument, u"Unknown action: "_s + action + u", "_s +
                                                                  u"supported actions: "_s +
                                                                  FileIsolateActions::names().join(u", "_s));
    }
    QVariant result = FileIsolateActions::executeMethod(*known, params.toMap());
    owner.post({QVariantMap{{u"requestId"_s, requestId}, {u"result"_s, std::move(result)}}});
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    const QString text = FileIsolateErrors::text(failure);
    VnLogger::error(kPoolWorkerTag + u"execution exception requestId="_s + QString::number(requestId) + u", action="_s +
                    action + u"\nError type: "_s + FileIsolateErrors::typeName(failure) + u"\nError message: "_s +
                    poolErrorText(text) + u"\nStack: "_s + kPoolNoStack);
    owner.post({QVariantMap{{u"requestId"_s, requestId},
                            {u"result"_s, QVariant()},
                            {u"error"_s, text.isEmpty() ? kPoolEmptyError : text}}});
  }
}

// Runs on the worker thread, one message at a time.
void poolIsolateEntryPoint(const QVariantList& message, const vn::toolkit::PortSender& owner) {
  const QVariant value = message.value(0);
  if (value.metaType() == QMetaType::fromType<FileWorkerStart>()) {
    const FileWorkerStart start = value.value<FileWorkerStart>();
    if (!start.failure.isEmpty()) {
      VnLogger::error(kPoolWorkerTag + u"isolate entry point initialization failed: "_s + start.failure + u"\n"_s +
                      kPoolNoStack);
      owner.post({QVariantMap{{u"error"_s, QString(u"Isolate initialization failed: "_s + start.failure)}}});
      return;
    }
    owner.post({QVariant::fromValue(vn::toolkit::PortSender(start.ownPortId))});
    return;
  }
  if (value.typeId() != QMetaType::QVariantMap) {
    VnLogger::warning(kPoolWorkerTag + u"received non-Map message: "_s + QString::fromUtf8(value.typeName()));
    return;
  }
  poolRunRequest(value.toMap(), owner);
}

}  // namespace

FileIsolatePool& FileIsolatePool::_instance() {
  std::unique_ptr<FileIsolatePool>& pool = filePoolSlot();
  if (!pool) pool.reset(new FileIsolatePool());
  return *pool;
}

void FileIsolatePool::_resetForTest() {
  filePoolSlot().reset();
  nextStartFailure().clear();
}

void FileIsolatePool::_failNextStartForTest(const QString& error) { nextStartFailure() = error; }

FileIsolatePool::~FileIsolatePool() {
  _cleanup();
  for (const std::shared_ptr<FileRequestCompleter>& completer : std::as_const(_pending)) {
    completer->fail(std::make_exception_ptr(
        FileIsolateError(FileIsolateError::Kind::state, u"Isolate pool closed"_s)));
  }
}

QString FileIsolatePool::pendingIds() const {
  QList<qint64> ids = _pending.keys();
  std::sort(ids.begin(), ids.end());
  QStringList parts;
  for (qint64 id : ids) parts << QString::number(id);
  return u"["_s + parts.join(u", "_s) + u"]"_s;
}

void FileIsolatePool::_cleanup() {
  if (_isolate) {
    disconnect(_isolate.get(), nullptr, this, nullptr);
    _isolate->stop();
    // This may run inside the worker's own message signal: delete it once that has returned.
    _isolate.release()->deleteLater();
  }
  _sendPort.reset();
  _initialized = false;
  _initializing = false;
}

QCoro::Task<void> FileIsolatePool::_ensureInitialized() {
  if (isReady()) co_return;
  if (_initializing) {
    const std::shared_ptr<FileRequestCompleter> start = _startCompleter;
    if (!start->isDone()) co_await qCoro(start.get(), &FileRequestCompleter::done);
    try {
      start->take();
    } catch (const std::exception& error) {
      VnLogger::error(kPoolTag + u"[_ensureInitialized] wait initialization failed: "_s + QString::fromUtf8(error.what()));
    }
    if (isReady()) co_return;
  }
  std::shared_ptr<FileRequestCompleter> start;
  try {
    _cleanup();
    _initializing = true;
    start = std::make_shared<FileRequestCompleter>();
    _startCompleter = start;
    VnLogger::debug(kPoolTag + u"[_ensureInitialized] creating ReceivePort"_s);
    _isolate = std::make_unique<vn::toolkit::IsolateWorker>(&poolIsolateEntryPoint);
    ++_spawnCount;
    VnLogger::debug(kPoolTag + u"[_ensureInitialized] isolate spawned"_s);
    connect(_isolate.get(), &vn::toolkit::IsolateWorker::messageReceived, this, &FileIsolatePool::onMessage);
    FileWorkerStart message{_isolate->workerPort().portId(), std::exchange(nextStartFailure(), QString())};
    _isolate->send({QVariant::fromValue(message)});
    co_await qCoro(start.get(), &FileRequestCompleter::done);
    start->take();
  } catch (const std::exception& error) {
    VnLogger::error(kPoolTag + u"[_ensureInitialized] initialization failed: "_s + QString::fromUtf8(error.what()));
    _cleanup();
    if (start && !start->isDone()) start->fail(std::current_exception());
    throw;
  }
}

void FileIsolatePool::onMessage(const QVariantList& message) {
  const QVariant value = message.value(0);
  if (value.metaType() == QMetaType::fromType<vn::toolkit::PortSender>()) {
    _sendPort = value.value<vn::toolkit::PortSender>();
    _initialized = true;
    _initializing = false;
    if (_startCompleter) _startCompleter->complete({});
    VnLogger::debug(kPoolTag + u"[_ensureInitialized] received SendPort from isolate, initialization completed"_s);
    return;
  }
  if (value.typeId() != QMetaType::QVariantMap) {
    VnLogger::warning(kPoolTag + u"[_ensureInitialized] received unknown message type: "_s +
                      QString::fromUtf8(value.typeName()));
    return;
  }
  const QVariantMap reply = value.toMap();
  const QVariant rawError = reply.value(u"error"_s);
  const std::optional<QString> error =
      vn::tool::isNone(rawError) ? std::nullopt : std::optional<QString>(vn::tool::textForm(rawError));
  // The worker's start-up failure carries no request id: it ends the start under way at once.
  if (!reply.contains(u"requestId"_s) && error && _initializing && _startCompleter) {
    _startCompleter->fail(std::make_exception_ptr(FileIsolateError(FileIsolateError::Kind::state, *error)));
    return;
  }
  const qint64 requestId = pexaSafeInt(reply.value(u"requestId"_s));
  const std::shared_ptr<FileRequestCompleter> completer = _pending.take(requestId);
  if (!completer) {
    VnLogger::warning(kPoolTag + u"[_ensureInitialized] received unknown requestId response: "_s +
                      QString::number(requestId) + u", current pending: "_s + pendingIds());
    return;
  }
  if (!error) {
    completer->complete(reply.value(u"result"_s));
  } else if (error->isEmpty()) {
    VnLogger::error(kPoolTag + u"[_ensureInitialized] request failed with empty error message requestId="_s +
                    QString::number(requestId));
    completer->fail(std::make_exception_ptr(
        FileIsolateError(FileIsolateError::Kind::execution, u"Isolate execution failed: "_s + kPoolEmptyError)));
  } else {
    VnLogger::error(kPoolTag + u"[_ensureInitialized] request failed requestId="_s + QString::number(requestId) +
                    u": "_s + *error);
    completer->fail(std::make_exception_ptr(
        FileIsolateError(FileIsolateError::Kind::execution, u"Isolate execution failed: "_s + *error)));
  }
}

QCoro::Task<QVariant> FileIsolatePool::execute(FileIsolateAction action, std::optional<QVariantMap> params) {
  return executeNamed(FileIsolateActions::name(action), std::move(params));
}

QCoro::Task<QVariant> FileIsolatePool::executeNamed(QString action, std::optional<QVariantMap> params) {
  QPointer<FileIsolatePool> self(this);
  try {
    QCoro::Task<void> start = _ensureInitialized();
    co_await std::move(start);
  } catch (const std::exception& error) {
    VnLogger::error(kPoolTag + u"[execute] initialization failed action="_s + action + u": "_s +
                    QString::fromUtf8(error.what()) + u"\n"_s + kPoolNoStack);
    throw;
  }
  if (!self) throw FileIsolateError(FileIsolateError::Kind::state, u"Isolate pool closed"_s);
  if (!_sendPort || !_isolate) {
    const QString text = u"Isolate not initialized, _sendPort is null"_s;
    VnLogger::error(kPoolTag + u"[execute] "_s + text + u", action="_s + action);
    throw FileIsolateError(FileIsolateError::Kind::state, text);
  }
  const qint64 requestId = _nextRequestId++;
  auto completer = std::make_shared<FileRequestCompleter>();
  _pending.insert(requestId, completer);
  std::unique_ptr<vn::toolkit::Timer> timer;
  try {
    const QVariantMap request{{u"requestId"_s, requestId},
                              {u"action"_s, action},
                              {u"params"_s, params ? QVariant(*params) : QVariant()}};
    if (!_isolate->send({request})) {
      throw FileIsolateError(FileIsolateError::Kind::state, u"Isolate send failed, action="_s + action);
    }
    timer = vn::toolkit::singleShot(kRequestTimeoutMs, [this, requestId, action, completer] {
      if (completer->isDone()) return;
      _pending.remove(requestId);
      VnLogger::error(kPoolTag + u"[execute] request timeout requestId="_s + QString::number(requestId) + u", action="_s +
                      action + u", remaining pending: "_s + pendingIds());
      completer->fail(std::make_exception_ptr(FileIsolateError(
          FileIsolateError::Kind::timeout, u"Isolate execution timeout (30s), action="_s + action)));
    });
    if (!completer->isDone()) co_await qCoro(completer.get(), &FileRequestCompleter::done);
    timer.reset();
    co_return completer->take();
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    if (self) {
      _pending.remove(requestId);
      VnLogger::error(kPoolTag + u"[execute] execution exception requestId="_s + QString::number(requestId) +
                      u", action="_s + action + u"\nError type: "_s + FileIsolateErrors::typeName(failure) +
                      u"\nError message: "_s + poolErrorText(FileIsolateErrors::text(failure)) + u"\nStack: "_s +
                      kPoolNoStack + u"\nRemaining pending: "_s + pendingIds());
    }
    throw;
  }
}
