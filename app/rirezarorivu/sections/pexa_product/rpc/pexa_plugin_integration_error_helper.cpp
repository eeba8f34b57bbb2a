#include "pexa_plugin_integration_error_helper.h"

#include "app_localizations.h"
#include "l10n.h"

bool PexaPluginIntegrationErrorHelper::isOsNotSupported(qint64 code) {
  return code == 0x8FEA014 || code == -0x8FEA014;
}

std::optional<QString> PexaPluginIntegrationErrorHelper::tipOf(qint64 code, bool isLocal) {
  const AppLocalizations& t = l10n();
  if (isOsNotSupported(code)) {
    return isLocal ? t.pexaIntegrationErrOsNotSupportedLocal() : t.pexaIntegrationErrOsNotSupportedRemote();
  }
  switch (code) {
    case 0x8FE8000: return QString();
    case 0x8FE9002: return t.pexaIntegrationErrAlreadyRunning();
    case 0x8FE9008: return t.pexaIntegrationErrCancelled();
    case 0x8FEA001: return t.pexaIntegrationErrInvalidArgument();
    case 0x8FEA003: return t.pexaIntegrationErrNotRunning();
    case 0x8FEA004: return t.pexaIntegrationErrSpawnFailed();
    case 0x8FEA005: return t.pexaIntegrationErrWebsocketConnectFailed();
    case 0x8FEA006: return t.pexaIntegrationErrRpcTimeout();
    case 0x8FEA007: return t.pexaIntegrationErrCryptoFailed();
    case 0x8FEA009: return t.pexaIntegrationErrNullPointer();
    case 0x8FEA00A: return t.pexaIntegrationErrTokenFetchFailed();
    case 0x8FEA00B: return t.pexaIntegrationErrTokenResponseFailed();
    case 0x8FEA00C: return t.pexaIntegrationErrProcessStopFailed();
    case 0x8FEA00D: return t.pexaIntegrationErrProcessDied();
    case 0x8FEA00E: return t.pexaIntegrationErrNetworkLoginFailed();
    case 0x8FEA00F: return t.pexaIntegrationErrInvalidEnvironment();
    case 0x8FEA010: return t.pexaIntegrationErrRpcError();
    case 0x8FEA011: return t.pexaIntegrationErrQflOff();
    case 0x8FEA012: return t.pexaIntegrationErrFncOff();
    default: return std::nullopt;
  }
}
