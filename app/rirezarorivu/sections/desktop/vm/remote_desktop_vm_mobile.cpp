// The device keys, remote input method, image quality and rotation of a phone or tablet host.
#include <QtWidgets/QWidget>

#include "app_localizations.h"
#include "l10n.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "plugin_store_manager.h"
#include "rd_menu_operations.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The function key a device key travels as (the mobile side turns it into its button); 0 for a
// key that goes as a core shortcut instead.
struct MobileKeyAction {
  qint64 virtualKey = 0;
  qint64 shortcut = -1;
  bool needsControlType = false;
};

MobileKeyAction mobileKeyAction(MobileKeyBoard key) {
  switch (static_cast<int>(key)) {
    case 0: return {114, -1, false};
    case 1: return {112, -1, false};
    case 2: return {113, -1, false};
    case 3: return {117, -1, true};
    case 4: return {118, -1, true};
    case 5: return {116, -1, false};
    case 6: return {0, 4, true};
    case 7: return {0, 5, true};
    case 8: return {115, -1, false};
    case 9: return {119, -1, false};
    default: return {120, -1, false};
  }
}

}  // namespace

void RemoteDesktopVM::_sendKeyboardVKey(qint64 keyCode) {
  sendKeyboardEventWithVKey(false, keyCode);
  sendKeyboardEventWithVKey(true, keyCode);
}

void RemoteDesktopVM::sendMobileKey(MobileKeyBoard key) {
  if (!isRemoteMobile()) return;
  const MobileKeyAction action = mobileKeyAction(key);
  std::weak_ptr<RemoteDesktopVM> weak = weak_from_this();
  const auto send = [weak, action] {
    const auto self = weak.lock();
    if (!self) return;
    if (action.virtualKey > 0) {
      self->_sendKeyboardVKey(action.virtualKey);
    } else if (const auto connector = self->_interface()) {
      connector->_controlDesktopSendShortcut(action.shortcut);
    }
  };
  if (action.needsControlType) {
    isControlTypeSupport(send);
  } else {
    send();
  }
}

void RemoteDesktopVM::switchEnableClientIME(bool on) {
  if (isClientIMEEnabled) {
    if (const auto connector = _interface()) connector->_controlDesktopEnableClientIME(on);
    extraStates.insert(u"isClientIMESwitchOn"_s, on);
    if (on) {
      updateHookKeyboard(false);
    } else if (!isHarmonyOS()) {
      updateHookKeyboard(true);
    }
  } else {
    RemoteDesktopVMServices::instance().showToast(context, l10n().rdMenuDesktopMobileClientIMEErrTips());
  }
  buildRdMenuList();
}

void RemoteDesktopVM::switchMobileImageQuality(MobileImageQuality quality) {
  const auto connector = _interface();
  const bool switched = connector && connector->_controlDesktopSetImageQuality(static_cast<qint64>(quality));
  RemoteDesktopVMServices::instance().showToast(context, switched ? l10n().remindBgpSpeedUpSucceed()
                                                                  : l10n().remindBgpSpeedUpFailed());
  propertyData.mobileImageQuality = quality;
  buildRdMenuList();
}

void RemoteDesktopVM::switchMobileRotateScreen() {
  if (const auto connector = _interface()) connector->_controlDesktopRotateClientscreen();
}

QCoro::Task<> RemoteDesktopVM::yelvoNotSupportDialog() {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  const AppLocalizations& texts = l10n();
  RdMenuConfirmation confirmation;
  confirmation.name = u"yelvoNotSupportDialog"_s;
  confirmation.title = texts.rdMenuYelvoNotSupportTitle();
  confirmation.content = texts.rdMenuYelvoNotSupportContent();
  confirmation.cancelText = texts.cancel();
  confirmation.sureText = texts.switchVersionBtnMsg();
  // Over the application's root, whichever view of the session is showing.
  QWidget* root = context ? context->window() : nullptr;
  QCoro::Task<bool> asking = RdMenuOperations::instance().confirm(root, confirmation);
  const bool confirmed = co_await std::move(asking);
  if (!confirmed) co_return;
  QCoro::Task<bool> switching = PluginStoreManager::switchVersion();
  co_await std::move(switching);
}

