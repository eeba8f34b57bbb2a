// Scope 2: every event of a remote-desktop plug-in, one listener method per message type.

#include "core_message_payload.h"
#include "listener_managers.h"
#include "plugin_entity_map.h"
#include "vn_core_link_events.h"

using vn::core_link::payloadText;
using vn::core_link::vnBool;
using vn::core_link::VNMsgHeaderView;

void VNCoreLinkEvents::DispatchDesktopMsg(const VNMsgHeaderView& header, const QVariantList& message) {
  const int id = static_cast<int>(header.id());
  const auto listener =
      ControlDesktopListenerManager::instance().getListener(PluginEntityMap::instance().getIndex(id));
  if (!listener) {
    return;
  }
  const auto a0 = header.args(0);
  const auto a1 = header.args(1);
  const auto a2 = header.args(2);
  const auto a3 = header.args(3);
  ControlDesktopListener& l = *listener;
  switch (header.type()) {
    case 0:
    case 49:
      l.onFirstFrameEvent(a0.h());
      break;
    case 1:
      l.onNewFrameEvent();
      break;
    case 2:
      l.onEnumUserEvent(a0.h());
      break;
    case 3:
      l.onEnumScreenEvent(a0.h());
      break;
    case 4:
      l.onKickUserEvent(a0.h());
      break;
    case 5:
      l.onDisplayChanged(a0.h(), a0.l());
      break;
    case 6:
      l.onSwitchScreenEvent(a0.h());
      break;
    case 7:
      l.onSwitchHostEvent(a0.h(), a0.l());
      break;
    case 8:
      l.onImageUpdate();
      break;
    case 9:
      l.onEnableControl(a0.h());
      break;
    case 10:
      l.onLogonResponse(a0.h());
      break;
    case 11:
      l.onStopped();
      break;
    case 12:
      l.onSendStreamFailed();
      break;
    case 13:
      l.onPluginDisconnect();
      break;
    case 14:
      l.onPluginStopFinish();
      break;
    case 15:
      l.onNotifyRotation(a0.h());
      break;
    case 16:
      l.onNotifyYelvoConnect(a0.h(), a0.l());
      break;
    case 17:
      l.onResolutionReceived();
      break;
    case 18:
      l.onNotifyBlackScreen(a0.h());
      break;
    case 19:
      l.onSuportBlackScreen(a0.h());
      break;
    case 20:
      l.onInstallPrintResult_Windows(vnBool(a0.h()));
      break;
    case 21:
      l.onReceivedChatMessage(payloadText(message, 1));
      break;
    case 22:
      l.onMouseCursorChange(payloadText(message, 1));
      break;
    case 23:
      l.onCursorLockChange(vnBool(a1.h()), Point{a0.h(), a0.l()});
      break;
    case 24:
      l.onReportMaxFps(a0.h());
      break;
    case 25:
      l.onInputCursorChange(a1.h(), Point{a0.h(), a0.l()});
      break;
    case 26:
      l.onReceivedVoiceRes(a0.h());
      break;
    case 27:
      l.onReceivedAuthorRes(a0.h(), a0.l());
      break;
    case 28:
      l.onReceivedUpdateRes(a0.h(), a0.l());
      break;
    case 29:
      l.onKvmSetParamRes(vnBool(a0.h()));
      break;
    case 30:
      l.onKvmQueryParamRes(a0.h(), a0.l(), a1.h(), a1.l(), a2.h(), a2.l(), a3.h(), a3.l());
      break;
    case 31:
      l.onKvmPerpheralRes(a0.h(), a0.l());
      break;
    case 32:
      l.onNotifyScreenRecord(a0.h());
      break;
    case 33:
      l.onQueryClientIME(a0.h());
      break;
    case 34:
      l.onEnableClientIME(a0.h());
      break;
    case 35:
      l.onQueryQvStatus(vnBool(a0.h()), vnBool(a0.l()));
      break;
    case 37:
      l.onEnableDesktopThemes(vnBool(a0.h()));
      break;
    case 38:
      l.onDoodleWhiteboard(vnBool(a0.h()));
      break;
    case 39:
      l.onRemoteChangeWhiteBoardSetting(a0.h(), a0.l(), a1.h(), payloadText(message, 1));
      break;
    case 42:
      l.onPermissionData(payloadText(message, 1), a0.h());
      break;
    case 43:
      l.onNotifyRdpSuspend(a0.h());
      break;
    case 44:
      l.onExtendDisplayStatus();
      break;
    case 45:
      l.onSubChannelChanged(a0.h(), vnBool(a0.l()));
      break;
    case 46:
      l.onControledPriority(a0.h(), a0.l(), a1.h());
      break;
    case 47:
      l.onQueryPermissions(a0.h(), a0.l());
      break;
    case 48:
      l.onNotifyClientCloudDiskRsp(a0.h());
      break;
    case 50:
      l.onImageInfo(a0.h(), a0.l(), a1.h());
      break;
    case 51:
      l.onQueryImaggeQuality(a0.h());
      break;
    case 53:
      l.onExtFollowDisplayStatus();
      break;
    case 54:
      l.onExtSeamlessStatus();
      break;
    case 55:
      l.onExtReservedStatus();
      break;
    case 56:
      l.onSendLockScreenRes(vnBool(a0.h()), a0.l());
      break;
    case 57:
      l.onQueryClientDeviceStatus(a0.h(), a0.l());
      break;
    case 58:
      l.onStartClientSeamless(a0.h(), a0.l());
      break;
    case 59:
      l.onMakeAuxChannel();
      break;
    case 60:
      l.onReceivedLockState(a0.h(), a0.l(), payloadText(message, 1));
      break;
    case 61:
      l.onNotifyControlType(a0.h());
      break;
    case 62:
      l.onNotifyBlackBorder(a0.h(), a0.l(), a1.h(), a1.l(), vnBool(a2.h()));
      break;
    case 63:
      l.onNotifyLiveBlackBorder(a0.h(), a0.l(), a1.h(), a1.l(), vnBool(a2.h()));
      break;
    case 64:
      l.onNotifyClientScreenSwitchForMouse(a0.h());
      break;
    case 65:
      l.onNotifyClientContorlMode(a0.h());
      break;
    case 67:
      l.onChangeControlAuthRsp(a0.h());
      break;
    case 68:
      l.onNotifyScreenCaptureAuthFail(a0.hu());
      break;
    default:
      // 36, 40, 41, 52, 66 and everything above 68 carry nothing for the app.
      break;
  }
}
