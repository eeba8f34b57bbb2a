#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// The start arguments of a fast-control start: the mode, the partner ID and the feature's
// connect-control number, the last two enciphered on the command line.
class Arguments final {
 public:
  QString mod = QStringLiteral("fastcontrol");
  QString fastcode;
  QString control;

  // "--mod=fastcontrol --fastcode=<enc> --control=<enc>" (the mode is always fastcontrol).
  QString toString() const;

  // The options of forwarded start arguments ("--mod=..", "--fastcode=..", "--control=..", also
  // "--admin" and "-N"); none when they do not parse. The values stay as given (enciphered).
  struct Parsed {
    QString mod;
    std::optional<QString> fastcode;
    std::optional<QString> control;
    QStringList raw;
  };
  static std::optional<Parsed> parse(const QStringList& pieces);
};
