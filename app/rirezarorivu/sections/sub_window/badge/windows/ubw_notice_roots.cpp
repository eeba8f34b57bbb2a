#include "ubw_notice_roots.h"

#include "sub_window_helper.h"
#include "ubw_ad_window_widget.h"
#include "ubw_badge_add_black.h"
#include "ubw_badge_interrupt.h"
#include "ubw_badge_will_connect_by_win_user.h"
#include "ubw_badge_close_widget.h"
#include "ubw_badge_cancel_confirm.h"
#include "ubw_badge_change_control.h"
#include "ubw_badge_chat_widget.h"
#include "ubw_badge_km_permission_widget.h"
#include "ubw_badge_self_voice_widget.h"
#include "ubw_badge_voice_alert_widget.h"
#include "ubw_badge_connect_group_widget.h"
#include "ubw_badge_cloud_disk_widgets.h"
#include "ubw_badge_credit_apply_widget.h"
#include "ubw_badge_notify_widget.h"
#include "ubw_sensitive_process_alert_widget.h"
#include "ubw_badge_dl_control.h"

void installNoticeWindowRoots() {
  SubWindowHelper::installNoticeRoots(
      [](UBRootType rootType, const QCborMap& argument, vn::toolkit::WindowController* window) -> QWidget* {
        const qint64 windowId = window != nullptr ? window->windowId() : 0;
        switch (rootType) {
          case UBRootType::deviceListControl:
            return new UbwBadgeDLControlWidget(argument, windowId);
          case UBRootType::badgeAttention:
            return new UbwBadgeAttentionWidget();
          case UBRootType::advertising:
            return new UbwAdWindowWidget(argument, windowId);
          case UBRootType::badgeConnectGroup:
            return new UbwBadgeConnectGroupWidget(argument, windowId);
          case UBRootType::badgeCancelConfirm:
            return new UbwBadgeCancelConfirmWidget(argument, windowId);
          case UBRootType::creditApply:
            return new UbwBadgeCreditApplyWidget(argument, windowId);
          case UBRootType::sensitiveProcessAlert:
            return new UbwSensitiveProcessAlertWidget(argument, windowId);
          case UBRootType::cloudDiskInstallView:
            return new UbwBadgeCloudDiskWidget(argument, windowId);
          case UBRootType::cloudDiskControlledView:
            return new UbwBadgeCloudDiskControlledWidget(argument, windowId);
          case UBRootType::badgeMessageNotify:
            return new UbwBadgeNotifyWidget(argument, windowId);
          case UBRootType::badgeChat:
            return new UbwBadgeChatWidget(argument, windowId);
          case UBRootType::badgeVoice:
            return new UbwBadgeVoiceAlertCommonWidget(argument, windowId);
          case UBRootType::badgeSelfChatVoice:
            return new UbwBadgeSelfKChatVoicenWidget(argument, windowId);
          case UBRootType::badgeKbMousePermission:
            return new UbwBadgeKMPermissionWidget(argument, windowId);
          case UBRootType::badgeSelfKbMousePermission:
            return new UbwBadgeSelfKMPermissionWidget(argument, windowId);
          case UBRootType::badgeChangeControlRequest:
            return new UbwBadgeChangeControlRequestWidget(argument, windowId);
          case UBRootType::badgeChangeControlWaiting:
            return new UbwBadgeChangeControlWaitingWidget(argument, windowId);
          case UBRootType::willConnect:
            return new UbwBadgeCloseDataWidget(argument, windowId);
          case UBRootType::willConnectByWinUser:
            return new UbwBadgeWillConnectByWinUserWidget(argument, windowId);
          case UBRootType::badgeInterrupt:
            return new UbwBadgeInterruptWidget(argument, windowId);
          case UBRootType::badgeAddBlack:
            return new UbwBadgeAddBlackWidget(argument, windowId);
          default:
            return nullptr;
        }
      });
}
