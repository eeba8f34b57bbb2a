// The relay-channel switch of a running session and the hand-over of a chosen server line.
#include <QtCore/QString>
#include <QtCore/QVariant>

#include "app_localizations.h"
#include "l10n.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"
#include "sub_store_provider.h"
#include "vn_host.h"
#include "vn_logger.h"
#include "vn_plugin_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The remote's lock answer usually starts the switch; without one it starts after this long.
constexpr qint64 kForwardStartMs = 5000;
constexpr qint64 kReapplyAfterSwitchMs = 3000;
const QString kWaitingSwitchChannel = u"showQuit"_s;

}  // namespace

bool RemoteDesktopVM::isWaitingSwitchChannel() const { return extraStates.value(kWaitingSwitchChannel).toBool(); }

void RemoteDesktopVM::setIsWaitingSwitchChannel(bool waiting) { extraStates.insert(kWaitingSwitchChannel, waiting); }

void RemoteDesktopVM::_handleSwitchChannel(bool enable, QPointer<QWidget> toastContext) {
  RdPropertyData& p = propertyData;
  if (const auto connector = _interface()) {
    connector->_controlDesktopPresetSize(clarityWidth(p.currentClarity), clarityHeight(p.currentClarity));
  }
  if (p.lastRemoteVirtualScreenCount > 0 && p.splitScreenEnable && !isSplitScreenWindow) {
    QCoro::Task<QVariant> closing = _menuOperation(u"switchSplitScreen"_s, {false});
  }
  setIsWaitingSwitchChannel(true);
  showToast(enable ? l10n().remindBgpSpeedUpReconnecting() : l10n().remindBgpSpeedUpClosing(), toastContext);
  forwardChannelTarget = enable;
  p.forwardChannel = enable;
  forwardChannelPending = true;
  std::weak_ptr<RemoteDesktopVM> weak = weak_from_this();
  forwardChannelCallback = [weak, enable](bool success) {
    const auto self = weak.lock();
    if (!self || self->isDisposed) return;
    if (success) {
      self->_configureChannelAfterSuccess(enable);
      return;
    }
    self->_handleSwitchResult(false);
    self->setIsWaitingSwitchChannel(false);
    self->propertyData.forwardChannel = !enable;
    RemoteDesktopVMServices::instance().buildRdMenuList(*self);
    self->forwardChannelCallback = nullptr;
    self->forwardChannelPending = false;
  };
  sendLockScreen();
  // Each tap has its own start; a later one finds nothing pending once the switch started.
  _switchDelay(kForwardStartMs, [](RemoteDesktopVM& vm) { vm.forwardChannelIfNeed(); });
}

void RemoteDesktopVM::forwardChannelIfNeed() {
  if (!forwardChannelPending) return;
  VnLogger::info(u"[remote_desktop_vm_menu] [forwardChannelIfNeed] switching channel"_s);
  forwardChannelPending = false;
  const QString localFastcode = SubStoreProvider::getLocalFastCode();
  const std::shared_ptr<VNHost> owner = host();
  const bool isFastCode = owner && owner->fcStateInfo.has_value();
  forwardChannel(isFastCode, forwardChannelTarget, forwardChannelCallback, localFastcode);
}

void RemoteDesktopVM::forwardChannel(bool isFastCode, bool enable, std::function<void(bool)> callback,
                                     const QString& localFastcode) {
  const std::shared_ptr<VNHost> owner = host();
  // Set before the hand-over: a manager that fails at once has already put the switch back.
  propertyData.forwardChannel = enable;
  VNPluginMgr::share().forward(isFastCode, enable, std::move(callback), localFastcode, owner ? owner->remoteId() : remoteId);
}

void RemoteDesktopVM::_configureChannelAfterSuccess(bool enable) {
  RdPropertyData& p = propertyData;
  if (const auto connector = _interface()) connector->_setDesktopMode(desktopModeNumber(p.currentDesktopMode), channelId);
  if (p.isEnableHardDecode) QCoro::Task<bool> writing = RemoteDesktopVMServices::instance().setConfigToService(u"1"_s);
  if (const auto connector = _interface()) connector->setFps(fpsNumber(p.currentFps), channelId, p.isFpsLocked);
  if (isMobileControl()) disconnectPlaySound();
  _switchDelay(kReapplyAfterSwitchMs, [enable](RemoteDesktopVM& vm) {
    QCoro::Task<> applying = vm._applyPluginConfigOnReconnect();
    vm._tellSplitScreens(u"syncSplitScreenEvent"_s,
                         {u"splitScreenEventReconnect"_s, QVariantMap{{u"boolValue"_s, enable}}});
  });
}

void RemoteDesktopVM::_handleSwitchResult(bool success) {
  showToast(success ? l10n().remindBgpSpeedUpSucceed() : l10n().remindBgpSpeedUpFailed());
}

void RemoteDesktopVM::switchServerLine(const QVariant& value) {
  int target = 0;
  const int type = value.typeId();
  if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt || type == QMetaType::ULongLong) {
    target = value.toInt();
  } else if (type == QMetaType::Double) {
    target = static_cast<int>(value.toDouble());
  } else if (type == QMetaType::QString) {
    bool ok = false;
    const int parsed = value.toString().trimmed().toInt(&ok);
    target = ok ? parsed : 0;
  }
  VnLogger::info(u"[remote_desktop_vm_menu_tap_handler] switchServerLine tap, targetLine: "_s + QString::number(target));
  if (onSwitchServerLine) onSwitchServerLine(target);
}
