#include "tool_command_request.h"

#include <QtCore/QCborMap>

#include <stdexcept>

#include "exception_text.h"
#include "time_source.h"
#include "ui_event_bus.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::toolcmd {

QString payloadTypeName(const QCborValue& value) {
  switch (value.type()) {
    case QCborValue::Integer: return u"int"_s;
    case QCborValue::Double: return u"double"_s;
    case QCborValue::String: return u"String"_s;
    case QCborValue::ByteArray: return u"Uint8List"_s;
    case QCborValue::Array: return u"List"_s;
    case QCborValue::Map: return u"Map"_s;
    case QCborValue::True:
    case QCborValue::False: return u"bool"_s;
    case QCborValue::Null:
    case QCborValue::Undefined: return u"Null"_s;
    default: return u"Object"_s;
  }
}

CommandRequest readCommandRequest(const QCborValue& payload) {
  if (!payload.isMap()) {
    throw std::invalid_argument(QString(u"Expected Map payload, got "_s + payloadTypeName(payload)).toStdString());
  }
  const QCborMap map = payload.toMap();
  const QCborValue command = map.value(u"command"_s);
  if (!command.isString()) {
    throw std::invalid_argument(QString(u"command must be a String, got "_s + payloadTypeName(command)).toStdString());
  }
  CommandRequest request{command.toString(), std::nullopt};
  const QCborValue args = map.value(u"args"_s);
  if (args.isString()) {
    request.args = args.toString();
  } else if (!args.isNull() && !args.isUndefined()) {
    throw std::invalid_argument(QString(u"args must be a String, got "_s + payloadTypeName(args)).toStdString());
  }
  return request;
}

void failRequest(const std::shared_ptr<UIEventCompleter>& completer, const QString& logStem, const QString& error) {
  VnLogger::error(u"["_s + logStem + u"] [handleRequest] error: "_s + error);
  if (completer) completer->fail(error);
}

QCoro::Task<> answerWithin(std::function<QCoro::Task<QString>()> work, qint64 timeoutMs, QString timeoutText,
                           std::shared_ptr<UIEventCompleter> completer, QString logStem) {
  const std::unique_ptr<vn::toolkit::Timer> limit =
      vn::toolkit::singleShot(timeoutMs, [completer, timeoutText, logStem] {
        if (completer && !completer->isDone()) failRequest(completer, logStem, timeoutText);
      });
  QString failure;
  try {
    QCoro::Task<QString> running = work();
    const QString text = co_await std::move(running);
    if (completer && !completer->isDone()) completer->complete(QCborValue(text));
    co_return;
  } catch (...) {
    failure = vn::tool::exceptionText(std::current_exception());
  }
  if (completer && !completer->isDone()) failRequest(completer, logStem, failure);
}

}  // namespace vn::toolcmd
