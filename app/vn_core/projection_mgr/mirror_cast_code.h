#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>
#include <stdexcept>

// The back end's cast-code record; missing or mistyped values read as 0 or the empty text.
struct MirrorCastCode {
  qint64 id = 0;
  qint64 userid = 0;
  qint64 remoteid = 0;
  QString localFastcode;
  QString clientid;
  QString castCode;
  qint64 createTime = 0;
  QString fastcode;
  QString fastcodepwd;

  static MirrorCastCode fromJson(const QJsonObject& json);
  // The nine keys in the record's order.
  QJsonObject toJson() const;
};

// The cast code no longer exists (the back end answered 204).
class MirrorCastCodeExpiredException final : public std::runtime_error {
 public:
  MirrorCastCodeExpiredException() : std::runtime_error("the cast code has expired") {}
};

// One display as the platform numbers it.
struct MonitorInfo {
  qint64 bottom = 0;
  qint64 index = 0;
  qint64 left = 0;
  bool primary = false;
  qint64 right = 0;
  qint64 top = 0;
  std::optional<QString> title;

  static MonitorInfo fromJson(const QJsonObject& json);
  QJsonObject toJson() const;
};

// The displays of this PC; anything but a list reads as none, an element that is no map as empty.
struct MonitorsInfo {
  QList<MonitorInfo> monitors;

  static MonitorsInfo fromJson(const QJsonValue& list);
  QJsonArray toJson() const;
};
