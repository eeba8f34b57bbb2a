#pragma once

#include <qcoro/qcorotask.h>

#include "vn_coupon_quantity.h"

// Keeps the last coupon counts the back end gave for the signed-in account.
class VNCouponMgr final {
 public:
  static VNCouponMgr& share();

  // Never throws; a failed, non-200 or non-map answer keeps the previous counts.
  QCoro::Task<> getCoupons();
  const VNCouponQuantity& couponQuantity() const { return _couponQuantity; }
  // Sign-out: the next account must not see this one's coupons.
  void reset() { _couponQuantity = VNCouponQuantity::fromJson(QCborMap()); }

 private:
  VNCouponMgr() = default;
  VNCouponQuantity _couponQuantity = VNCouponQuantity::fromJson(QCborMap());
};
