#include "verify_error.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QVariantMap>

#include "p_http_error.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::optional<QVariantMap> bodyAsMap(const QVariant& body) {
  if (body.typeId() == QMetaType::QVariantMap) {
    return body.toMap();
  }
  if (body.typeId() == QMetaType::QString || body.typeId() == QMetaType::QByteArray) {
    const QByteArray bytes =
        body.typeId() == QMetaType::QString ? body.toString().toUtf8() : body.toByteArray();
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (document.isObject()) {
      return document.object().toVariantMap();
    }
  }
  return std::nullopt;
}

}  // namespace

VerifyError VerifyError::fromError(const std::exception_ptr& error) {
  if (!error) {
    return {};
  }
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& thrown) {
    return fromError(thrown);
  } catch (...) {
  }
  return {};
}

VerifyError VerifyError::fromError(const std::exception& error) {
  VerifyError result;
  if (const auto* http = dynamic_cast<const PHttpError*>(&error)) {
    if (const PHttpResponse* answer = http->response()) {
      result.response = *answer;
    }
  }
  return result;
}

QString VerifyError::desc() const {
  if (!response) {
    return {};
  }
  std::optional<QCborMap> body;
  try {
    body = response->jsonData();
  } catch (const JsonFormatError&) {
    return {};  // a body that is not JSON names no error
  }
  return body ? descFromBody(body->toVariantMap()) : QString();
}

std::optional<QString> VerifyError::localErrorText() const { return localErrorTextFor(desc()); }

QString VerifyError::descFromBody(const QVariant& body) {
  const std::optional<QVariantMap> map = bodyAsMap(body);
  if (!map) {
    return {};
  }
  const QVariant error = map->value(u"error"_s);
  return error.isValid() && !error.isNull() ? error.toString() : QString();
}

std::optional<QString> VerifyError::localErrorTextFor(const QString& desc) {
  if (desc == u"verify/empty_code"_s) {
    return u"请先获取验证码"_s;
  }
  if (desc == u"verify/code_error"_s) {
    return u"验证码错误"_s;
  }
  if (desc == u"api/request_frequent"_s || desc == u"shield/frequent_requests"_s) {
    return u"操作过于频繁，请稍后重试"_s;
  }
  return std::nullopt;
}
