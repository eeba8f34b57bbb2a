#include "rpc_client_calls.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include "rpc_client_library.h"
#include "secret_fields.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::service_standin {

namespace {

RpcClientLibrary& library() { return RpcClientLibrary::instance(); }

QJsonValue loggedResult(const char* fn, const QJsonArray& args, const QJsonValue& result) {
  return maskedResult(QString::fromLatin1(fn), args, result);
}

}  // namespace

QJsonArray loggedArgs(const char* fn, uint32_t client, const QJsonArray& args) {
  QJsonArray logged{static_cast<qint64>(client)};
  for (const QJsonValue& arg : maskedArgs(QString::fromLatin1(fn), args)) {
    logged.append(arg);
  }
  return logged;
}

bool answerAsBool(const QJsonValue& value) {
  if (value.isBool()) {
    return value.toBool();
  }
  if (value.isDouble()) {
    return value.toDouble() != 0;
  }
  return value.isString() && (value.toString() == u"1"_s || value.toString() == u"true"_s);
}

int64_t answerAsInt(const QJsonValue& value) {
  if (value.isDouble()) {
    return static_cast<int64_t>(value.toDouble());
  }
  if (value.isBool()) {
    return value.toBool() ? 1 : 0;
  }
  return value.toString().toLongLong();
}

bool boolCall(const char* fn, uint32_t client, const QJsonArray& args) {
  const auto answer = library().request(fn, client, args);
  const bool result = answer && answerAsBool(*answer);
  library().logCall(fn, loggedArgs(fn, client, args), result);
  return result;
}

int64_t intCall(const char* fn, uint32_t client, const QJsonArray& args) {
  const auto answer = library().request(fn, client, args);
  const int64_t result = answer ? answerAsInt(*answer) : 0;
  library().logCall(fn, loggedArgs(fn, client, args), static_cast<qint64>(result));
  return result;
}

void voidCall(const char* fn, uint32_t client, const QJsonArray& args) {
  library().request(fn, client, args);
  library().logCall(fn, loggedArgs(fn, client, args), QJsonValue::Null);
}

char* releasedTextCall(const char* fn, uint32_t client, const QJsonArray& args, int timeoutMs) {
  const auto answer = library().request(fn, client, args, timeoutMs);
  char* result = nullptr;
  QJsonValue logged = QJsonValue::Null;
  if (answer && answer->isString()) {
    result = library().releasedText(answer->toString().toUtf8());
    logged = loggedResult(fn, args, *answer);
  }
  library().logCall(fn, loggedArgs(fn, client, args), logged,
                    QJsonObject{{u"outstanding"_s, library().outstandingTexts()}});
  return result;
}

char* keptTextCall(const char* fn, uint32_t client, const QJsonArray& args, int timeoutMs) {
  const auto answer = library().request(fn, client, args, timeoutMs);
  char* result = nullptr;
  QJsonValue logged = QJsonValue::Null;
  if (answer && answer->isString()) {
    result = const_cast<char*>(library().keptText(client, fn, answer->toString().toUtf8()));
    logged = loggedResult(fn, args, *answer);
  }
  library().logCall(fn, loggedArgs(fn, client, args), logged);
  return result;
}

}  // namespace vn::service_standin
