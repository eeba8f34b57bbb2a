#include "switch_version_services.h"

#include <memory>

#include "cloud_storage_process.h"
#include "cloud_storage_process_manager.h"
#include "config_rpc/general_config_rpc.h"
#include "helper_programs.h"
#include "pexa_path_define.h"
#include "service_config_file.h"
#include "shell_helper.h"
#include "tray_manager_service.h"
#include "user_agent_utils.h"
#include "vn_account.h"
#include "vn_account_mgr.h"
#include "vn_core_link_base_interface.h"
#include "vn_rpcclient_mgr.h"
#include "vn_store.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QCoro::Task<> cloudDiskOff() {
  const std::shared_ptr<CloudStorageProcess> process =
      CloudStorageProcessManager::instance().getProcess(CloudStorageProcessManager::instance().accountKey());
  if (!process) co_return;
  auto closing = process->setCloudDiskStatus(false);
  co_await std::move(closing);
}

QCoro::Task<std::optional<QString>> finalLoginName() {
  auto reading = VNStore::getFinalLoginAccName();
  std::optional<QString> name = co_await std::move(reading);
  co_return name;
}

QString signedInName() {
  const std::shared_ptr<VNAccount> account = VNAccountMgr::share().currentAccount();
  return account ? account->name() : QString();
}

QCoro::Task<> trayExitKeepingService() {
  auto disposing = TrayWindowManager::instance().dispose();
  co_await std::move(disposing);
  auto leaving = TrayWindowManager::instance().exitApp(true);
  co_await std::move(leaving);
}

SwitchVersionServices defaults() {
  SwitchVersionServices services;
  services.classicClientPath = [] { return vn::platform::classicClientProgramPath(); };
  services.appVersion = [] { return UserAgentUtils::getAppVersion(); };
  services.downloadBinaryFile = [](QString name, QString version, QString type, bool flag) {
    VNRpcclientMgr::share().downloadBinaryFile(name, version, type, flag);
  };
  services.serviceSwitchVersion = [] { VNRpcclientMgr::share().switchVersion(); };
  services.switchCloudDiskOff = cloudDiskOff;
  services.finalLoginAccountName = finalLoginName;
  services.loginType = [] {
    const std::shared_ptr<VNAccount> account = VNAccountMgr::share().currentAccount();
    return account ? account->loginType() : QString();
  };
  services.tokenMap = [] { return VNAccountMgr::share().getTokenMap(); };
  services.autoLogin = [] { return GeneralConfigRpc::getAutoLogin(); };
  services.accountName = []() -> QCoro::Task<QString> { co_return signedInName(); };
  services.hostsDir = [](const QString& name) { return PPathDefine::getAllHostsDir(name); };
  services.encrypt = [](const QString& text, bool controlled) {
    return ExtensionEncryptOnString::encrypt(text, controlled);
  };
  services.decrypt = [](const QString& text, bool controlled) {
    return ExtensionEncryptOnString::decrypt(text, controlled);
  };
  services.writeConfig = [](const QString& section, const QString& key, const QString& value) {
    return setConfigToService(key, section, value);
  };
  services.startUiShell = [] { return ShellHelper::startPexaUIShell(); };
  services.exitApp = trayExitKeepingService;
  return services;
}

std::unique_ptr<SwitchVersionServices>& servicesSlot() {
  static std::unique_ptr<SwitchVersionServices> held;
  return held;
}

}  // namespace

SwitchVersionServices& SwitchVersionServices::hooks() {
  if (!servicesSlot()) servicesSlot() = std::make_unique<SwitchVersionServices>(defaults());
  return *servicesSlot();
}

void SwitchVersionServices::reset() { servicesSlot().reset(); }
