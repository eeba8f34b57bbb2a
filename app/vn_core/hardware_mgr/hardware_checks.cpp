#include "hardware_checks.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>

#include "app_localizations.h"
#include "hardware_json.h"
#include "l10n.h"
#include "pexa_map.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kPlugResultPrefix = u"plug/result_"_s;

std::optional<QCborMap> hardwareCheckMapOfText(const QString& text) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  return QCborMap::fromJsonObject(document.object());
}

void throwIfServiceCodeFailed(const QString& errorKey, const std::optional<QCborMap>& body,
                              const PHttpResponse& response) {
  const QCborMap map = body.value_or(QCborMap());
  const std::optional<qint64> code = PexaMap(map).nullableIntValue(u"code"_s);
  if (!code || *code == 0) return;
  QCborMap patched = map;
  const QString own = PexaMap(map).safeStringValue(u"error"_s);
  patched.insert(u"error"_s, own.isEmpty() ? errorKey : own);
  patched.insert(u"code"_s, *code);
  throw _detailBusinessErrorFromResponse(u"smartplug-std code="_s + QString::number(*code), response, patched);
}

}  // namespace

ResponseError::ResponseError(const PHttpResponse* response) {
  if (!response) return;
  body = vn::hardware_json::mapOf(response->data);
  const PexaMap read(body);
  code = read.nullableIntValue(u"code"_s).value_or(-9999);
  desc = read.safeStringValue(u"error"_s);
  const QCborValue text = body.value(u"message"_s);
  if (text.isMap()) {
    message = text.toMap();
  } else if (text.isString()) {
    message = hardwareCheckMapOfText(text.toString());
  }
}

PHttpError _detailBusinessErrorFromResponse(const QString& message, const PHttpResponse& response,
                                            const std::optional<QCborMap>& patchedData) {
  PHttpResponse carried = response;
  if (patchedData) carried.data = *patchedData;
  return PHttpError(response.statusCode.value_or(-1), message, std::move(carried));
}

void _detailThrowIfPlugResultFailed(const std::optional<QCborMap>& body, const PHttpResponse& response) {
  const qint64 result = body ? PexaMap(*body).nullableIntValue(u"result"_s).value_or(-1) : -1;
  if (result == 0) return;
  QCborMap patched = body.value_or(QCborMap());
  patched.insert(u"error"_s, QString(kPlugResultPrefix + QString::number(result)));
  patched.insert(u"code"_s, result);
  const std::optional<QString> text =
      body ? PexaMap(*body).nullableStringValue(u"message"_s) : std::optional<QString>();
  patched.insert(u"message"_s, text ? QCborValue(*text) : QCborValue(QCborValue::Null));
  throw _detailBusinessErrorFromResponse(u"plug result="_s + QString::number(result), response, patched);
}

void _detailThrowIfStdSmartplugCodeFailed(const QString& errorKey, const std::optional<QCborMap>& body,
                                          const PHttpResponse& response) {
  throwIfServiceCodeFailed(errorKey, body, response);
}

void _throwIfStdSmartplugCodeFailedForSim(const QString& errorKey, const std::optional<QCborMap>& body,
                                          const PHttpResponse& response) {
  throwIfServiceCodeFailed(errorKey, body, response);
}

void _detailThrowIfSmartplugXmlOrJsonCodeFailed(const QString& operationName, const QString& errorKey,
                                                const PHttpResponse& response) {
  qint64 code = 0;
  std::optional<QString> message;
  if (response.data.isMap()) {
    const PexaMap read(response.data.toMap());
    code = read.safeIntValue(u"code"_s);
    message = read.nullableStringValue(u"message"_s);
  } else if (response.data.isString()) {
    const QString text = response.data.toString();
    static const QRegularExpression kCode(u"<code>\\s*(-?\\d+)\\s*</code>"_s);
    static const QRegularExpression kMessage(u"<message>\\s*([^<]+?)\\s*</message>"_s);
    if (const QRegularExpressionMatch found = kCode.match(text); found.hasMatch()) {
      bool ok = false;
      const qint64 parsed = found.captured(1).toLongLong(&ok);
      code = ok ? parsed : 0;
    }
    if (const QRegularExpressionMatch found = kMessage.match(text); found.hasMatch()) {
      message = found.captured(1).trimmed();
    }
  }
  if (code == 0) return;
  QCborMap patched{{u"error"_s, errorKey}, {u"code"_s, code}};
  if (message) patched.insert(u"message"_s, *message);
  throw _detailBusinessErrorFromResponse(operationName + u" code="_s + QString::number(code), response, patched);
}

bool _detailIsRecordNotExist(const PHttpError& error) {
  return ResponseError::of(error).desc == u"smartplug/record_not_exist"_s;
}

bool _isPlugApiNotExist(const PHttpError& error) {
  const ResponseError read = ResponseError::of(error);
  return read.desc == u"plug/result_1"_s || read.code == 1;
}

bool _isPlugAuthFailed(const PHttpError& error) {
  const ResponseError read = ResponseError::of(error);
  return read.desc == u"plug/result_99"_s || read.code == 99;
}

std::optional<QString> plugResultErrorMessage(const ResponseError& error, const AppLocalizations& texts) {
  if (!error.desc.startsWith(kPlugResultPrefix)) return std::nullopt;
  switch (error.code) {
    case 1: return texts.hwApiNotFound();
    case 2: return texts.hwInternalError();
    case 3: return texts.hwVerifyError();
    case 4: return texts.hwMissingParam();
    case 5: return texts.hwParamError();
    case 6: return texts.hwHostAlreadyBound();
    case 7: return texts.hwCountdownExists();
    case 8: return texts.hwCountdownSaturated();
    case 9: return texts.hwCountdownNotExist();
    case 11: return std::nullopt;
    case 12: return texts.hwTimingExists();
    case 99: return texts.hwAuthFailed();
    case 100: return texts.hwNotBound();
    default: return texts.hwUnknownError(error.code);
  }
}

std::optional<QString> plugResultErrorMessage(const ResponseError& error) {
  return plugResultErrorMessage(error, l10n());
}

std::optional<QString> plugTimerErrorMessage(const ResponseError& error, const AppLocalizations& texts) {
  if (!error.desc.startsWith(kPlugResultPrefix)) return std::nullopt;
  switch (error.code) {
    case 8: return texts.hwTimerLimitReached();
    case 9: return texts.hwTimingNotExist();
    case 12: return texts.hwTimingExists();
    default: return texts.hwSaveFailed();
  }
}

std::optional<QString> plugTimerErrorMessage(const ResponseError& error) { return plugTimerErrorMessage(error, l10n()); }

QString plugTimerToggleFailedMessage(bool enable, const AppLocalizations& texts) {
  return enable ? texts.hwTimingOnFailed() : texts.hwTimingOffFailed();
}

QString plugTimerToggleFailedMessage(bool enable) { return plugTimerToggleFailedMessage(enable, l10n()); }
