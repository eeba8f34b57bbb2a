#include "cloud_storage_startup.h"

#include <utility>

#include "app_cloud_storage_environment.h"
#include "app_helper.h"
#include "client_features_store_manager.h"
#include "cloud_storage_guide_dialog.h"
#include "cloud_storage_process_manager.h"
#include "provider_scope.h"
#include "single_point_mgr_model.h"
#include "vn_account_mgr.h"
#include "window_management.h"

namespace vn::app {

namespace {

QCoro::Task<bool> singlePointAllows() {
  auto* model = ProviderScope::maybeRead<SinglePointMgrModel>();
  // Without the single-point owner nothing limits this PC's sessions.
  if (model == nullptr) co_return true;
  QCoro::Task<bool> checking = model->singleStatusConnectCheck(vn::toolkit::WindowManagement::instance().window());
  const bool allowed = co_await std::move(checking);
  co_return allowed;
}

}  // namespace

void CloudStorageStartup::install() {
  CloudStorageHooks hooks;
  hooks.clientId = [] { return VNAccountMgr::share().clientId().value_or(QString()); };
  hooks.userAgent = [] { return AppHelper::webViewUserAgent(); };
  hooks.cloudfilesLoginUrl = [] { return ClientFeaturesStoreManager::share().clientFeatures().cloudfilesLoginUrl; };
  hooks.singleStatusConnectCheck = [] { return singlePointAllows(); };
  CloudStorageGuideDialog::installHooks(hooks);
  // The platform stays the manager's own until a process first needs it.
  CloudStorageProcessManager::instance().setEnvironment(makeAppCloudStorageEnvironment(std::move(hooks)), nullptr);
}

}  // namespace vn::app
