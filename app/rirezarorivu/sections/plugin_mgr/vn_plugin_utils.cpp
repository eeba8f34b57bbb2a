#include "vn_plugin_utils.h"

#include "host_connect_records.h"
#include "pexa_map.h"

#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kNeedPasswordBit = 1024;
constexpr qint64 kSupportRequestBit = 512;

bool hasBit(qint64 status, qint64 bit) { return status > 0 && (status & bit) != 0; }

std::optional<SystemType> platformOf(const std::optional<RemoteAddrInfo>& info) {
  if (!info || !info->remote) return std::nullopt;
  return info->remote->platform();
}

}  // namespace

bool VnPluginUtils::isNeedPassword(qint64 status) { return hasBit(status, kNeedPasswordBit); }

bool VnPluginUtils::statusCodeSupportRequest(qint64 status) { return hasBit(status, kSupportRequestBit); }

bool VnPluginUtils::isIOS(const std::optional<RemoteAddrInfo>& info) { return platformOf(info) == SystemType::ios; }

bool VnPluginUtils::isMobile(const std::optional<RemoteAddrInfo>& info) {
  const std::optional<SystemType> platform = platformOf(info);
  return platform == SystemType::ios || platform == SystemType::android;
}

int VnPluginUtils::isSupportFastCodeRequest(const std::optional<RemoteAddrInfo>& info) {
  if (!isMobile(info)) return 0;
  return statusCodeSupportRequest(info->remote->statusCode) ? 0 : 1;
}

bool VnPluginUtils::isSupportPlugin(const std::optional<RemoteAddrInfo>& info, const QString& wireName) {
  static const QHash<QString, QString> featureKeys = {{u"desktop"_s, u"desktop"_s}, {u"cmd"_s, u"cmd"_s},
                                                      {u"ssh"_s, u"ssh"_s},         {u"camera"_s, u"camera"_s},
                                                      {u"file"_s, u"file"_s},       {u"soundv2"_s, u"sound"_s}};
  const auto key = featureKeys.constFind(wireName);
  if (key == featureKeys.constEnd()) return true;
  if (!info || !info->remote) return false;
  return PexaMap(info->remote->_osNameMap).safeBoolValue(*key);
}

VN_Struct_Int64_ VnPluginUtils::cloneVNStructInt64(const VN_ParamData_& value) {
  VN_Struct_Int64_ copy{};
  std::memcpy(&copy, &value, sizeof copy);
  return copy;
}

std::optional<PropertyValue> VnPluginUtils::parsePropertyData(int tag, const VN_ParamData_& value) {
  switch (tag) {
    case 0:
      return PropertyValue(static_cast<qint32>(value.asInt32));
    case 1:
      return PropertyValue(static_cast<quint32>(value.asUInt32));
    case 2:
    case 3:
      return PropertyValue(static_cast<qint64>(value.asInt64));
    case 4:
      return PropertyValue(static_cast<double>(value.asFloat));
    case 5:
      return PropertyValue(value.asDouble);
    case 6:
      if (value.asText == nullptr) return std::nullopt;
      return PropertyValue(QString::fromUtf8(value.asText));
    case 7:
      return PropertyValue(value.asPoint);
    case 8:
      return PropertyValue(value.asSize);
    case 9:
      return PropertyValue(value.asPosition);
    case 10:
      return PropertyValue(cloneVNStructInt64(value));
    default:
      return std::nullopt;
  }
}
