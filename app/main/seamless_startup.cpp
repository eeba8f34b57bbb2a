#include "seamless_startup.h"

#include <QtCore/QString>

#include "account_services.h"
#include "app_helper.h"
#include "quick_app_services.h"
#include "quick_start_seamless.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::app {

void installSeamlessServices() {
  QuickAppServices& apps = QuickAppServices::hooks();
  apps.seamlessInit = [] { QuickStartSeamless::_instance().init(); };
  apps.checkStartSeamlessCount = [](QWidget*, const QString& remoteId) {
    return QuickStartSeamless::_instance().checkStartSeamlessCount(remoteId);
  };
  apps.addQuickStartSeamless = [](const QString& icon, const QString& remoteId, const QString& appKey,
                                  const QString& name) {
    QuickStartSeamless& seamless = QuickStartSeamless::_instance();
    seamless.init();
    AppHelper::startDetached(seamless.addQuickStartSeamless(icon, remoteId, appKey, name),
                             u"[quick_start_seamless] [addQuickStartSeamless] "_s);
  };

  AccountServices& account = AccountServices::hooks();
  account.restoreSeamlessShortcuts = [] {
    AppHelper::startDetached(QuickStartSeamless::_instance().loginStartRemoteSeamless(),
                             u"[quick_start_seamless] [loginStartRemoteSeamless] "_s);
  };
  account.clearQuickDesktop = [](const QString& accountName) {
    AppHelper::startDetached(QuickStartSeamless::_instance().clearQuickDesktop(accountName),
                             u"[quick_start_seamless] [clearQuickDesktop] "_s);
  };
}

}  // namespace vn::app
