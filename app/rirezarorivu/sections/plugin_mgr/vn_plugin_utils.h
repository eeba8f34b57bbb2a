#pragma once

#include <QtCore/QString>

#include <optional>

#include "model/desktop/r_desktop_property.h"

struct RemoteAddrInfo;

// Small tests on a host's reported state, as the connect screen reads them from the remote
// address information it receives during the login.
class VnPluginUtils final {
 public:
  VnPluginUtils() = delete;

  // Status bit 1024: the host asks for a password. Values of 0 or below have no bits.
  static bool isNeedPassword(qint64 status);
  // Status bit 512: a mobile host accepts connect requests.
  static bool statusCodeSupportRequest(qint64 status);
  static bool isIOS(const std::optional<RemoteAddrInfo>& info);
  static bool isMobile(const std::optional<RemoteAddrInfo>& info);
  // 1 for an iOS or Android host whose status lacks bit 512, else 0.
  static int isSupportFastCodeRequest(const std::optional<RemoteAddrInfo>& info);
  // Whether the host supports the feature of `wireName`; a missing value counts as not supported.
  static bool isSupportPlugin(const std::optional<RemoteAddrInfo>& info, const QString& wireName);

  // The value of a property record by its tag; texts are copied, so the value outlives the
  // record. None for an unknown tag or a null text.
  static std::optional<PropertyValue> parsePropertyData(int tag, const VN_ParamData_& value);
  // A new record of the value's two 32-bit halves, first half first.
  static VN_Struct_Int64_ cloneVNStructInt64(const VN_ParamData_& value);
};
