#pragma once

#include <QtCore/QtGlobal>

// The order count the account centre shows; replaced as a whole.
struct OrderQuantityModel {
  qint64 quantity = 0;
  bool operator==(const OrderQuantityModel&) const = default;
};
