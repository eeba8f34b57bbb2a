#include "plugin_type.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

struct PluginTypeRow {
  const char16_t* name;
  int nativeKind;
};

constexpr std::array<PluginTypeRow, kPluginTypeCount> kPluginTypeRows = {{
    {u"desktop", 1},     {u"desktopWatch", 1},    {u"camera", 7},       {u"file", 3},
    {u"cmd", 5},         {u"ssh", 4},             {u"rdp", 8},          {u"foldShare", 10},
    {u"audio", 11},      {u"cameraAudio", 11},    {u"chatAudio", 12},   {u"restart", 1},
    {u"shutdown", 1},    {u"extendScreen", 13},   {u"auxchannel", 16},  {u"audioV1", 14},
    {u"portforward", 15}, {u"usbip", 6},          {u"fastcodeProject", 1}, {u"unknown", 1},
}};

constexpr std::array<const char16_t*, 17> kPluginStateNames = {
    u"init",          u"disconnect",           u"hostLoging",     u"connecting",
    u"waitFirstFrame", u"waitCameraInfo",      u"notFoundCamera", u"success",
    u"reConnectLoginFailed", u"reConnecting",  u"reConnect",      u"waitCredit",
    u"undefined",     u"waitingInputVerifyCode", u"waitingInputVisitPassword",
    u"captureAuthDenied", u"captureStopped"};

}  // namespace

QString pluginTypeName(PluginType type) {
  return QString::fromUtf16(kPluginTypeRows.at(static_cast<size_t>(type)).name);
}

QString toString(PluginType type) { return u"PluginType."_s + pluginTypeName(type); }

int nativePluginKind(PluginType type) { return kPluginTypeRows.at(static_cast<size_t>(type)).nativeKind; }

QString toString(PluginState state) {
  return u"PluginState."_s + QString::fromUtf16(kPluginStateNames.at(static_cast<size_t>(state)));
}

QString toString(ConnectControlType type) {
  switch (type) {
    case ConnectControlType::connectFastcodeDesktop:
      return u"ConnectControlType.connectFastcodeDesktop"_s;
    case ConnectControlType::connectFastcodeFile:
      return u"ConnectControlType.connectFastcodeFile"_s;
    case ConnectControlType::connectFastcodeCmdSsh:
      return u"ConnectControlType.connectFastcodeCmdSsh"_s;
    case ConnectControlType::connectFastcodeUsbip:
      return u"ConnectControlType.connectFastcodeUsbip"_s;
    case ConnectControlType::connectNull:
      return u"ConnectControlType.connectNull"_s;
  }
  return u"ConnectControlType.connectNull"_s;
}
