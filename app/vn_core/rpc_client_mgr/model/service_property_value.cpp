#include "service_property_value.h"

std::optional<ServicePropertyValue> servicePropertyFromRecord(const VN_PropertyParam_& record) {
  switch (record.type) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 10:
      return ServicePropertyValue(static_cast<qint64>(record.data.asInt64));
    case 4:
    case 5:
      return ServicePropertyValue(record.data.asDouble);
    case 6:
      return ServicePropertyValue(record.data.asText == nullptr
                                      ? QString()
                                      : QString::fromUtf8(record.data.asText));
    case 7:
      return ServicePropertyValue(record.data.asPoint);
    case 8:
      return ServicePropertyValue(record.data.asSize);
    case 9:
      return ServicePropertyValue(record.data.asPosition);
    default:
      return std::nullopt;
  }
}
