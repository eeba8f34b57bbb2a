#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// The records the screenshot, command and port-forwarding routes send to a session window. As
// with the desktop input: tryFromJson never fails, fromJson fails with
// vn::httpserver::FormatError "Invalid <class> JSON: <body>", toMap writes the request map.
struct ScreenShotEvent {
  QString sessionId;

  static std::optional<ScreenShotEvent> tryFromJson(const QJsonObject& json);
  static ScreenShotEvent fromJson(const QJsonObject& json);
  QCborMap toMap() const;
};

struct ShellCommandEvent {
  QString sessionId;
  QString command;
  QStringList args;

  static std::optional<ShellCommandEvent> tryFromJson(const QJsonObject& json);
  static ShellCommandEvent fromJson(const QJsonObject& json);
  QCborMap toMap() const;
};

struct SshCommandEvent {
  QString sessionId;
  QString command;
  QStringList args;

  static std::optional<SshCommandEvent> tryFromJson(const QJsonObject& json);
  static SshCommandEvent fromJson(const QJsonObject& json);
  QCborMap toMap() const;
};

struct PortForwardChannel {
  QString channelId;
  QString address;
  // As the request gave it: a JSON number 8080 becomes "8080".
  QString port;

  static PortForwardChannel fromJson(const QJsonObject& json);
  QCborMap toMap() const;
};

struct PortForwardEvent {
  QString sessionId;
  QList<PortForwardChannel> channels;

  static std::optional<PortForwardEvent> tryFromJson(const QJsonObject& json);
  static PortForwardEvent fromJson(const QJsonObject& json);
  QCborMap toMap() const;
};

// True for an IPv4 dotted quad or an IPv6 literal as inet_pton reads them; host names fail.
bool isIpLiteral(const QString& address);
