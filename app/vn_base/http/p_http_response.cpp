/*
 * Judges a completed call and gives its body and headers in the forms callers and logs need. A map
 * body is used as it stands; any other goes through toString(), whose text jsonData() then parses.
 * description() joins these pieces into one dump.
 */
#include "p_http_response.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "base_request.h"
#include "ordered_json.h"
#include "pexa_safe_convert.h"

using namespace Qt::Literals::StringLiterals;

bool PHttpResponse::isSuccessful() const {
  // A missing status becomes 0, which lies outside the range, so a call without one is not
  // successful.
  const int code = statusCode.value_or(0);
  return code >= 200 && code <= 299;
}

QString PHttpResponse::toString() const {
  if (data.isMap()) {
    return QString::fromUtf8(vn::tool::orderedJson(data));
  }
  return vn::tool::textForm(data.isString() ? QVariant(data.toString()) : data.toVariant());
}

std::optional<QCborMap> PHttpResponse::jsonData() const {
  // Returned without a trip through text, so this path cannot throw.
  if (data.isMap()) {
    return data.toMap();
  }
  const QString text = toString();
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError) {
    // Callers must be ready for this: the text "abc" throws, while "[1]" is valid JSON but no
    // object and gives none.
    throw JsonFormatError("FormatException: " + error.errorString().toStdString());
  }
  if (!document.isObject()) {
    return std::nullopt;
  }
  return QCborMap::fromJsonObject(document.object());
}

QMap<QString, QString> PHttpResponse::getResHeaders() const {
  QMap<QString, QString> result;
  for (auto it = headers.begin(); it != headers.end(); ++it) {
    // Values "a" and "b" of one header become "a,b".
    result.insert(it.key(), it.value().join(u","_s));
  }
  return result;
}

QString PHttpResponse::description() const {
  QCborMap headerMap;
  const auto joined = getResHeaders();
  for (auto it = joined.begin(); it != joined.end(); ++it) {
    // Copied into a CBOR map because orderedJson is given a CBOR value.
    headerMap.insert(it.key(), it.value());
  }
  const QString url = request ? request->url() : u"null"_s;
  const QString code = statusCode ? QString::number(*statusCode) : u"null"_s;
  return u"--- RESPONSE --- \n url: "_s + url + u" ;; \n statusCode: "_s + code +
         u";; \n headers: "_s + QString::fromUtf8(vn::tool::orderedJson(QCborValue(headerMap))) +
         u";; \n extra: "_s + QString::fromUtf8(vn::tool::orderedJson(QCborValue(extra))) +
         u";; \n data: "_s + toString() + u";;"_s;
}
