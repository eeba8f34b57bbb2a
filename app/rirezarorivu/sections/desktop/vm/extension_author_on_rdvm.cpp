// The controlled side's answers on the rights of this session (keyboard and mouse, clipboard,
// files), control switched on or off, its permission query, control mode, control type and the
// priority of its own user.
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kGranted = 1;
constexpr int kRejected = 4;
constexpr int kNotAccepted = 6;

bool isKnownResult(int reqType) { return reqType == kGranted || reqType == kRejected || reqType == kNotAccepted; }

// The notices of the security menu, by permission window type and kind of notice.
void authorMenuNotice(RemoteDesktopVM& vm, const QString& operation, const QString& windowType) {
  [](std::shared_ptr<RemoteDesktopVM> self, QString name, QString type) -> QCoro::Task<> {
    QCoro::Task<QVariant> running = self->_menuOperation(std::move(name), QVariantList{type});
    co_await std::move(running);
  }(vm.shared_from_this(), operation, windowType);
}

void authorMenuAction(RemoteDesktopVM& vm, const QString& operation) {
  [](std::shared_ptr<RemoteDesktopVM> self, QString name) -> QCoro::Task<> {
    QCoro::Task<QVariant> running = self->_menuOperation(std::move(name));
    co_await std::move(running);
  }(vm.shared_from_this(), operation);
}

}  // namespace

void RemoteDesktopVM::onReceivedAuthorRes(int authorType, int reqType) {
  _debugLog(u"onReceivedAuthorRes nauthor_type: "_s + QString::number(authorType) + u", nreq_type: "_s +
            QString::number(reqType));
  if (!isKnownResult(reqType)) return;
  switch (authorType) {
    case 1:
      _onKeyMouseAuthorRes(reqType);
      break;
    case 2:
      _onClipboardAuthorRes(reqType);
      break;
    case 3:
      _onFileAuthorRes(reqType);
      break;
    default:
      break;
  }
}

void RemoteDesktopVM::_onKeyMouseAuthorRes(int reqType) {
  const QString kind = u"keyboardMouse"_s;
  if (reqType == kGranted) {
    propertyData.keyMousePermission = true;
    enableControl = true;
    _isMkPermissionWaitingShow = false;
    authorMenuNotice(*this, u"_closePeerPermissionRequest"_s, kind);
  } else if (reqType == kRejected) {
    if (_isMkPermissionWaitingShow) authorMenuNotice(*this, u"showPeerRejectPermissionRequest"_s, kind);
    propertyData.keyMousePermission = false;
    enableControl = false;
  } else {
    propertyData.keyMousePermission = false;
    enableControl = false;
    if (_isMkPermissionWaitingShow) authorMenuNotice(*this, u"showPeerNotAcceptPermissionRequest"_s, kind);
  }
  authorMenuAction(*this, u"syncAllSplitScreenMousePermission"_s);
  updatePluginEnableControl(pluginType == PluginType::desktop && enableControl);
  RemoteDesktopVMServices::instance().buildRdMenuList(*this);
}

void RemoteDesktopVM::_onClipboardAuthorRes(int reqType) {
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  const QString kind = u"clipboard"_s;
  if (reqType == kGranted) {
    propertyData.clipPermission = true;
    _isClipboardPermissionWaitingShow = false;
    authorMenuNotice(*this, u"_closePeerPermissionRequest"_s, kind);
    services.applySwitch(*this, u"switchSendClipboardContent"_s, true);
    services.applySwitch(*this, u"switchAcceptClipboardContent"_s, true);
  } else if (reqType == kRejected) {
    if (_isClipboardPermissionWaitingShow) authorMenuNotice(*this, u"showPeerRejectPermissionRequest"_s, kind);
    propertyData.clipPermission = false;
    // Files also travel through the clipboard: with file transfer granted both switches stay.
    if (!propertyData.dragDropPermission) {
      services.applySwitch(*this, u"switchSendClipboardContent"_s, false);
      services.applySwitch(*this, u"switchAcceptClipboardContent"_s, false);
    }
  } else if (_isClipboardPermissionWaitingShow) {
    authorMenuNotice(*this, u"showPeerNotAcceptPermissionRequest"_s, kind);
  }
  services.buildRdMenuList(*this);
}

