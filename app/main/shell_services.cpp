#include "shell_services.h"

#include <QtCore/QCoreApplication>

#include "account_services.h"
#include "account_upload_log.h"
#include "api_manager.h"
#include "app_helper.h"
#include "channel_mgr_utils.h"
#include "index_host_manager.h"
#include "index_page_services.h"
#include "navigator_notifier.h"
#include "plugin_manager_helper.h"
#include "region_environment.h"
#include "vn_store.h"
#include "vn_web_socket_mgr.h"

namespace vn::app {

void installShellServices() {
  NavigatorNotifier::services().isInternational = [] { return ApiManager::isOverseas(); };

  IndexPageServices& index = IndexPageServices::hooks();
  index.autoLoginEnabled = [] { return RegionEnvironment::current()->autoLogin(); };
  index.finalLoginAccName = [] { return VNStore::getFinalLoginAccName(); };
  index.closeApp = [] {
    if (AppHelper::hooks().exitApp) {
      AppHelper::hooks().exitApp();
    } else {
      QCoreApplication::quit();
    }
  };

  // A channel the server takes away ends every remote feature of the session windows.
  ChannelMgrUtils::ports().onDisconnectPluginConnect = [] { return PluginManagerHelper::disconnectPluginConnect(); };
  // The push channel's host messages reach the host manager while the index page is there.
  index.attachHostStatus = [] {
    VNWebSocketMgr::share().setHostStatusChangeListener(std::make_shared<IndexHostStatusListener>());
  };
  index.detachHostStatus = [] { VNWebSocketMgr::share().setHostStatusChangeListener(nullptr); };

  AccountServices::hooks().uploadLogout = [] { return AccountUploadLog::uploadLogout(); };
}

}  // namespace vn::app
