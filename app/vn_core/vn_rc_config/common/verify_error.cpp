#include "verify_error.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QVariantMap>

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
