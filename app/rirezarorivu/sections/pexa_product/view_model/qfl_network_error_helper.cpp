#include "qfl_network_error_helper.h"

#include "app_localizations.h"
#include "l10n.h"
#include "pexa_plugin_integration_error_helper.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

QString QflNetworkErrorHelper::tipOf(const QflRpcResult& reply, bool isSelfClient) {
  if (reply.hasBusinessErrorCode()) return _tipOfBusinessErrorCode(reply.businessErrorCode());
  if (PexaPluginIntegrationErrorHelper::isOsNotSupported(reply.errorCode)) {
    QString tip = PexaPluginIntegrationErrorHelper::tipOf(reply.errorCode, isSelfClient).value_or(QString());
    if (tip.isEmpty()) tip = l10n().qflNetworkEnableFailed();
    VnLogger::info(u"[qfl_network_error_helper] [tipOf] OS_NOT_SUPPORTED → "_s + tip + u", isSelfClient: "_s +
                   (isSelfClient ? u"true"_s : u"false"_s) + u", error: "_s + QString::number(reply.errorCode));
    return tip;
  }
  VnLogger::info(u"[qfl_network_error_helper] [tipOf] outer error → enable failed, error: "_s +
                 QString::number(reply.errorCode) + u", msg: "_s + reply.message + u", error_code: "_s +
                 QString::number(reply.businessErrorCode()));
  return l10n().qflNetworkEnableFailed();
}

QString QflNetworkErrorHelper::_tipOfBusinessErrorCode(qint64 code) {
  if (code == kNoTipCode) return {};
  VnLogger::info(u"[qfl_network_error_helper] [_tipOfBusinessErrorCode] enable failed with error_code: "_s +
                 QString::number(code));
  return l10n().qflNetworkEnableFailed();
}

bool QflNetworkErrorHelper::isNetworkInfoUnreliable(const QflRpcResult& reply) {
  return reply.hasBusinessErrorCode() && reply.businessErrorCode() == kInfoUnreliableCode;
}
