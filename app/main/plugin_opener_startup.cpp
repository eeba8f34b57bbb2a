#include "plugin_opener_startup.h"

#include <memory>

#include "app_window_manager.h"
#include "local_mgr.h"
#include "login_account_mgr.h"
#include "plugin_opener_services.h"
#include "remote_window_services.h"
#include "vn_account.h"
#include "vn_account_mgr.h"
#include "vn_window_info.h"

namespace vn::app {

namespace {

std::optional<QString> unlessEmpty(const QString& text) {
  return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// A sub-window has no account manager: the account is the one the main window handed over at
// the window's start, and its own partner ID comes with the open request instead.
class EnginePluginOpenerServices final : public PluginOpenerServices {
 public:
  std::optional<QString> localCheckCode(const QString& fastcode) override {
    return LocalMgr::share().getCheckCode(fastcode);
  }

  std::optional<QString> signedInAccountName() override {
    if (AppWindowManager::share().isSubWindow()) return unlessEmpty(VNWindowInfo::share().name);
    ILoginAccountMgr& mgr = ILoginAccountMgr::current();
    const std::shared_ptr<VNAccount> account = mgr.currentAccount();
    if (!account || !mgr.isLoginSuccess()) return std::nullopt;
    return unlessEmpty(account->name());
  }

  std::optional<QString> signedInLocalFastcode() override {
    if (AppWindowManager::share().isSubWindow()) return std::nullopt;
    const std::optional<VnrcLoginInfo>& info = VNAccountMgr::share().rpcLoginInfo();
    return info ? unlessEmpty(info->fastcode) : std::nullopt;
  }

  // The window services belong to the feature manager once this engine has made one; before
  // that there is nothing to end.
  void uninitPluginManager() override { RemoteWindowServices::instance().uninit(); }
};

}  // namespace

void installPluginOpenerServices() { PluginOpenerServices::install(std::make_shared<EnginePluginOpenerServices>()); }

}  // namespace vn::app
