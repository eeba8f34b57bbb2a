#pragma once

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QCborValue>

// The back end's page of orders ("/orders"); the account centre only shows the total.
struct VNOrderQuantity {
  qint64 total = 0;
  qint64 page = 0;
  qint64 pagesize = 0;
  qint64 pagecount = 0;
  // Kept as the back end sent them; never read here.
  QCborArray data;

  // Missing or unreadable fields are 0 (data: empty); anything but a map with text keys gives
  // the all-zero record.
  static VNOrderQuantity fromJson(const QCborValue& json);
  QCborMap toJson() const;
  bool operator==(const VNOrderQuantity&) const = default;
};
