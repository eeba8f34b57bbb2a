#pragma once

#include <QtCore/QString>

#include <stdexcept>

// An argument with a value this code does not accept: which argument, why, and the value.
class ArgumentError : public std::invalid_argument {
 public:
  ArgumentError(QString name, QString message, QString invalidValue)
      : std::invalid_argument(QString(message + u" (" + name + u": " + invalidValue + u')').toStdString()),
        _name(std::move(name)),
        _message(std::move(message)),
        _invalidValue(std::move(invalidValue)) {}

  const QString& name() const { return _name; }
  const QString& message() const { return _message; }
  const QString& invalidValue() const { return _invalidValue; }

 private:
  QString _name;
  QString _message;
  QString _invalidValue;
};
