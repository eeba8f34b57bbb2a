// The automatic registration from an external provider's code. The registration record is
// added with its own library; until then no registration is ever in progress.

#include "vn_account_mgr.h"

std::optional<LoginError> VNAccountMgr::registrationError() const { return std::nullopt; }

QCoro::Task<bool> VNAccountMgr::autoRegisterBy3rdAuthCode(QVariantMap params, QString terminalName) {
  Q_UNUSED(params)
  Q_UNUSED(terminalName)
  co_return false;
}
