#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

namespace vn::backend {

// The calls received, one JSON object a line, flushed at once so that a test can read a call as
// soon as its answer arrived. Secrets (authorization and cookie headers, and body fields of
// secret names) are written only as "sha256:" + hex.
class StandinCallLog {
 public:
  explicit StandinCallLog(const QString& path);

  bool isOpen() const { return _file.isOpen(); }
  void append(const QJsonObject& call);
  void clear();

  // "sha256:" + lower-case hex of the UTF-8 bytes.
  static QString secretDigest(const QString& secret);
  // Header names that carry secrets, lower case.
  static bool isSecretHeader(const QString& lowerName);
  // A JSON body with the values of secret field names replaced by their digest (at any depth);
  // any other body text as it is.
  static QString maskBody(const QByteArray& body);

 private:
  QFile _file;
};

}  // namespace vn::backend
