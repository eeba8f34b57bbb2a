#include "param_parser.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>

#include <algorithm>

#include "model_utils.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace ParamParser {

namespace {

QJsonObject textMap(const QMap<QString, QString>& values) {
  QJsonObject out;
  for (auto it = values.constBegin(); it != values.constEnd(); ++it) out.insert(it.key(), it.value());
  return out;
}

}  // namespace

QJsonObject getBodyParams(const HttpRequestTask& task) {
  if (!task.body || task.body->isEmpty()) return {};
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(task.body->toUtf8(), &error);
  if (error.error != QJsonParseError::NoError) {
    // The document reader takes objects and arrays only; a lone number or text is JSON too.
    QJsonParseError wrapped{};
    const QJsonDocument scalar = QJsonDocument::fromJson("[" + task.body->toUtf8() + "]", &wrapped);
    if (wrapped.error == QJsonParseError::NoError && scalar.array().size() == 1) return {};
    VnLogger::debug(u"[ParamParser] parseBodyParams error: "_s + error.errorString());
    return {};
  }
  return document.isObject() ? document.object() : QJsonObject();
}

QJsonObject getQueryParams(const HttpRequestTask& task) { return textMap(task.queryParameters); }

QJsonObject getHeaderParams(const HttpRequestTask& task) { return textMap(task.headers); }

QString parseString(const QJsonObject& params, const QString& key) {
  const QJsonValue value = params.value(key);
  if (value.isNull() || value.isUndefined()) return {};
  return ModelUtils::textForm(value).trimmed();
}

std::optional<QString> parseNullString(const QJsonObject& params, const QString& key) {
  const QJsonValue value = params.value(key);
  if (value.isNull() || value.isUndefined()) return std::nullopt;
  return ModelUtils::textForm(value).trimmed();
}

qint64 parseInt(const QJsonObject& params, const QString& key) {
  return std::clamp<qint64>(ModelUtils::toNonNullInt(params.value(key), 100), 1, 100);
}

std::optional<qint64> parseNullInt(const QJsonObject& params, const QString& key) {
  return ModelUtils::toInt(params.value(key));
}

bool parseBool(const QJsonObject& params, const QString& key) {
  return ModelUtils::toNonNullBool(params.value(key));
}

std::optional<bool> parseNullBool(const QJsonObject& params, const QString& key) {
  return ModelUtils::toBool(params.value(key));
}

}  // namespace ParamParser
