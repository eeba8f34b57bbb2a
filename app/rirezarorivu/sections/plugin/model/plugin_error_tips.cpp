#include "plugin_error_tips.h"

#include <array>

#include "app_localizations.h"
#include "plugin_error.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr std::array<qint64, 15> kToastCodes = {-30000,    -20001,    -10000,    134340608, 134340610,
                                                134340613, 134340615, 134340616, 134340617, 134340618,
                                                134340619, 134340620, 134340621, 134340624, 134340625};

QString inBrackets(const QString& text) { return u"("_s + text + u")"_s; }

QString generalErrorTips(const PluginError& error, const AppLocalizations& texts) {
  const QString message = error.errMsg();
  const QString unknown = message.isEmpty() ? QString() : texts.host_connect_plugin_unknown_error() + message;
  const QString bracketed = unknown.isEmpty() ? QString() : inBrackets(unknown);
  switch (error.type()) {
    case PluginErrorType::remoteAddrFail:
      return unknown.isEmpty() ? texts.host_connect_network_fail() : unknown;
    case PluginErrorType::expressLoginFail:
      return texts.host_connect_plugin_connect_fail() + bracketed;
    case PluginErrorType::pluginConnectFail:
    case PluginErrorType::pluginDisConnectFail:
    case PluginErrorType::pluginAuthenticateFail:
      break;
  }
  return texts.host_connect_plugin_error() + bracketed;
}

}  // namespace

bool ExtensionErrorTipsOnPluginError::isToastDisplay(const PluginError& error) {
  const qint64 code = error.errCode();
  for (const qint64 toast : kToastCodes) {
    if (toast == code) return true;
  }
  return false;
}

QString ExtensionErrorTipsOnPluginError::errorTips(const PluginError& error, const AppLocalizations& texts,
                                                   bool isCreditConnect) {
  const QString loginFailed = texts.host_connect_plugin_connect_fail();
  switch (error.errCode()) {
    case -30000: return loginFailed;
    case -20001:
      return isCreditConnect ? texts.creditApplyingTimeout() : texts.host_connect_plugin_connect_fail_or_timeout();
    case -10000: return texts.host_connect_network_fail();
    case 134340608: return texts.host_connect_plugin_busyNow();
    case 134340609: return texts.host_connect_plugin_verifyFail();
    case 134340611: return texts.host_connect_plugin_refuse();
    case 134340612: return texts.host_connect_plugin_timeout();
    case 134340613: return texts.host_connect_plugin_permissionDenied();
    case 134340614: return texts.host_connect_plugin_loginP2pSvrFail();
    case 134340615:
    case 134340616: return loginFailed + inBrackets(texts.fastcocd_limit_ip());
    case 134340618: return texts.host_connect_plugin_wrongLoginType();
    case 134340621: return texts.host_connect_plugin_disableWinType();
    case 134340622: return QString();
    case 134340625: return texts.host_connect_plugin_channelsFull();
    case 150724617: return texts.connectTimestampError();
    case 134340610:
    case 134340617:
    case 134340619:
    case 134340620:
    case 134340624: return loginFailed + inBrackets(error.errMsg());
    default: break;
  }
  return generalErrorTips(error, texts);
}
