#pragma once

#include <qcoro/qcorotask.h>

#include "vn_order_quantity.h"

// Keeps the last order page the back end gave for the signed-in account.
class VNOrderMgr final {
 public:
  static VNOrderMgr& share();

  // Never throws; a failed, non-200 or non-map answer keeps the previous page.
  QCoro::Task<> getOrderQuantity();
  const VNOrderQuantity& orderQuantity() const { return _orderQuantity; }
  // Sign-out: the next account must not see this one's orders.
  void reset() { _orderQuantity = VNOrderQuantity::fromJson(QCborMap()); }

 private:
  VNOrderMgr() = default;
  VNOrderQuantity _orderQuantity = VNOrderQuantity::fromJson(QCborMap());
};
