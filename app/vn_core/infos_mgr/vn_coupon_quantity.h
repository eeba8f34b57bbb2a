#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>

// The account's coupons by state ("/old-coupons/tags").
struct VNCouponQuantity {
  qint64 expired = 0;
  qint64 unused = 0;
  qint64 used = 0;

  // Missing or unreadable fields are 0; anything but a map with text keys gives all zero.
  static VNCouponQuantity fromJson(const QCborValue& json);
  QCborMap toJson() const;
  bool operator==(const VNCouponQuantity&) const = default;
};
