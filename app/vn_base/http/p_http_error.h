#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "p_http_response.h"

class BaseRequest;

// A call that did not end in a 2xx answer: `code` is the HTTP status, or -1 when no answer came.
// It carries the response when the server answered, else the request.
class PHttpError final : public std::exception {
 public:
  PHttpError(int code, QString message, PHttpResponse response);
  PHttpError(int code, QString message, std::shared_ptr<BaseRequest> request);

  int code;
  QString message;

  const PHttpResponse* response() const;
  std::shared_ptr<BaseRequest> request() const;
  // The slot's text read as JSON (for a response its toString); none when that fails.
  std::optional<QCborMap> jsonData() const;
  // "PHttpError(code: 404, message: ,url: /x);"
  QString toString() const;
  QString description() const;
  const char* what() const noexcept override { return _what.c_str(); }

 private:
  std::variant<PHttpResponse, std::shared_ptr<BaseRequest>> _slot;
  std::string _what;
};
