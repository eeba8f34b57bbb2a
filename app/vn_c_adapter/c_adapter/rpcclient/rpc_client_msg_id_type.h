#pragma once

#include <QtCore/QString>

// The local service's message ids. A value's number is its id; every other id is `unknown`.
enum class RpcClientMsgIDType {
  wmUser = 1024,
  wmStart = 1025,
  wmClientStatusChanged = 1027,
  wmFastcodeControlRequest = 1039,
  wmFastcodeControlRequestDisconnect = 1042,
  wmWakeupStatusChanged = 1043,
  wmRetryCountDown = 1045,
  wmPluginStart = 1051,
  wmPluginStop = 1052,
  wmRemoteLogin = 1053,
  wmReceiveChatMessage = 1066,
  wmFlushAccessPwd = 1081,
  wmStartMirroring = 1085,
  wmCLoseNotify = 1094,
  wmDownloadResult = 1099,
  wmTwoWayAudio = 1101,
  wmReqKeymouseAuth = 1113,
  wmUpdateAuthorbtnStatus = 1116,
  wmRemotefileStatus = 1117,
  wmRemotefileExplorerPath = 1119,
  wmRunPluginOnMainprocess = 1129,
  wmUpdateStartPluginStatus = 1132,
  wmFastcodeControlReqQueryRisk = 1175,
  wmFastcodeControlReqQueryRisk2 = 1176,
  wmOpenClientCloudDisk = 1202,
  wmInstallWinfspDriverComplete = 1210,
  wmVersionClosureNotice = 1214,
  wmVersionClosure = 1215,
  wmNotClosureNotifyPopWnd = 1222,
  wmRspChangeControl = 1231,
  wmSTARTSEAMLESSPROCESS = 1250,
  wmRemotefileDeleteFile = 1251,
  wmRemotefileRenameFile = 1252,
  wmShellCanStart = 1253,
  wmExitShell = 1254,
  wmDownloadBegin = 1255,
  wmCreditOpen = 1257,
  wmUsbipDeviceChanged = 1259,
  wmUsbipPluginStop = 1260,
  wmUsbipServerConnectStatus = 1261,
  wmOnPexaPluginNotify = 1263,
  wmWrongProcessMsg = 1499,
  wmProcessRunInfoMsg = 1523,
  wmUpdateTemporaryControl = 1561,
  wmInitEncryptKey = 1562,
  unknown = -1,
};

// The value of `id`, `unknown` for an id the service does not name.
RpcClientMsgIDType toRpcClientMsgIDType(int id);
// "RpcClientMsgIDType." followed by the value's name.
QString toString(RpcClientMsgIDType type);
// The number of named ids (unknown not counted).
int rpcClientMsgIDTypeCount();
