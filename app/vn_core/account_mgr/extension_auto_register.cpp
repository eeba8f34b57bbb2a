// The automatic registration from an external provider's code: the manager keeps one
// registration record and runs its two steps.

#include <QtCore/QCborMap>

#include <stdexcept>

#include "vn_account_mgr.h"
#include "vn_logger.h"
#include "vn_register.h"

using namespace Qt::Literals::StringLiterals;

std::optional<LoginError> VNAccountMgr::registrationError() const {
  return _register ? _register->error() : std::nullopt;
}

QCoro::Task<bool> VNAccountMgr::autoRegisterBy3rdAuthCode(QVariantMap params, QString terminalName) {
  if (!_register) {
    _register = std::make_shared<VNRegister>(QVariantMap{{u"clientId"_s, _clientId.value_or(QString())}});
  }
  std::optional<ThirdPartyAuthorizeBindParams> bindParams;
  try {
    bindParams = ThirdPartyAuthorizeBindParams::fromJson(QCborMap::fromVariantMap(params));
  } catch (const std::invalid_argument& error) {
    VnLogger::warning(u"[vn_account_mgr] [autoRegisterBy3rdAuthCode] unusable parameters: "_s +
                      QString::fromUtf8(error.what()));
    co_return false;
  }
  // The record outlives this call even when the manager drops it meanwhile.
  const std::shared_ptr<VNRegister> registration = _register;
  auto run = registration->registerAndSignIn(std::move(*bindParams), std::move(terminalName));
  co_return co_await std::move(run);
}
