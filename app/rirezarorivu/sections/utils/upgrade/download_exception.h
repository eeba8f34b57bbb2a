#pragma once

#include <QtCore/QString>

#include <stdexcept>

// Every failure of a helper-package download; what() is "DownloadException: " + message.
class DownloadException final : public std::runtime_error {
 public:
  explicit DownloadException(QString message)
      : std::runtime_error(QString(u"DownloadException: " + message).toStdString()),
        _message(std::move(message)) {}

  const QString& message() const { return _message; }
  QString toString() const { return u"DownloadException: " + _message; }

 private:
  QString _message;
};
