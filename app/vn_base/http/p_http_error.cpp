/*
 * Carries a failed call as an exception holding either the answer or the request, never both. The
 * other methods go through response() and request(), which hide which of the two is held. The text
 * for what() is built once, at construction.
 */
#include "p_http_error.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "base_request.h"

using namespace Qt::Literals::StringLiterals;

PHttpError::PHttpError(int errorCode, QString errorMessage, PHttpResponse answer)
    : code(errorCode), message(std::move(errorMessage)), _slot(std::move(answer)) {
  // Runs in the body because toString() reads the code, the message and the slot, which must be
  // set first.
  _what = toString().toStdString();
}

PHttpError::PHttpError(int errorCode, QString errorMessage, std::shared_ptr<BaseRequest> call)
    : code(errorCode), message(std::move(errorMessage)), _slot(std::move(call)) {
  _what = toString().toStdString();
}

// Null when the slot holds a request. The pointer aims into this error, so it must not outlive it.
const PHttpResponse* PHttpError::response() const { return std::get_if<PHttpResponse>(&_slot); }

std::shared_ptr<BaseRequest> PHttpError::request() const {
  if (const auto* answer = response()) {
    return answer->request;
  }
  // This get cannot meet the other alternative, since an answer was handled above. The pointer
  // returned may be null, which the text methods print as "null".
  return std::get<std::shared_ptr<BaseRequest>>(_slot);
}

std::optional<QCborMap> PHttpError::jsonData() const {
  const PHttpResponse* answer = response();
  if (!answer) {
    return std::nullopt;  // a request has no JSON text form
  }
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(answer->toString().toUtf8(), &error);
  // Broken JSON and a list such as [1] both give none here, where PHttpResponse::jsonData throws
  // on the first.
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    return std::nullopt;
  }
  return QCborMap::fromJsonObject(document.object());
}

QString PHttpError::toString() const {
  const auto call = request();
  return u"PHttpError(code: "_s + QString::number(code) + u", message: "_s + message +
         u",url: "_s + (call ? call->getPath() : u"null"_s) + u");"_s;
}

QString PHttpError::description() const {
  const PHttpResponse* answer = response();
  const auto call = request();
  return u"--- PHttpError:: ERROR("_s + QString::number(code) + u") ;; --- code = "_s +
         QString::number(code) + u";; --- data = "_s +
         (answer ? answer->toString() : u"null"_s) + u";;\n"_s +
         (call ? call->description() : u"null"_s) + u";; \n--- Error-message = "_s + message +
         u";; "_s;
}
