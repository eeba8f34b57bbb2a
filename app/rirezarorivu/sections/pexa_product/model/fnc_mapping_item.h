#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

// One port-mapping rule, and the editing state of its row in the settings dialog, which owns the
// instance. The editor texts are taken from the fields when the record is made; later edits go
// into both through the dialog's change handlers.
class FncMappingItem final {
 public:
  FncMappingItem(bool enabled, QString errMsg, QString id, QString localAddr, QString name,
                 QString protocol, QString publicAddr, QString status, bool newAdd = false);

  // A map read leniently; anything else a disabled record with empty texts.
  static FncMappingItem fromJson(const QVariant& value);
  // The blank row the dialog adds: enabled and not created yet.
  static FncMappingItem empty();

  // localAddr split at every ":": the last part when there are two or more, else "".
  QString localPort() const { return _extractPort(localAddr); }
  // The first part of the same split.
  QString localIp() const { return _extractDomain(localAddr); }
  static QString _extractPort(const QString& text);
  static QString _extractDomain(const QString& text);

  QString toString() const;

  bool enabled;
  QString errMsg;
  QString id;
  QString localAddr;
  QString name;
  QString protocol;
  QString publicAddr;
  QString status;
  bool newAdd;
  std::optional<QString> intranetAddrError;
  std::optional<QString> nameError;
  std::optional<QString> protocolError;
  std::optional<QString> portError;

  // The row's editor texts.
  QString nameText;
  QString protocolText;
  QString domainText;
  QString portText;
  // "Website：" immediately followed by the public address.
  QString publicAddrText;
};
