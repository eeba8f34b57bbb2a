#include "fnc_mapping_payloads.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QVariantMap>

#include <algorithm>

#include "safe_cast.h"

using namespace Qt::Literals::StringLiterals;

namespace FncRealNameStatusUtil {

FncRealNameStatus fromValue(qint64 code) {
  for (const FncRealNameStatus status :
       {FncRealNameStatus::unkown, FncRealNameStatus::realName,
        FncRealNameStatus::unRealNameWithinGracePeriod, FncRealNameStatus::unRealNameExceededGracePeriod}) {
    if (value(status) == code) return status;
  }
  return FncRealNameStatus::unkown;
}

int value(FncRealNameStatus status) { return static_cast<int>(status); }

QString toString(FncRealNameStatus status) {
  switch (status) {
    case FncRealNameStatus::unkown:
      return u"FncRealNameStatus.unkown"_s;
    case FncRealNameStatus::realName:
      return u"FncRealNameStatus.realName"_s;
    case FncRealNameStatus::unRealNameWithinGracePeriod:
      return u"FncRealNameStatus.unRealNameWithinGracePeriod"_s;
    case FncRealNameStatus::unRealNameExceededGracePeriod:
      return u"FncRealNameStatus.unRealNameExceededGracePeriod"_s;
  }
  return u"FncRealNameStatus.unkown"_s;
}

}  // namespace FncRealNameStatusUtil

FncMappingListPayload FncMappingListPayload::fromJson(const QVariant& value) {
  if (value.typeId() != QMetaType::QVariantMap) return {};
  const QVariantMap map = value.toMap();
  const QVariant items = map.value(u"items"_s);
  if (items.typeId() != QMetaType::QVariantList) return {};
  FncMappingListPayload payload;
  payload.realNameStatus = SafeCast::toInt(map.value(u"real_name_status"_s), 0);
  const QVariantList list = items.toList();
  for (const QVariant& element : list) payload.items.append(FncMappingItem::fromJson(element));
  return payload;
}

int FncMappingListPayload::enabledCount() const {
  return static_cast<int>(std::count_if(items.cbegin(), items.cend(), [](const FncMappingItem& i) { return i.enabled; }));
}

int FncMappingListPayload::errorCount() const {
  return static_cast<int>(
      std::count_if(items.cbegin(), items.cend(), [](const FncMappingItem& i) { return !i.errMsg.isEmpty(); }));
}

QString FncMappingListPayload::toString() const {
  return u"FncMappingListPayload{total: %1, enabled: %2, disabled: %3, errors: %4}"_s.arg(totalCount())
      .arg(enabledCount())
      .arg(disabledCount())
      .arg(errorCount());
}

FncMappingPayload FncMappingPayload::fromJson(const QVariant& value) {
  if (value.typeId() != QMetaType::QVariantMap) return {};
  const QVariantMap map = value.toMap();
  FncMappingPayload payload;
  payload.bandwidth = SafeCast::toInt(map.value(u"bandwidth"_s), 0);
  payload.mappingTotal = SafeCast::toInt(map.value(u"mapping_total"_s), 0);
  payload.mappingUsed = SafeCast::toInt(map.value(u"mapping_used"_s), 0);
  const QVariant name = map.value(u"product_name"_s);
  payload.productName = (!name.isValid() || name.isNull()) ? QString() : SafeCast::toStringValue(name);
  return payload;
}

QString FncMappingPayload::toString() const {
  return u"FncMappingPayload{bandwidth: %1, mappingTotal: %2, mappingUsed: %3, productName: %4}"_s.arg(bandwidth)
      .arg(mappingTotal)
      .arg(mappingUsed)
      .arg(productName);
}

QString FncNestedError::toString() const {
  QString dataText = u"null"_s;
  if (data.typeId() == QMetaType::QVariantMap || data.typeId() == QMetaType::QVariantList) {
    dataText = QString::fromUtf8(QJsonDocument::fromVariant(data).toJson(QJsonDocument::Compact));
  } else if (data.isValid() && !data.isNull()) {
    dataText = data.toString();
  }
  return u"FncNestedError{code: "_s + QString::number(code) + u", message: "_s + message + u", data: "_s +
         dataText + u"}"_s;
}
