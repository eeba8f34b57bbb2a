#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QMetaType>
#include <QtCore/QString>

#include <memory>
#include <optional>

class HttpReplyPort;

// One tool-server request as it crosses from the server thread to the main thread. Header names
// are lower case, several values of one name joined with ","; `body` is set for POST and PUT only.
struct HttpRequestTask {
  QString taskId;
  QString method;
  QString path;
  QMap<QString, QString> queryParameters;
  QMap<QString, QString> headers;
  std::optional<QString> body;
  // "x-http-timeout" in whole seconds.
  std::optional<int> timeout;
  std::shared_ptr<HttpReplyPort> replyPort;
  // Set by the server thread when the token was accepted from the request head (the local
  // comparison, or the main side's answer to the head), so it is not checked a second time.
  bool credentialChecked = false;

  QString header(const QString& lowerCaseName) const { return headers.value(lowerCaseName); }
};

// The server thread's failure message (a bind failure or an error of the request stream).
struct HttpErrorResponse {
  QString type = QStringLiteral("error");
  QString message;
  QJsonObject data;
};

Q_DECLARE_METATYPE(HttpRequestTask)
Q_DECLARE_METATYPE(HttpErrorResponse)
