#pragma once

#include <QtCore/QString>

#include <stdexcept>

// A box that cannot be opened, read or written.
class BoxStoreError : public std::runtime_error {
 public:
  explicit BoxStoreError(const QString& message) : std::runtime_error(message.toStdString()) {}

  QString message() const { return QString::fromUtf8(what()); }
};
