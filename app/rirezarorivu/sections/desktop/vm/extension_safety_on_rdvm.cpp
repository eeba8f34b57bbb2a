// The clipboard and remote-mouse switches of a session: the two clipboard directions this side
// chooses, and the permissions the controlled side grants.
#include <functional>
#include <memory>

#include "model/desktop/vn_plugin_desktop_connector.h"
#include "vn_core_link_control_desktop_interface.h"
#include "rd_menu_operations.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The waiting notice of a permission request (its owner shows and closes it), by kind.
void permissionNotice(RemoteDesktopVM& vm, const QString& operation, const QString& kind) {
  [](std::shared_ptr<RemoteDesktopVM> self, QString name, QString which) -> QCoro::Task<> {
    QCoro::Task<QVariant> running = self->_menuOperation(std::move(name), QVariantList{which});
    co_await std::move(running);
  }(vm.shared_from_this(), operation, kind);
}

}  // namespace

void RemoteDesktopVM::syncSendClipboardContent() {
  // Clipboard files travel only while the file-transfer permission is granted.
  if (const auto connector = _interface()) {
    const bool send = propertyData.currentSendClipboardContent;
    connector->_setSendClipboardContent(send, send && propertyData.currentClipboardFileTransfer);
    // The core's call carries no channel: each split-screen record repeats it on the same
    // connection.
    if (propertyData.splitScreenEnable) {
      for (qsizetype i = 0; i < propertyData.splitScreenData.size(); ++i) {
        connector->_setSendClipboardContent(send, send && propertyData.currentClipboardFileTransfer);
      }
    }
  }
}

void RemoteDesktopVM::syncAcceptClipboardContent() {
  if (const auto connector = _interface()) {
    const bool accept = propertyData.currentAcceptClipboardContent;
    connector->_setAcceptClipboardContent(accept, accept && propertyData.currentClipboardFileTransfer);
    if (propertyData.splitScreenEnable) {
      for (qsizetype i = 0; i < propertyData.splitScreenData.size(); ++i) {
        connector->_setAcceptClipboardContent(accept, accept && propertyData.currentClipboardFileTransfer);
      }
    }
  }
}

QCoro::Task<> RemoteDesktopVM::switchSendClipboardContent(bool value) {
  propertyData.currentSendClipboardContent = value;
  syncSendClipboardContent();
  QCoro::Task<> saving = _savePropertyData();
  buildRdMenuList();
  co_return;
}

QCoro::Task<> RemoteDesktopVM::switchAcceptClipboardContent(bool value) {
  propertyData.currentAcceptClipboardContent = value;
  syncAcceptClipboardContent();
  QCoro::Task<> saving = _savePropertyData();
  buildRdMenuList();
  co_return;
}

QCoro::Task<> RemoteDesktopVM::switchSendAndAcceptClipboardContent(bool accept, bool send) {
  propertyData.currentAcceptClipboardContent = accept;
  propertyData.currentSendClipboardContent = send;
  syncSendClipboardContent();
  syncAcceptClipboardContent();
  QCoro::Task<> saving = _savePropertyData();
  buildRdMenuList();
  co_return;
}

QCoro::Task<> RemoteDesktopVM::switchSyncClipboardText(bool value) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  const auto connector = _interface();
  if (connector) connector->setSyncClipboardText(false, value);
  if (value) {
    permissionNotice(*this, u"showPeerPermissionRequest"_s, u"clipboard"_s);
    co_return;
  }
  if (_isClipboardPermissionWaitingShow && connector) connector->setSyncClipboardText(true);
  _isClipboardPermissionWaitingShow = false;
  // With the file permission still granted the directions stay as they are.
  if (!propertyData.currentClipboardFileTransfer) {
    QCoro::Task<> sendOff = switchSendClipboardContent(false);
    co_await std::move(sendOff);
    QCoro::Task<> acceptOff = switchAcceptClipboardContent(false);
    co_await std::move(acceptOff);
  }
  if (self->isDisposed) co_return;
  permissionNotice(*this, u"_closePeerPermissionRequest"_s, u"clipboard"_s);
}

QCoro::Task<> RemoteDesktopVM::switchClipboardFileTransfer(bool value) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  const auto connector = _interface();
  if (connector) connector->setClipboardFileTransfer(false, value);
  if (value) {
    permissionNotice(*this, u"showPeerPermissionRequest"_s, u"file"_s);
    co_return;
  }
  if (_isFilePermissionWaitingShow && connector) connector->setClipboardFileTransfer(true);
  _isFilePermissionWaitingShow = false;
  if (_canClipboardFileTransfer() && !propertyData.currentClipboardFileTransfer) {
    QCoro::Task<> sendOff = switchSendClipboardContent(false);
    co_await std::move(sendOff);
    QCoro::Task<> acceptOff = switchAcceptClipboardContent(false);
    co_await std::move(acceptOff);
  }
  if (self->isDisposed) co_return;
  permissionNotice(*this, u"_closePeerPermissionRequest"_s, u"file"_s);
}

QCoro::Task<> RemoteDesktopVM::switchOperateRemoteMouse(bool value) {
  const auto connector = _interface();
  if (connector) connector->setOperateRemoteMouse(false, value);
  if (value) {
    permissionNotice(*this, u"showPeerPermissionRequest"_s, u"keyboardMouse"_s);
    co_return;
  }
  if (_isMkPermissionWaitingShow && connector) connector->setOperateRemoteMouse(true);
  _isMkPermissionWaitingShow = false;
  permissionNotice(*this, u"_closePeerPermissionRequest"_s, u"keyboardMouse"_s);
}

void RemoteDesktopVM::switchAutomaticRcMute(bool value) { propertyData.automaticRcMute = value; }

QCoro::Task<> RemoteDesktopVM::enableDrag() {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  QCoro::Task<> registering = pluginTexture.registerDropTarget();
  co_await std::move(registering);
  if (self->isDisposed) co_return;
  const auto connector = _interface();
  if (connector && connector->desktopLib() != nullptr && pluginId() != 0) {
    connector->desktopLib()->control_desktop_enable_drag(pluginId(), 1, channelId);
  }
  QCoro::Task<> telling = syncSplitScreenFileDrag(true);
  co_await std::move(telling);
}

QCoro::Task<> RemoteDesktopVM::disableDrag() {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  QCoro::Task<> unregistering = pluginTexture.unregisterDropTarget();
  co_await std::move(unregistering);
  if (self->isDisposed) co_return;
  const auto connector = _interface();
  if (connector && connector->desktopLib() != nullptr && pluginId() != 0) {
    connector->desktopLib()->control_desktop_enable_drag(pluginId(), 0, channelId);
  }
  QCoro::Task<> telling = syncSplitScreenFileDrag(false);
  co_await std::move(telling);
}
