#include "remote_plugin_api_error_helper.h"

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>

#include "app_localizations.h"
#include "l10n.h"
#include "p_http_error.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kRemoteHostOfflineCode = 150626313;  // 0x8FA6009
const QString& remoteHostOfflineKey() {
  static const QString key = u"access/remote_host_offline"_s;
  return key;
}

std::optional<QCborMap> responseBody(const PHttpError* httpError) {
  if (httpError == nullptr || httpError->response() == nullptr) return std::nullopt;
  return httpError->jsonData();
}

QString textOf(const QCborValue& value) {
  if (value.isString()) return value.toString();
  if (value.isInteger()) return QString::number(value.toInteger());
  if (value.isDouble()) return QString::number(value.toDouble());
  if (value.isBool()) return value.toBool() ? u"true"_s : u"false"_s;
  return {};
}

qint64 intOf(const QCborValue& value) {
  if (value.isInteger()) return value.toInteger();
  if (value.isDouble()) return static_cast<qint64>(value.toDouble());
  if (value.isString()) {
    bool ok = false;
    const qint64 parsed = value.toString().trimmed().toLongLong(&ok);
    return ok ? parsed : 0;
  }
  return 0;
}

}  // namespace

std::optional<_ApiErrorBody> RemotePluginApiErrorHelper::_bodyOf(const PHttpError* httpError,
                                                                  const QString& errorText) {
  if (const std::optional<QCborMap> body = responseBody(httpError)) {
    return _ApiErrorBody{intOf(body->value("code"_L1)), textOf(body->value("error"_L1)),
                         textOf(body->value("message"_L1))};
  }
  if (errorText.contains(remoteHostOfflineKey()) || errorText.contains(QString::number(kRemoteHostOfflineCode))) {
    return _ApiErrorBody{kRemoteHostOfflineCode, remoteHostOfflineKey(), QString()};
  }
  return std::nullopt;
}

std::optional<QString> RemotePluginApiErrorHelper::tipOf(const PHttpError* httpError, const QString& errorText) {
  const std::optional<_ApiErrorBody> body = _bodyOf(httpError, errorText);
  return body ? tipOfBody(body->code, body->error) : tipOfBody(0, QString());
}

std::optional<QString> RemotePluginApiErrorHelper::tipOfBody(qint64 code, const QString& error) {
  if (std::optional<QString> tip = _tipByCode(code)) return tip;
  return _tipByError(error);
}

std::optional<QString> RemotePluginApiErrorHelper::_tipByCode(qint64 code) {
  if (code == kRemoteHostOfflineCode) return l10n().deviceOffline();
  return std::nullopt;
}

std::optional<QString> RemotePluginApiErrorHelper::_tipByError(const QString& error) {
  if (error == remoteHostOfflineKey()) return l10n().deviceOffline();
  return std::nullopt;
}

std::optional<qint64> RemotePluginApiErrorHelper::extractErrorCode(const PHttpError* httpError) {
  const std::optional<QCborMap> body = responseBody(httpError);
  if (!body) return std::nullopt;
  const QCborValue code = body->value("code"_L1);
  if (code.isInteger()) return code.toInteger();
  if (code.isString()) {
    bool ok = false;
    const qint64 parsed = code.toString().trimmed().toLongLong(&ok);
    if (ok) return parsed;
  }
  return std::nullopt;
}
