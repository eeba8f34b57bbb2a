#pragma once

#include <QtCore/QJsonValue>
#include <QtCore/QString>

#include <stdexcept>

// The bridges' own failure: `code` is the answer's code and its HTTP status.
class BridgeException : public std::runtime_error {
 public:
  BridgeException(int code, const QString& message, QJsonValue data = {})
      : std::runtime_error(
            QString(u"BridgeException: " + message + u" (code: " + QString::number(code) + u")").toStdString()),
        code(code),
        message(message),
        data(std::move(data)) {}

  int code;
  QString message;
  QJsonValue data;
};
