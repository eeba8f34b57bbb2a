#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>

// The notice totals the back end keeps for the signed-in account ("/records/newstotal").
struct VNNotificationTotal {
  qint64 allCounts = 0;
  qint64 readedCounts = 0;

  bool hasUnread() const { return readedCounts < allCounts; }
  // Missing or unreadable fields are 0; anything but a map with text keys gives all zero.
  static VNNotificationTotal fromJson(const QCborValue& json);
  QCborMap toJson() const;
  bool operator==(const VNNotificationTotal&) const = default;
};