void RemoteDesktopVM::_onFileAuthorRes(int reqType) {
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  const QString kind = u"file"_s;
  const bool canFiles = _canClipboardFileTransfer();
  if (reqType == kGranted) {
    propertyData.dragDropPermission = true;
    _isFilePermissionWaitingShow = false;
    authorMenuNotice(*this, u"_closePeerPermissionRequest"_s, kind);
    if (canFiles) {
      services.applySwitch(*this, u"switchSendClipboardContent"_s, true);
      services.applySwitch(*this, u"switchAcceptClipboardContent"_s, true);
      services.applySwitch(*this, u"syncSendClipboardContent"_s, {});
      services.applySwitch(*this, u"syncAcceptClipboardContent"_s, {});
      services.applySwitch(*this, u"enableDrag"_s, true);
    }
  } else if (reqType == kRejected) {
    if (_isFilePermissionWaitingShow) authorMenuNotice(*this, u"showPeerRejectPermissionRequest"_s, kind);
    propertyData.dragDropPermission = false;
    if (canFiles) {
      if (!propertyData.clipPermission) {
        services.applySwitch(*this, u"switchSendClipboardContent"_s, false);
        services.applySwitch(*this, u"switchAcceptClipboardContent"_s, false);
      }
      services.applySwitch(*this, u"syncSendClipboardContent"_s, {});
      services.applySwitch(*this, u"syncAcceptClipboardContent"_s, {});
      services.applySwitch(*this, u"disableDrag"_s, true);
    }
  } else if (_isFilePermissionWaitingShow) {
    authorMenuNotice(*this, u"showPeerNotAcceptPermissionRequest"_s, kind);
  }
  services.buildRdMenuList(*this);
}

void RemoteDesktopVM::onEnableControl(int value) {
  _debugLog(u"onEnableControl"_s);
  enableControl = value == 1;
  authorMenuAction(*this, u"syncAllSplitScreenMousePermission"_s);
  updatePluginEnableControl(pluginType == PluginType::desktop && enableControl);
  if (isKvm() && isFastCodeControl() && enableControl) {
    [](std::shared_ptr<RemoteDesktopVM> self) -> QCoro::Task<> {
      QCoro::Task<QVariant> running = self->_menuOperation(u"switchOperateRemoteMouse"_s, QVariantList{true});
      co_await std::move(running);
    }(shared_from_this());
  }
  if (isHarmonyOS() || extraStates.value(u"isClientIMESwitchOn"_s).toBool()) updateHookKeyboard(false);
  propertyData.keyMousePermission = enableControl;
  RemoteDesktopVMServices::instance().buildRdMenuList(*this);
}

void RemoteDesktopVM::onQueryPermissions(int index, int type) {
  _debugLog(u"onQueryPermissions nindex="_s + QString::number(index) + u" nType="_s + QString::number(type));
  if (const auto connector = _interface()) connector->_controlDesktopSendPermissions();
}

void RemoteDesktopVM::onPermissionData(const QString& data, int size) {
  _debugLog(u"onPermissionData data: "_s + data + u", size: "_s + QString::number(size));
}

void RemoteDesktopVM::onNotifyClientContorlMode(int mode) {
  _debugLog(u"onNotifyClientContorlMode mode: "_s + QString::number(mode));
  const bool enable = mode > 0;
  if (propertyData.touchScreenModeEnable == enable) return;
  propertyData.touchScreenModeEnable = enable;
  RemoteDesktopVMServices::instance().buildRdMenuList(*this);
}

void RemoteDesktopVM::onNotifyControlType(int type) {
  _debugLog(u"onNotifyControlType: "_s + QString::number(type));
  controlType = type;
}

void RemoteDesktopVM::onControledPriority(int priority, int value2, int value3) {
  _debugLog(u"onControledPriority： "_s + QString::number(priority) + u", "_s + QString::number(value2) + u", "_s +
            QString::number(value3));
  isShowRemoteMouseMovingTip = priority == 1;
  _notifyListeners();
}
