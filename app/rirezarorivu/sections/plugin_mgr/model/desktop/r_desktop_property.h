#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <variant>

#include "vn_core_link_types.h"

// A decoded property value, by the record's type tag: 0 int32, 1 uint32, 2 and 3 int64, 4 and 5
// double, 6 text, 7 point, 8 size, 9 position, 10 an 8-byte record of two 32-bit halves.
using PropertyValue =
    std::variant<qint32, quint32, qint64, double, QString, VN_POINT_, VN_SIZE_, VN_POSITION_, VN_Struct_Int64_>;

// A property record handed to the caller undecoded; the caller gives `record` back through the
// feature manager.
struct RDesktopPropertyModel {
  int type = 0;
  VN_ParamData_ value{};
  int valueInt = 0;
  VN_PropertyParam_* record = nullptr;
};

// STAND-IN VALUES: the numbers of RDesktopPropertyId below are ours; the core stand-in answers
// them, a real core numbers those properties its own way. Listed in the README.
// Desktop properties read by number.
namespace RDesktopPropertyId {
constexpr int relativeMouse = 10;
constexpr int featureFlags = 22;
constexpr int reconnectSession = 29;
constexpr int relaySpeedLimit = 32;
constexpr int auxiliaryChannelSession = 41;
// A channel property: not 0 when the remote offers the intellect desktop mode.
constexpr int intellectModeSupport = 47;
}  // namespace RDesktopPropertyId

// Desktop properties callers name, valued by the property number the core takes; the first letter
// tells the kind (b flag, i integer, s text).
enum class RPropertyType : int {
  iScreenCount = 19,
  bSupprotLimitSize = 9,
  bIsSupportUSBIP = 12,
  sDataConnectType = 34,
  iSnewBlackScreenSupport = 35,
  sVipsession = 28,
  sRemoteScreenDetail = 40,
  bIsClientSupportHdrEnc = 36,
  bIsControlMonitorUseHdr = 37,
  bIsControlSupportHdrDec = 38,
};

// Per-channel properties callers name, valued by the core's property number (u: unsigned integer).
enum class RChannelPropertyType : int {
  iScreenIndex = 6,
  iBandwidth = 14,
  iFps = 16,
  iMaxFps = 17,
  iMinFps = 18,
  iNetworkLatency = 19,
  iRealtimeNetworkLatency = 20,
  iMaxNetworkLatency = 21,
  iMinNetworkLatency = 22,
  iNetworkState = 24,
  uRemoteCpuUsage = 25,
  uControlCpuUsage = 26,
  uRemoteGpuUsage = 27,
  uControlGpuUsage = 28,
  sControlPluginConnType = 30,
  sGetCodecInfo = 31,
  iCaptureType = 35,
  iClientMonitorSupportHdr = 37,
  iCurrentStreamIsHdr = 38,
  iClientSupportPRTC = 39,
  iClientSupportSwitchScreenFollowMouse = 40,
  iClientSupportBitrateAdjust = 41,
  iClientSupportSwitchControlMode = 42,
  iEncodeAvgDelay = 43,
  iDecodeAvgDelay = 44,
  iClientSupportChangeControl = 45,
};

// One remote display as the desktop session lays it out.
struct RDisplayDetail {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  // A virtual display.
  bool idd = false;

  // One entry per object of the JSON list; empty for text that is not a list.
  static QList<RDisplayDetail> detailsFromJson(const QString& json);
};
