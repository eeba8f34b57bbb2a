#pragma once

#include <QtCore/QObject>

#include <qcoro/qcorotask.h>

#include <optional>

// The notice totals the back end keeps for the signed-in account ("/records/newstotal").
struct VNNotificationTotal {
  int allCounts = 0;
  int readedCounts = 0;

  bool hasUnread() const { return readedCounts < allCounts; }
  bool operator==(const VNNotificationTotal&) const = default;
};

// What the top bar asks of the account centre's notice manager. The account centre installs its
// manager at start-up; until then nothing is fetched and there are no totals.
class VNNotificationMgr {
 public:
  virtual ~VNNotificationMgr() = default;

  // Fetches the totals; a failed fetch keeps the previous ones. May throw.
  virtual QCoro::Task<> getNotificationTotal() { co_return; }
  // The totals kept from the last good fetch; none before the first.
  virtual std::optional<VNNotificationTotal> notificationTotal() const { return std::nullopt; }

  // The installed manager (the empty one until one is installed). Not owned.
  static VNNotificationMgr& share();
  // nullptr puts the empty one back.
  static void install(VNNotificationMgr* manager);
};
