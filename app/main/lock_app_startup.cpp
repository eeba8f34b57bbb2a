#include "lock_app_startup.h"

#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include "common_helper.h"
#include "global.h"
#include "lock_app_services.h"
#include "pexa_router.h"
#include "router_register.h"
#include "safe_setup_view_model.h"
#include "set_lock_password_dialog.h"
#include "unlock_app_widget.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::app {

void installLockAppServices() {
  const QString unlockRoute = QString::fromUtf16(SafeSetupViewModel::kUnlockRoute);
  RouterRegister::setComponent(unlockRoute, [](QWidget* parent, const QVariant&) -> QWidget* {
    return new UnlockAppWidget(parent);
  });
  CommonHelper::Hooks& hooks = CommonHelper::hooks();
  hooks.hasLockPassword = [] { return LockAppWidgetServices::get().lockEnabled(); };
  hooks.showSetLockPasswordDialog = [](QWidget* context) {
    QWidget* where = Global::appContextOrNull() != nullptr ? Global::appContextOrNull() : context;
    return SetLockPasswordDialog::open(where, {}, {});
  };
  hooks.showUnlockPage = [unlockRoute](QWidget* context) {
    QWidget* where = Global::appContextOrNull() != nullptr ? Global::appContextOrNull() : context;
    if (where == nullptr) return;
    // Not awaited: the page pops itself once unlocked.
    QCoro::Task<QVariant> pushing =
        PexaRouter::pushNamed(where, unlockRoute, {}, false, false, PexaRouter::getRootRouterDelegate(where));
  };
}

}  // namespace vn::app
