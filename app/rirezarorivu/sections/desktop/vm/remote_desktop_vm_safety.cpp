// The privacy screen: blanking the controlled computer's own display while it is controlled.
#include <QtCore/QString>
#include <QtCore/QVariant>

#include "app_localizations.h"
#include "l10n.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// For the log line only: a value other than onlyBlack is written as working.
QString privacyModeText(PrivacyModeEnum mode) {
  return mode == PrivacyModeEnum::onlyBlack ? u"PrivacyModeEnum.onlyBlack"_s : u"PrivacyModeEnum.working"_s;
}

}  // namespace

// Switches the host's privacy screen and stores the new state once the connector accepted it. A
// remote mouse session returns before anything is changed or saved; isShowToast silences the other
// toasts.
void RemoteDesktopVM::switchPrivacyScreen(bool enable, bool isShowToast, bool noExtendDisplay) {
  RdPropertyData& p = propertyData;
  const AppLocalizations& texts = l10n();
  const PrivacyModeEnum mode = p.privacyModeEnum;
  _debugLog(u"switchPrivacyScreen privacyMode="_s + privacyModeText(mode) + u" , enable="_s +
            (enable ? u"true"_s : u"false"_s));
  if (isRemoteMouse()) {
    // The conflict is always told: the user would otherwise see nothing happen.
    showToast(texts.remoteMousePrivacyScreenConflict());
    return;
  }
  const auto connector = _interface();
  // Without a connector the status is empty, so both flags below become false and the
  // follow-display step is skipped.
  const std::optional<QVariantMap> status = connector ? connector->controlDesktopGetFollowDisplayStatus() : std::nullopt;
  const bool support = status && status->value(u"support"_s).toBool();
  const bool canChange = status && status->value(u"can_change"_s).toBool();
  if (support && canChange && !noExtendDisplay && mode == PrivacyModeEnum::onlyBlack) {
    setFollowDisplayAfterReconnect(enable);
  }
  if (!isSupportBlackScreen) {
    if (isShowToast) showToast(texts.privacyScreenSupportTips());
  } else {
    // Only the newer call carries the mode; the older one just switches on or off.
    const bool done = connector && (p.isNewBlackScreenSupport
                                        ? connector->setPrivacyScreen(enable, false, mode == PrivacyModeEnum::working)
                                        : connector->setPrivacyScreen(enable));
    if (!done) {
      if (isShowToast) showToast(texts.privacyScreenFailed());
    } else {
      p.enablePrivacyScreen = enable;
      if (enable) {
        if (isShowToast) showToast(texts.privacyScreenSuccess());
      } else {
        if (isShowToast) showToast(texts.privacyScreenClose());
        if (p.currentDisplayWithControl) {
          // Goes back to the size kept from before following began, or stays with the current
          // setting if none was kept. The coroutine runs on after its task object is dropped.
          QCoro::Task<> restoring = switchResolution(p.originDisplaySetting.value_or(p.currentDisplaySetting), false);
          if (isShowToast) showToast(texts.rdMenuResolutionWithControlTipOwnClosePrivate());
        }
      }
    }
  }
  QCoro::Task<> saving = _savePropertyData();
}

void RemoteDesktopVM::switchPrivacyMode(PrivacyModeEnum mode) {
  RdPropertyData& p = propertyData;
  // The rebuild puts the menu's mark back on the mode still in force.
  if (mode == p.privacyModeEnum || (p.currentDisplayWithControl && p.enablePrivacyScreen)) {
    RemoteDesktopVMServices::instance().buildRdMenuList(*this);
    return;
  }
  p.privacyModeEnum = mode;
  // Sends the switch again so that the host takes the new mode, without toasts.
  if (p.enablePrivacyScreen) switchPrivacyScreen(true, false);
  QCoro::Task<> saving = _savePropertyData();
}

void RemoteDesktopVM::switchPrivacyScreenAutoEnable(bool value) {
  RdPropertyData& p = propertyData;
  p.enablePrivacyScreenAuto = value;
  // Toasts appear only if the screen was off before.
  if (value) switchPrivacyScreen(true, !p.enablePrivacyScreen);
  RemoteDesktopVMServices::instance().buildRdMenuList(*this);
  QCoro::Task<> saving = _savePropertyData(true);
}
