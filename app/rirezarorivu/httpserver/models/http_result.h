#pragma once

#include <QtCore/QJsonValue>
#include <QtCore/QMetaType>
#include <QtCore/QString>

// The answer of one tool-server task: written by the server thread as the HTTP response. A null
// body gives an empty HTTP body.
struct HttpResult {
  int statusCode = 200;
  QJsonValue body;
  QString contentType = QStringLiteral("application/json; charset=utf-8");
};

Q_DECLARE_METATYPE(HttpResult)
