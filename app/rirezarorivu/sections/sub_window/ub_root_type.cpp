#include "ub_root_type.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr std::array<const char16_t*, int(UBRootType::unknown) + 1> kRootTypeNames = {
    u"remote", u"badgeAttention", u"badgeChat", u"willConnect", u"badgeAddBlack",
    u"badgeConnectGroup", u"badgeInterrupt", u"badgeCancelConfirm", u"sensitiveProcessAlert",
    u"badgeVoice", u"badgeChangeControlWaiting", u"badgeChangeControlRequest", u"webLogin",
    u"accountRcRules", u"badgeMessageNotify", u"deviceListControl", u"badgeKbMousePermission",
    u"badgeSelfKbMousePermission", u"badgeSelfChatVoice", u"advertising", u"controlView",
    u"attachView", u"circleFloatView", u"fileFlashTransfer", u"creditApply",
    u"willConnectByWinUser", u"cloudDiskInstallView", u"cloudDiskControlledView",
    u"aiConversationList", u"projectionBorder", u"projectionIndex", u"homeRightAd", u"unknown"};

}  // namespace

namespace UBRootTypes {

UBRootType fromString(const QString& text) {
  for (size_t i = 0; i < kRootTypeNames.size(); ++i) {
    if (text == QStringView(kRootTypeNames[i])) return UBRootType(i);
  }
  return UBRootType::unknown;
}

QString wireName(UBRootType type) {
  const auto index = size_t(type);
  return index < kRootTypeNames.size() ? QString::fromUtf16(kRootTypeNames[index]) : u"unknown"_s;
}

QString toString(UBRootType type) { return u"UBRootType."_s + wireName(type); }

}  // namespace UBRootTypes
