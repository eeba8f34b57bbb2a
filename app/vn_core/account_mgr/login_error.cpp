#include "login_error.h"

#include "p_http_error.h"
#include "pexa_map.h"
#include "string_extensions.h"

using namespace Qt::Literals::StringLiterals;

QString toString(LoginErrorType type) {
  switch (type) {
    case LoginErrorType::other: return u"LoginErrorType.other"_s;
    case LoginErrorType::newDeviceVerify: return u"LoginErrorType.newDeviceVerify"_s;
    case LoginErrorType::dangerAccount: return u"LoginErrorType.dangerAccount"_s;
  }
  return {};
}

LoginError::LoginError(LoginErrorType type, std::optional<PHttpResponse> response)
    : _type(type), _response(std::move(response)) {}

LoginError LoginError::fromError(const std::exception& error) {
  const auto* httpError = dynamic_cast<const PHttpError*>(&error);
  if (httpError != nullptr && httpError->response() != nullptr) {
    return {LoginErrorType::other, *httpError->response()};
  }
  return {LoginErrorType::other, std::nullopt};
}

LoginError LoginError::fromCaught(std::exception_ptr error) {
  try {
    if (error) {
      std::rethrow_exception(error);
    }
  } catch (const std::exception& caught) {
    return fromError(caught);
  } catch (...) {
  }
  return {LoginErrorType::other, std::nullopt};
}

QCborMap LoginError::body() const {
  if (!_response) {
    return {};
  }
  try {
    return _response->jsonData().value_or(QCborMap());
  } catch (const std::exception&) {
    // A body that is not JSON carries none of the fields.
    return {};
  }
}

QString LoginError::desc() const { return PexaMap(body()).safeStringValue(u"error"_s); }

qint64 LoginError::code() const {
  return PexaMap(body()).nullableIntValue(u"code"_s).value_or(kNoCode);
}

std::optional<QCborMap> LoginError::message() const {
  const QCborValue message = body().value(u"message"_s);
  if (message.isMap()) {
    return message.toMap();
  }
  if (message.isString()) {
    if (const auto object = UrlString::tryToJson(message.toString())) {
      return QCborMap::fromVariantMap(*object);
    }
  }
  return std::nullopt;
}

std::optional<int> LoginError::statusCode() const {
  return _response ? _response->statusCode : std::nullopt;
}
