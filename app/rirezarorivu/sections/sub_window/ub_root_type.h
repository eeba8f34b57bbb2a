#pragma once

#include <QtCore/QString>

// The kind of a sub-window, carried by its member name in the start data.
enum class UBRootType {
  remote,
  badgeAttention,
  badgeChat,
  willConnect,
  badgeAddBlack,
  badgeConnectGroup,
  badgeInterrupt,
  badgeCancelConfirm,
  sensitiveProcessAlert,
  badgeVoice,
  badgeChangeControlWaiting,
  badgeChangeControlRequest,
  webLogin,
  accountRcRules,
  badgeMessageNotify,
  deviceListControl,
  badgeKbMousePermission,
  badgeSelfKbMousePermission,
  badgeSelfChatVoice,
  advertising,
  controlView,
  attachView,
  circleFloatView,
  fileFlashTransfer,
  creditApply,
  willConnectByWinUser,
  cloudDiskInstallView,
  cloudDiskControlledView,
  aiConversationList,
  projectionBorder,
  projectionIndex,
  homeRightAd,
  unknown,
};

namespace UBRootTypes {
// The member whose wire name equals `text` exactly; unknown otherwise.
UBRootType fromString(const QString& text);
QString wireName(UBRootType type);
// "UBRootType." followed by the member name.
QString toString(UBRootType type);
}  // namespace UBRootTypes
