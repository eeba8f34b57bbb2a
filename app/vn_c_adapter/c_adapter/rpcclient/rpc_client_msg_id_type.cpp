#include "rpc_client_msg_id_type.h"

#include <iterator>
#include <utility>

namespace {

struct MsgIdName {
  RpcClientMsgIDType type;
  const char* name;
};

constexpr MsgIdName kMsgIdNames[] = {
    {RpcClientMsgIDType::wmUser, "wmUser"},
    {RpcClientMsgIDType::wmStart, "wmStart"},
    {RpcClientMsgIDType::wmClientStatusChanged, "wmClientStatusChanged"},
    {RpcClientMsgIDType::wmFastcodeControlRequest, "wmFastcodeControlRequest"},
    {RpcClientMsgIDType::wmFastcodeControlRequestDisconnect, "wmFastcodeControlRequestDisconnect"},
    {RpcClientMsgIDType::wmWakeupStatusChanged, "wmWakeupStatusChanged"},
    {RpcClientMsgIDType::wmRetryCountDown, "wmRetryCountDown"},
    {RpcClientMsgIDType::wmPluginStart, "wmPluginStart"},
    {RpcClientMsgIDType::wmPluginStop, "wmPluginStop"},
    {RpcClientMsgIDType::wmRemoteLogin, "wmRemoteLogin"},
    {RpcClientMsgIDType::wmReceiveChatMessage, "wmReceiveChatMessage"},
    {RpcClientMsgIDType::wmFlushAccessPwd, "wmFlushAccessPwd"},
    {RpcClientMsgIDType::wmStartMirroring, "wmStartMirroring"},
    {RpcClientMsgIDType::wmCLoseNotify, "wmCLoseNotify"},
    {RpcClientMsgIDType::wmDownloadResult, "wmDownloadResult"},
    {RpcClientMsgIDType::wmTwoWayAudio, "wmTwoWayAudio"},
    {RpcClientMsgIDType::wmReqKeymouseAuth, "wmReqKeymouseAuth"},
    {RpcClientMsgIDType::wmUpdateAuthorbtnStatus, "wmUpdateAuthorbtnStatus"},
    {RpcClientMsgIDType::wmRemotefileStatus, "wmRemotefileStatus"},
    {RpcClientMsgIDType::wmRemotefileExplorerPath, "wmRemotefileExplorerPath"},
    {RpcClientMsgIDType::wmRunPluginOnMainprocess, "wmRunPluginOnMainprocess"},
    {RpcClientMsgIDType::wmUpdateStartPluginStatus, "wmUpdateStartPluginStatus"},
    {RpcClientMsgIDType::wmFastcodeControlReqQueryRisk, "wmFastcodeControlReqQueryRisk"},
    {RpcClientMsgIDType::wmFastcodeControlReqQueryRisk2, "wmFastcodeControlReqQueryRisk2"},
    {RpcClientMsgIDType::wmOpenClientCloudDisk, "wmOpenClientCloudDisk"},
    {RpcClientMsgIDType::wmInstallWinfspDriverComplete, "wmInstallWinfspDriverComplete"},
    {RpcClientMsgIDType::wmVersionClosureNotice, "wmVersionClosureNotice"},
    {RpcClientMsgIDType::wmVersionClosure, "wmVersionClosure"},
    {RpcClientMsgIDType::wmNotClosureNotifyPopWnd, "wmNotClosureNotifyPopWnd"},
    {RpcClientMsgIDType::wmRspChangeControl, "wmRspChangeControl"},
    {RpcClientMsgIDType::wmSTARTSEAMLESSPROCESS, "wmSTARTSEAMLESSPROCESS"},
    {RpcClientMsgIDType::wmRemotefileDeleteFile, "wmRemotefileDeleteFile"},
    {RpcClientMsgIDType::wmRemotefileRenameFile, "wmRemotefileRenameFile"},
    {RpcClientMsgIDType::wmShellCanStart, "wmShellCanStart"},
    {RpcClientMsgIDType::wmExitShell, "wmExitShell"},
    {RpcClientMsgIDType::wmDownloadBegin, "wmDownloadBegin"},
    {RpcClientMsgIDType::wmCreditOpen, "wmCreditOpen"},
    {RpcClientMsgIDType::wmUsbipDeviceChanged, "wmUsbipDeviceChanged"},
    {RpcClientMsgIDType::wmUsbipPluginStop, "wmUsbipPluginStop"},
    {RpcClientMsgIDType::wmUsbipServerConnectStatus, "wmUsbipServerConnectStatus"},
    {RpcClientMsgIDType::wmOnPexaPluginNotify, "wmOnPexaPluginNotify"},
    {RpcClientMsgIDType::wmWrongProcessMsg, "wmWrongProcessMsg"},
    {RpcClientMsgIDType::wmProcessRunInfoMsg, "wmProcessRunInfoMsg"},
    {RpcClientMsgIDType::wmUpdateTemporaryControl, "wmUpdateTemporaryControl"},
    {RpcClientMsgIDType::wmInitEncryptKey, "wmInitEncryptKey"},
};

}  // namespace

RpcClientMsgIDType toRpcClientMsgIDType(int id) {
  for (const MsgIdName& entry : kMsgIdNames) {
    if (static_cast<int>(entry.type) == id) {
      return entry.type;
    }
  }
  return RpcClientMsgIDType::unknown;
}

QString toString(RpcClientMsgIDType type) {
  const char* name = "unknown";
  for (const MsgIdName& entry : kMsgIdNames) {
    if (entry.type == type) {
      name = entry.name;
      break;
    }
  }
  return QStringLiteral("RpcClientMsgIDType.") + QString::fromLatin1(name);
}

int rpcClientMsgIDTypeCount() { return static_cast<int>(std::size(kMsgIdNames)); }
