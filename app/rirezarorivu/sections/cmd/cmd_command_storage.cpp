#include "cmd_command_storage.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>

#include <deque>
#include <exception>
#include <memory>
#include <stdexcept>

#include <qcoro/qcorosignal.h>

#include "cmd_command_queue.h"
#include "safe_shared_preferences_utils.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

CmdCommandStorage::Store defaultStore() {
  return CmdCommandStorage::Store{
      [](QString key, QVariant defaultValue) -> QCoro::Task<QVariant> {
        co_return co_await SafeSharedPreferencesUtils::getData(std::move(key), std::move(defaultValue));
      },
      [](QString key, QVariant value) -> QCoro::Task<> {
        co_await SafeSharedPreferencesUtils::setData(std::move(key), std::move(value));
      }};
}

CmdCommandStorage::Store& store() {
  static CmdCommandStorage::Store current = defaultStore();
  return current;
}

QString describe(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return u"unknown error"_s;
  }
}

QStringList decodeList(const QString& text) {
  QJsonParseError parseError{};
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
  if (parseError.error != QJsonParseError::NoError) {
    throw std::runtime_error(parseError.errorString().toStdString());
  }
  if (!document.isArray()) throw std::runtime_error("the stored value is not a list");
  QStringList commands;
  for (const QJsonValue& value : document.array()) {
    if (!value.isString()) throw std::runtime_error("the stored list holds a value that is not a text");
    commands << value.toString();
  }
  return commands;
}

QCoro::Task<> addOne(QString command) {
  QCoro::Task<QStringList> reading = CmdCommandStorage::getHistoryCommands();
  QStringList commands = co_await std::move(reading);
  commands.removeAll(command);
  commands.prepend(command);
  while (commands.size() > CmdCommandStorage::kMaxCommands) commands.removeLast();
  const QString encoded =
      QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(commands)).toJson(QJsonDocument::Compact));
  std::exception_ptr failure;
  try {
    QCoro::Task<> writing = store().setData(CmdCommandStorage::storeKey(), encoded);
    co_await std::move(writing);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) VnLogger::error(u"[CmdCommandStorage] addHistoryCommand error: "_s + describe(failure));
}

}  // namespace

QString CmdCommandStorage::storeKey() { return u"cmd_history_commands"_s; }

void CmdCommandStorage::installStore(Store replacement) { store() = std::move(replacement); }

void CmdCommandStorage::resetStore() { store() = defaultStore(); }

QCoro::Task<QStringList> CmdCommandStorage::getHistoryCommands() {
  std::exception_ptr failure;
  QStringList commands;
  try {
    QCoro::Task<QVariant> reading = store().getData(storeKey(), QString());
    const QVariant value = co_await std::move(reading);
    const QString text = value.toString();
    if (value.typeId() == QMetaType::QString && !text.isEmpty()) commands = decodeList(text);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    VnLogger::error(u"[CmdCommandStorage] getHistoryCommands error: "_s + describe(failure));
    co_return QStringList{};
  }
  co_return commands;
}

QCoro::Task<> CmdCommandStorage::addHistoryCommand(QString command) {
  const QString trimmed = command.trimmed();
  if (trimmed.isEmpty()) co_return;
  CmdCommandQueue& queue = CmdCommandQueue::instance();
  const quint64 ticket = queue.enqueue(command);
  if (queue.draining) {
    while (queue.done < ticket) co_await qCoro(&queue, &CmdCommandQueue::advanced);
    co_return;
  }
  queue.draining = true;
  while (!queue.pending.empty()) {
    const QString next = queue.pending.front();
    queue.pending.pop_front();
    QCoro::Task<> adding = addOne(next);
    co_await std::move(adding);
    ++queue.done;
    Q_EMIT queue.advanced();
  }
  queue.draining = false;
}
