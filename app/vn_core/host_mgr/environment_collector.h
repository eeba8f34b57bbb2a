#pragma once

#include <QtCore/QString>

#include <optional>

// The controller description the handshake sends: a small XML document written by hand, so that
// its shape (declaration, LF endings, three-space indent, element order) is exactly what the host
// side parses.
class EnvironmentCollector final {
 public:
  EnvironmentCollector();

  void setValue(const QString& name, const QString& value);
  // Closes the document on the first call; later calls give the same text.
  QString getInfo();

  static QString _escapeXml(const QString& value);

 private:
  QString _text;
  bool _closed = false;
};
