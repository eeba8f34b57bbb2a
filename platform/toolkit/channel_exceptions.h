#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <exception>
#include <string>

namespace vn::toolkit {

// The error answer of a channel's handler.
class PlatformException : public std::exception {
 public:
  PlatformException(QString code, QString message = {}, QVariant details = {});
  const char* what() const noexcept override { return _what.c_str(); }

  const QString& code() const { return _code; }
  const QString& message() const { return _message; }
  const QVariant& details() const { return _details; }

 private:
  QString _code;
  QString _message;
  QVariant _details;
  std::string _what;
};

// No handler is registered for the channel, or the handler does not implement the method.
class MissingPluginException : public std::exception {
 public:
  explicit MissingPluginException(QString message);
  const char* what() const noexcept override { return _what.c_str(); }
  const QString& message() const { return _message; }

 private:
  QString _message;
  std::string _what;
};

}  // namespace vn::toolkit
