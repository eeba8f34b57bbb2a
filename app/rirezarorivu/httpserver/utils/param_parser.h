#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <optional>

#include "http_request_task.h"

// Reads a request's parameters leniently: a missing or mistyped value gives the empty default.
namespace ParamParser {

// The body when it is a JSON object, else an empty map (text that is no JSON is logged).
QJsonObject getBodyParams(const HttpRequestTask& task);
QJsonObject getQueryParams(const HttpRequestTask& task);
// Names in lower case.
QJsonObject getHeaderParams(const HttpRequestTask& task);

// The value's text form, trimmed; "" for none.
QString parseString(const QJsonObject& params, const QString& key);
std::optional<QString> parseNullString(const QJsonObject& params, const QString& key);
// A count: 100 when absent or no number, clamped to 1..100.
qint64 parseInt(const QJsonObject& params, const QString& key);
std::optional<qint64> parseNullInt(const QJsonObject& params, const QString& key);
bool parseBool(const QJsonObject& params, const QString& key);
std::optional<bool> parseNullBool(const QJsonObject& params, const QString& key);

}  // namespace ParamParser
