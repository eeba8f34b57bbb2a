#pragma once

#include <qcoro/qcorotask.h>

#include <optional>

#include "vn_notification_total.h"

// Keeps the last notice totals of the signed-in account; the top bar reads its unread mark from
// them. share() is the engine's manager; a test may install another in its place.
class VNNotificationMgr {
 public:
  VNNotificationMgr() = default;
  virtual ~VNNotificationMgr() = default;
  Q_DISABLE_COPY_MOVE(VNNotificationMgr)

  // A failed, non-200 or non-map answer keeps the previous totals. The engine's manager never
  // throws; an installed one may.
  virtual QCoro::Task<> getNotificationTotal();
  // The kept totals (all zero before the first good fetch).
  virtual std::optional<VNNotificationTotal> notificationTotal() const { return _notificationTotal; }
  // Sign-out: the next account must not see this one's unread mark.
  void reset() { _notificationTotal = VNNotificationTotal::fromJson(QCborMap()); }

  // The installed manager, else the engine's own.
  static VNNotificationMgr& share();
  // Not owned; nullptr puts the engine's own back.
  static void install(VNNotificationMgr* manager);

 private:
  VNNotificationTotal _notificationTotal = VNNotificationTotal::fromJson(QCborMap());
};
