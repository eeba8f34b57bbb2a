// The notices of this side's permission requests (keyboard and mouse, clipboard text, files): a
// waiting notice at the bottom right while the controlled side decides, replaced by a rejected or
// not-accepted notice after its answer. One notice per kind and host; the windows live in their own
// engines and are reached through the main window's registry.
#include <QtCore/QCborMap>
#include <QtCore/QCborValue>

#include <memory>

#include "app_window_base_model.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "remote_desktop_info_model.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"
#include "ub_root_type.h"
#include "ubw_badge_models.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The registry entry of `keyCode` in a registry answer; the defaults (window id "-1") without one.
AppWindowBaseModel noticeEntry(const QVariant& registry, const QString& keyCode) {
  const QVariantMap map = registry.toMap();
  if (!map.contains(keyCode)) return AppWindowBaseModel();
  return AppWindowBaseModel::fromFullJson(QCborValue::fromVariant(map.value(keyCode)));
}

}  // namespace

QString RemoteDesktopVM::makeKMPermissionOptionKeyCode(UbwKmPermissionWindowType kind) const {
  const std::shared_ptr<VNHost> record = host();
  return u"badgeKMRemotePermissionOption_"_s + QString::number(int(kind)) + u"_"_s +
         (record ? record->remoteId() : u"null"_s);
}

UbwKmPermissionWindowType RemoteDesktopVM::checkPermissionWindowsType(UbwKmPermissionWindowType kind, bool waiting) {
  const int index = int(kind);
  if (index > 1) {
    _isFilePermissionWaitingShow = waiting;
    return UbwKmPermissionWindowType::file;
  }
  if (index == 1) {
    _isClipboardPermissionWaitingShow = waiting;
    return UbwKmPermissionWindowType::clipboard;
  }
  _isMkPermissionWaitingShow = waiting;
  return UbwKmPermissionWindowType::keyboardMouse;
}

QString RemoteDesktopVM::_peername() const {
  const auto connector = _interface();
  const std::shared_ptr<VNHost> peer = connector ? connector->host() : nullptr;
  if (!peer) return QString();
  if (!peer->name().isEmpty()) return peer->name();
  return peer->fastcode();
}

namespace {

// Creates the notice window of `kind` in `status`; not awaited by the callers.
QCoro::Task<> createNotice(std::shared_ptr<RemoteDesktopVM> vm, QString keyCode, UbwKmPermissionWindowType kind,
                           RemoteDesktopUbwKmStatusWindowType status) {
  const std::shared_ptr<VNHost> record = vm->host();
  RemoteDesktopInfoModel info;
  if (record) {
    info.remoteId = record->remoteId();
    if (!record->fastcode().isEmpty()) info.fastCode = record->fastcode();
  }
  info.pluginType = vm->pluginType;
  info.status = status;
  QCborMap arguments;
  arguments.insert(u"repeatWindowImpByInner"_s, false);
  arguments.insert(u"peerName"_s, vm->_peername());
  arguments.insert(u"permissionWindowType"_s, int(kind));
  arguments.insert(u"remoteDesktopInfo"_s, QCborValue::fromVariant(info.toJsonFullMap()));
  QCoro::Task<> creating = RemoteDesktopVMServices::instance().createBadgeSubWindow(
      std::move(keyCode), UBRootType::badgeSelfKbMousePermission, std::move(arguments));
  co_await std::move(creating);
}

}  // namespace

QCoro::Task<> RemoteDesktopVM::showPeerPermissionRequest(UbwKmPermissionWindowType kind) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  checkPermissionWindowsType(kind, true);
  const QString key = makeKMPermissionOptionKeyCode(kind);
  QCoro::Task<> preparing = _updatePeerPermissionRequest(kind, false);
  co_await std::move(preparing);
  QCoro::Task<> creating = createNotice(self, key, kind, RemoteDesktopUbwKmStatusWindowType::wating);
  _debugLog(u"createSubWindow"_s);
}

QCoro::Task<> RemoteDesktopVM::_updatePeerPermissionRequest(UbwKmPermissionWindowType kind, bool closeExisting) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  const QString key = makeKMPermissionOptionKeyCode(kind);
  QCoro::Task<QVariant> reading = services.sendMessageToMain(u"getMainWindowMap"_s);
  const QVariant registry = co_await std::move(reading);
  if (closeExisting) {
    QCoro::Task<> closing = services.closeSubWindow(noticeEntry(registry, key).windowId);
  }
  const bool isMap = registry.metaType() == QMetaType::fromType<QVariantMap>();
  if (isMap && !registry.toMap().contains(key)) {
    const AppWindowBaseModel placeholder(true, u"badgeSelfKbMousePermission"_s, key, u"-1"_s, false);
    QCoro::Task<QVariant> registering = services.sendPayloadToMain(
        u"addOrUpdateMainWindowData"_s, placeholder.toJsonFullMap().toVariantMap());
    co_await std::move(registering);
  } else {
    QCoro::Task<> closing = _closePeerPermissionRequest(kind);
    co_await std::move(closing);
  }
}

QCoro::Task<> RemoteDesktopVM::_closePeerPermissionRequest(UbwKmPermissionWindowType kind) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  const QString key = makeKMPermissionOptionKeyCode(kind);
  QCoro::Task<QVariant> reading = services.sendMessageToMain(u"getMainWindowMap"_s);
  const QVariant registry = co_await std::move(reading);
  const AppWindowBaseModel entry = noticeEntry(registry, key);
  // A placeholder (window id "-1") stays: no window is open yet.
  if (entry.windowId.isEmpty() || entry.windowId == u"-1"_s) co_return;
  QCoro::Task<> closing = services.closeSubWindow(entry.windowId);
  co_await std::move(closing);
  _debugLog(u"closePeerPermissionRequest keyCode: "_s + key + u", currentSubWindowModel: "_s +
            QCborValue(entry.toJsonFullMap()).toDiagnosticNotation() +
            u",currentSubWindowModel.subWindowId="_s + entry.windowId);
  QCoro::Task<> unstacking = services.deleteRightBottomSubWindow(key);
  co_await std::move(unstacking);
}

QCoro::Task<> RemoteDesktopVM::showPeerRejectPermissionRequest(UbwKmPermissionWindowType kind) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  const UbwKmPermissionWindowType shown = checkPermissionWindowsType(kind, false);
  const QString key = makeKMPermissionOptionKeyCode(kind);
  QCoro::Task<> unstacking = RemoteDesktopVMServices::instance().deleteRightBottomSubWindow(key);
  co_await std::move(unstacking);
  QCoro::Task<> preparing = _updatePeerPermissionRequest(kind, true);
  co_await std::move(preparing);
  QCoro::Task<> creating = createNotice(self, key, shown, RemoteDesktopUbwKmStatusWindowType::reject);
}

QCoro::Task<> RemoteDesktopVM::showPeerNotAcceptPermissionRequest(UbwKmPermissionWindowType kind) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  // The request stays waiting, so switching the permission off later also cancels it.
  const UbwKmPermissionWindowType shown = checkPermissionWindowsType(kind, true);
  const QString key = makeKMPermissionOptionKeyCode(kind);
  QCoro::Task<> unstacking = RemoteDesktopVMServices::instance().deleteRightBottomSubWindow(key);
  co_await std::move(unstacking);
  QCoro::Task<> preparing = _updatePeerPermissionRequest(kind, true);
  co_await std::move(preparing);
  QCoro::Task<> creating = createNotice(self, key, shown, RemoteDesktopUbwKmStatusWindowType::notaccept);
}
