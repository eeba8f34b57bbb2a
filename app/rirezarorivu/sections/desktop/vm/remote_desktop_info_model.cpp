/*
 * Turns a session record into a variant map and back, with both enumerations carried as integer
 * indexes that are range-checked on reading before they are cast.
 */
#include "remote_desktop_info_model.h"

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {

// Must equal the number of RemoteDesktopUbwKmStatusWindowType values: fromFullJson rejects indexes
// from this one up, so 6 is the last accepted.
constexpr int kStatusCount = 7;

int indexOf(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return value.toInt();
    default:
      return 0;
  }
}

}  // namespace

QVariantMap RemoteDesktopInfoModel::toJsonFullMap() const {
  QVariantMap map;
  map.insert(u"remoteId"_s, remoteId ? QVariant(*remoteId) : QVariant());
  map.insert(u"fastCode"_s, fastCode ? QVariant(*fastCode) : QVariant());
  map.insert(u"pluginType"_s, pluginType ? static_cast<int>(*pluginType) : 0);
  // An unset status is written as 0 and comes back as wating, not as unset.
  map.insert(u"status"_s, status ? static_cast<int>(*status) : 0);
  return map;
}

RemoteDesktopInfoModel RemoteDesktopInfoModel::fromFullJson(const QVariantMap& json) {
  RemoteDesktopInfoModel model;
  // An empty map leaves all four fields unset, whereas an index missing from a non-empty map
  // becomes 0.
  if (json.isEmpty()) return model;
  if (json.value(u"remoteId"_s).typeId() == QMetaType::QString) model.remoteId = json.value(u"remoteId"_s).toString();
  if (json.value(u"fastCode"_s).typeId() == QMetaType::QString) model.fastCode = json.value(u"fastCode"_s).toString();
  const int type = indexOf(json.value(u"pluginType"_s));
  if (type < 0 || type >= kPluginTypeCount) throw std::out_of_range("pluginType index out of range");
  model.pluginType = static_cast<PluginType>(type);
  const int status = indexOf(json.value(u"status"_s));
  if (status < 0 || status >= kStatusCount) throw std::out_of_range("status index out of range");
  model.status = static_cast<RemoteDesktopUbwKmStatusWindowType>(status);
  return model;
}
