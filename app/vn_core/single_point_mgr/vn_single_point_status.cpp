#include "vn_single_point_status.h"

#include <QtCore/QCborMap>

#include "pexa_map.h"

using namespace Qt::Literals::StringLiterals;

VNSinglePointStatus VNSinglePointStatus::fromJson(const QCborValue& json) {
  const PexaMap map(json.isMap() ? json.toMap() : QCborMap());
  VNSinglePointStatus status;
  status.isOpen = map.safeBoolValue(u"is_open"_s);
  status.nowPcName = map.safeStringValue(u"now_pc_name"_s);
  status.type = map.safeStringValue(u"type"_s);
  status.isGrant = map.safeBoolValue(u"in_grant"_s);
  status.grantClient = map.safeIntValue(u"client_total"_s);
  status.grantTotal = map.safeIntValue(u"grant_client"_s);
  status.grantQuantity = map.safeIntValue(u"grant_quantity"_s);
  return status;
}
