#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

namespace vn::backend {

// The calls received, one JSON object a line, flushed at once so that a test can read a call as
// soon as its answer arrived. Secrets are written only as "sha256:" + hex, by the stand-ins' shared
// rules (standin_secrets.h) applied to every entry, plus cookie headers.
class StandinCallLog {
 public:
  explicit StandinCallLog(const QString& path);

  bool isOpen() const { return _file.isOpen(); }
  void append(const QJsonObject& call);
  void clear();

  // "sha256:" + lower-case hex of the UTF-8 bytes.
  static QString secretDigest(const QString& secret);
  // Header names that carry secrets, lower case: cookies and every secret name.
  static bool isSecretHeader(const QString& lowerName);
  // A JSON body compact with its secrets masked; a multipart body with the contents of its secret
  // fields masked; any other body text with its secret pairs masked (form bodies).
  static QString maskBody(const QByteArray& body);

 private:
  QFile _file;
};

}  // namespace vn::backend
