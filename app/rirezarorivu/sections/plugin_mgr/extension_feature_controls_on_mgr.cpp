// The feature manager's accessors of the per-feature controls.

#include "model/audio/vn_plugin_audio_control.h"
#include "model/camera/vn_plugin_camera_control.h"
#include "model/cmd/vn_plugin_cmd_control.h"
#include "model/foldershare/vn_plugin_folder_share_control.h"
#include "model/portforward/vn_plugin_port_forward_control.h"
#include "model/rdp/vn_plugin_rdp_control.h"
#include "model/ssh/vn_plugin_ssh_control.h"
#include "model/usbip/vn_plugin_usbip_control.h"
#include "vn_plugin_mgr.h"

std::shared_ptr<VNPluginCameraControl> VNPluginMgr::cameraInterface(const QString& remoteId) {
  return std::dynamic_pointer_cast<VNPluginCameraControl>(_getConnector(PluginType::camera, remoteId));
}

std::shared_ptr<VNPluginCMDControl> VNPluginMgr::cmdInterface(const QString& remoteId) {
  return std::dynamic_pointer_cast<VNPluginCMDControl>(_getConnector(PluginType::cmd, remoteId));
}

std::shared_ptr<VNPluginSSHControl> VNPluginMgr::sshInterface(const QString& remoteId) {
  return std::dynamic_pointer_cast<VNPluginSSHControl>(_getConnector(PluginType::ssh, remoteId));
}

std::shared_ptr<VNPluginRDPControl> VNPluginMgr::rdpInterface(const QString& remoteId) {
  return std::dynamic_pointer_cast<VNPluginRDPControl>(_getConnector(PluginType::rdp, remoteId));
}

std::shared_ptr<VNPluginAudioControl> VNPluginMgr::audioInterface(const QString& remoteId) {
  for (const PluginType type :
       {PluginType::audio, PluginType::cameraAudio, PluginType::chatAudio, PluginType::audioV1}) {
    if (auto audio = std::dynamic_pointer_cast<VNPluginAudioControl>(_getConnector(type, remoteId))) return audio;
  }
  return nullptr;
}

std::shared_ptr<VNPluginFolderShareControl> VNPluginMgr::folderShareInterface(const QString& remoteId) {
  return std::dynamic_pointer_cast<VNPluginFolderShareControl>(_getConnector(PluginType::foldShare, remoteId));
}

std::shared_ptr<VNPluginUsbipControl> VNPluginMgr::usbipInterface(const QString& remoteId) {
  return std::dynamic_pointer_cast<VNPluginUsbipControl>(_getConnector(PluginType::usbip, remoteId));
}

std::shared_ptr<VNPluginPortForwardControl> VNPluginMgr::portForwardInterface(const QString& remoteId) {
  return std::dynamic_pointer_cast<VNPluginPortForwardControl>(_getConnector(PluginType::portforward, remoteId));
}
