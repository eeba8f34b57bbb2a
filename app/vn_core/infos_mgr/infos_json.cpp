#include "infos_json.h"

#include "pexa_map.h"
#include "vn_coupon_quantity.h"
#include "vn_notification_total.h"
#include "vn_order_quantity.h"

using namespace Qt::Literals::StringLiterals;

namespace infos_json {

std::optional<QCborMap> textKeyedMap(const QCborValue& json) {
  if (!json.isMap()) return std::nullopt;
  QCborMap map = json.toMap();
  for (auto it = map.cbegin(); it != map.cend(); ++it) {
    if (!it.key().isString()) return std::nullopt;
  }
  return map;
}

qint64 intOf(const QCborMap& map, const QString& key) { return PexaMap(map).nullableIntValue(key).value_or(0); }

}  // namespace infos_json

VNOrderQuantity VNOrderQuantity::fromJson(const QCborValue& json) {
  VNOrderQuantity record;
  const std::optional<QCborMap> map = infos_json::textKeyedMap(json);
  if (!map) return record;
  record.total = infos_json::intOf(*map, u"total"_s);
  record.page = infos_json::intOf(*map, u"page"_s);
  record.pagesize = infos_json::intOf(*map, u"pagesize"_s);
  record.pagecount = infos_json::intOf(*map, u"pagecount"_s);
  const QCborValue data = map->value(u"data"_s);
  if (data.isArray()) record.data = data.toArray();
  return record;
}

QCborMap VNOrderQuantity::toJson() const {
  return {{u"total"_s, total}, {u"page"_s, page}, {u"pagesize"_s, pagesize}, {u"pagecount"_s, pagecount}, {u"data"_s, data}};
}

VNCouponQuantity VNCouponQuantity::fromJson(const QCborValue& json) {
  VNCouponQuantity record;
  const std::optional<QCborMap> map = infos_json::textKeyedMap(json);
  if (!map) return record;
  record.expired = infos_json::intOf(*map, u"expired"_s);
  record.unused = infos_json::intOf(*map, u"unused"_s);
  record.used = infos_json::intOf(*map, u"used"_s);
  return record;
}

QCborMap VNCouponQuantity::toJson() const {
  return {{u"expired"_s, expired}, {u"unused"_s, unused}, {u"used"_s, used}};
}

VNNotificationTotal VNNotificationTotal::fromJson(const QCborValue& json) {
  VNNotificationTotal record;
  const std::optional<QCborMap> map = infos_json::textKeyedMap(json);
  if (!map) return record;
  record.allCounts = infos_json::intOf(*map, u"all_counts"_s);
  record.readedCounts = infos_json::intOf(*map, u"readed_counts"_s);
  return record;
}

QCborMap VNNotificationTotal::toJson() const {
  return {{u"all_counts"_s, allCounts}, {u"readed_counts"_s, readedCounts}};
}
