#include "login_account_mgr.h"

namespace {

ILoginAccountMgr*& installedMgr() {
  static ILoginAccountMgr* manager = nullptr;
  return manager;
}

}  // namespace

QCoro::Task<bool> ILoginAccountMgr::login(LoginRequest) { co_return false; }
QCoro::Task<> ILoginAccountMgr::logout(bool, bool) { co_return; }
QCoro::Task<bool> ILoginAccountMgr::addAccount(std::shared_ptr<VNAccount>, std::optional<QString>,
                                               std::optional<QVariantMap>) {
  co_return false;
}
QCoro::Task<QString> ILoginAccountMgr::loadClientIdIfNotExistPCClient() { co_return QString(); }
QCoro::Task<bool> ILoginAccountMgr::updateNickName(QString) { co_return false; }

ILoginAccountMgr& ILoginAccountMgr::current() {
  static ILoginAccountMgr signedOut;
  return installedMgr() != nullptr ? *installedMgr() : signedOut;
}

void ILoginAccountMgr::install(ILoginAccountMgr* manager) { installedMgr() = manager; }
