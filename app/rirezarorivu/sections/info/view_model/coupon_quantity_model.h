#pragma once

#include <QtCore/QtGlobal>

// The count of unused coupons the account centre shows; replaced as a whole.
struct CouponQuantityModel {
  qint64 quantity = 0;
  bool operator==(const CouponQuantityModel&) const = default;
};
