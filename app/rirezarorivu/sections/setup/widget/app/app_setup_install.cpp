#include <functional>

#include "app_account_mgr_widget.h"
#include "app_account_pages.h"
#include "app_permission_mgr_widget.h"
#include "app_setup_message_widget.h"
#include "app_setup_pages.h"
#include "provider_scope.h"
#include "vnrc_config_model.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A page over the settings model; none while the model does not exist.
template <class Page>
AppPageBuilder modelPage() {
  return [](QWidget* parent) -> QWidget* {
    auto* model = ProviderScope::maybeRead<VNRcConfigModel>();
    return model != nullptr ? new Page(*model, parent) : nullptr;
  };
}

template <class Page>
AppPageBuilder plainPage() {
  return [](QWidget* parent) -> QWidget* { return new Page(parent); };
}

}  // namespace

void installAppSetupPages(const std::function<void(const QString& route, AppPageBuilder builder)>& setComponent) {
  setComponent(u"/appSetup"_s, plainPage<AppSetupWidget>());
  setComponent(u"/appSetupGeneral"_s, modelPage<AppSetupGeneralWidget>());
  setComponent(u"/appSetupRemote"_s, modelPage<AppSetupRemoteWidget>());
  setComponent(u"/appSetupSafe"_s, modelPage<AppSetupSafeWidget>());
  setComponent(u"/appSetupPrivacy"_s, plainPage<AppPrivacyWidget>());
  setComponent(u"/appThemeChange"_s, plainPage<AppThemeChangeWidget>());
  setComponent(u"/appDisplayLanguage"_s, plainPage<AppDisplayLanguageWidget>());
  setComponent(u"/appPermissionMgr"_s, plainPage<AppPermissionMgrWidget>());
  setComponent(u"/appSetupMessage"_s, modelPage<AppSetupMessageWidget>());
  setComponent(u"/appSetupAccountMgr"_s, plainPage<AppSetupAccountMgrWidget>());
  setComponent(u"/appModifyNick"_s, plainPage<AppModifyNickWidget>());
  setComponent(u"/appSwitchAccount"_s, plainPage<AppSwitchAccountWidget>());
}
