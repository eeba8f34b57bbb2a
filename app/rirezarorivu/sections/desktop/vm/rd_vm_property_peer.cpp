#include "rd_vm_property_peer.h"

#include <utility>
#include <variant>

#include "model/desktop/r_desktop_property.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"
#include "vn_host.h"

namespace {

// Which read names a property, by its number, and whether it is a channel property.
struct PeerPropertyRead {
  int number = 0;
  bool channel = false;
};

PeerPropertyRead peerPropertyRead(RdCoreProperty property) {
  switch (property) {
    case RdCoreProperty::screenCount: return {static_cast<int>(RPropertyType::iScreenCount), false};
    case RdCoreProperty::newBlackScreenSupport: return {static_cast<int>(RPropertyType::iSnewBlackScreenSupport), false};
    case RdCoreProperty::supportLimitSize: return {static_cast<int>(RPropertyType::bSupprotLimitSize), false};
    case RdCoreProperty::supportUsbip: return {static_cast<int>(RPropertyType::bIsSupportUSBIP), false};
    case RdCoreProperty::controlSupportHdrDec: return {static_cast<int>(RPropertyType::bIsControlSupportHdrDec), false};
    case RdCoreProperty::controlMonitorUseHdr: return {static_cast<int>(RPropertyType::bIsControlMonitorUseHdr), false};
    case RdCoreProperty::clientSupportHdrEnc: return {static_cast<int>(RPropertyType::bIsClientSupportHdrEnc), false};
    case RdCoreProperty::screenIndex: return {static_cast<int>(RChannelPropertyType::iScreenIndex), true};
    case RdCoreProperty::codecInfo: return {static_cast<int>(RChannelPropertyType::sGetCodecInfo), true};
    case RdCoreProperty::clientMonitorSupportHdr:
      return {static_cast<int>(RChannelPropertyType::iClientMonitorSupportHdr), true};
  }
  return {};
}

// An integer read; a record of two 32-bit halves is the 64-bit value of high and low word.
std::optional<qint64> peerIntegerOf(const PropertyValue& value) {
  if (const auto* v = std::get_if<qint32>(&value)) return *v;
  if (const auto* v = std::get_if<quint32>(&value)) return *v;
  if (const auto* v = std::get_if<qint64>(&value)) return *v;
  if (const auto* v = std::get_if<VN_Struct_Int64_>(&value)) {
    return static_cast<qint64>((static_cast<quint64>(v->h32.asUInt32) << 32) | v->l32.asUInt32);
  }
  return std::nullopt;
}

}  // namespace

std::shared_ptr<VNPluginDesktopConnector> RdVmPropertyPeer::_connector() const {
  const std::shared_ptr<RemoteDesktopVM> viewModel = _viewModel.lock();
  return viewModel ? viewModel->_interface() : nullptr;
}

bool RdVmPropertyPeer::hasConnector() const { return _connector() != nullptr; }

std::optional<qint64> RdVmPropertyPeer::readInteger(RdCoreProperty property) {
  const std::shared_ptr<VNPluginDesktopConnector> connector = _connector();
  if (!connector) return std::nullopt;
  const PeerPropertyRead read = peerPropertyRead(property);
  // Both reads give the core's parameter block back once the value is copied.
  const std::optional<PropertyValue> value =
      read.channel ? connector->_getChannelPropertyData(read.number) : connector->_getPropertyData(read.number);
  if (!value) return std::nullopt;
  return peerIntegerOf(*value);
}

QList<RdRemoteScreen> RdVmPropertyPeer::displayDetails() {
  const std::shared_ptr<VNPluginDesktopConnector> connector = _connector();
  QList<RdRemoteScreen> screens;
  if (!connector) return screens;
  for (const RDisplayDetail& detail : connector->controlDesktopGetDisplayDetails()) {
    screens.append(RdRemoteScreen{detail.x, detail.y, detail.width, detail.height});
  }
  return screens;
}

std::optional<RDisplaySettingItem> RdVmPropertyPeer::currentDisplaySetting(int channelId) {
  const std::shared_ptr<VNPluginDesktopConnector> connector = _connector();
  if (!connector) return std::nullopt;
  return connector->getCurrentDisplaySetting(channelId);
}

std::optional<QList<RDisplaySettingItem>> RdVmPropertyPeer::allDisplaySettings(int channelId) {
  const std::shared_ptr<VNPluginDesktopConnector> connector = _connector();
  if (!connector) return std::nullopt;
  return connector->_getAllDisplaySetting(channelId);
}

void RdVmPropertyPeer::controlDesktopPresetSize(int width, int height) {
  if (const std::shared_ptr<VNPluginDesktopConnector> connector = _connector()) {
    connector->_controlDesktopPresetSize(width, height);
  }
}

QString RdVmPropertyPeer::remoteId() const {
  const std::shared_ptr<VNPluginDesktopConnector> connector = _connector();
  const std::shared_ptr<VNHost> host = connector ? connector->host() : nullptr;
  return host ? host->remoteId() : QString();
}

bool RdVmPropertyPeer::isRemoteLinux() const {
  const std::shared_ptr<RemoteDesktopVM> viewModel = _viewModel.lock();
  return viewModel && viewModel->expressPlatform() == SystemType::linux;
}

bool RdVmPropertyPeer::isRemoteHarmony() const {
  const std::shared_ptr<RemoteDesktopVM> viewModel = _viewModel.lock();
  return viewModel && viewModel->isHarmonyOS();
}

QCoro::Task<bool> RdVmPropertyPeer::isRemoteSettingRecovery() {
  return RemoteDesktopVMServices::instance().isRemoteSettingRecovery();
}

QCoro::Task<QString> RdVmPropertyPeer::currentDesktopProperty(QString remoteId) {
  return RemoteDesktopVMServices::instance().currentDesktopProperty(std::move(remoteId));
}

QCoro::Task<> RdVmPropertyPeer::updateDesktopProperty(QString remoteId, QString json) {
  QCoro::Task<bool> writing = RemoteDesktopVMServices::instance().updateDesktopProperty(std::move(remoteId), std::move(json));
  co_await std::move(writing);
}

QCoro::Task<QString> RdVmPropertyPeer::accountName() { return RemoteDesktopVMServices::instance().accountName(); }

QCoro::Task<QString> RdVmPropertyPeer::currentUserProperty(QString accountName) {
  return RemoteDesktopVMServices::instance().currentUserProperty(std::move(accountName));
}

QCoro::Task<> RdVmPropertyPeer::updateUserProperty(QString accountName, QString json) {
  QCoro::Task<bool> writing = RemoteDesktopVMServices::instance().updateUserProperty(std::move(json), std::move(accountName));
  co_await std::move(writing);
}

QCoro::Task<bool> RdVmPropertyPeer::isRemoteControlSettingFullScreen() {
  return RemoteDesktopVMServices::instance().isRemoteControlSettingFullScreen();
}

QCoro::Task<bool> RdVmPropertyPeer::getRemoteControlSettingCloseConfirm() {
  return RemoteDesktopVMServices::instance().getRemoteControlSettingCloseConfirm();
}

QCoro::Task<> RdVmPropertyPeer::setRemoteControlSettingCloseConfirm(bool isCloseConfirm) {
  return RemoteDesktopVMServices::instance().setRemoteControlSettingCloseConfirm(isCloseConfirm);
}

QCoro::Task<bool> RdVmPropertyPeer::getCloudRecordRememberSwitch(QString remoteId) {
  return RemoteDesktopVMServices::instance().getCloudRecordRememberSwitch(std::move(remoteId));
}
