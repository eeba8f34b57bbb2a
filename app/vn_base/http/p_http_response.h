#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <optional>
#include <stdexcept>

class BaseRequest;

// The text of a body that should be JSON and is not.
class JsonFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One completed call. `data` is the decoded body: a map or list for JSON, text otherwise.
class PHttpResponse {
 public:
  QCborValue data;
  std::shared_ptr<BaseRequest> request;
  std::optional<int> statusCode;
  std::optional<QString> statusMessage;
  QCborMap extra;
  QMap<QString, QStringList> headers;

  // A status in 200..299; a missing status counts as 0.
  bool isSuccessful() const;
  // `data` when it is a map; else the text of data read as JSON: the object, or none for other
  // JSON. Throws JsonFormatError when the text is not JSON.
  std::optional<QCborMap> jsonData() const;
  // Each header's values joined by ",".
  QMap<QString, QString> getResHeaders() const;
  QString description() const;
  // `data` as JSON when it is a map, else its text form.
  QString toString() const;
};
