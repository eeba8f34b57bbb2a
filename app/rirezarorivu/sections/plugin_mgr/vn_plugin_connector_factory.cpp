#include "vn_plugin_connector_factory.h"

#include "model/audio/vn_plugin_audio_control.h"
#include "model/auxiliary_channel/vn_plugin_aux_channel_control.h"
#include "model/camera/vn_plugin_camera_control.h"
#include "model/cmd/vn_plugin_cmd_control.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "model/file/vn_plugin_file_connector.h"
#include "model/foldershare/vn_plugin_folder_share_control.h"
#include "model/portforward/vn_plugin_port_forward_control.h"
#include "model/power/vn_plugin_power_control.h"
#include "model/rdp/vn_plugin_rdp_control.h"
#include "model/ssh/vn_plugin_ssh_control.h"
#include "model/usbip/vn_plugin_usbip_control.h"

namespace vn::plugin_mgr {

namespace {

template <typename Connector>
std::shared_ptr<VNPluginConnector> make(PluginType type, std::shared_ptr<VNHost> host,
                                        std::shared_ptr<ConnectorWrapper> wrapper, std::optional<qint64> pluginid) {
  return std::make_shared<Connector>(std::move(host), type, std::move(wrapper), pluginid);
}

}  // namespace

std::shared_ptr<VNPluginConnector> makeConnector(PluginType type, std::shared_ptr<VNHost> host,
                                                 const vn::c_adapter::DynamicLibraryPtr& library,
                                                 std::shared_ptr<ConnectorWrapper> wrapper,
                                                 std::optional<qint64> pluginid) {
  std::shared_ptr<VNPluginConnector> connector;
  switch (type) {
    case PluginType::desktop:
    case PluginType::desktopWatch:
    case PluginType::extendScreen:
    case PluginType::fastcodeProject:
      connector = make<VNPluginDesktopConnector>(type, std::move(host), std::move(wrapper), pluginid);
      break;
    case PluginType::camera:
      connector = make<VNPluginCameraControl>(type, std::move(host), std::move(wrapper), pluginid);
      break;
    case PluginType::file:
      connector = make<VNPluginFileConnector>(type, std::move(host), std::move(wrapper), pluginid);
      break;
    case PluginType::cmd:
      connector = make<VNPluginCMDControl>(type, std::move(host), std::move(wrapper), pluginid);
      break;
    case PluginType::ssh:
      connector = make<VNPluginSSHControl>(type, std::move(host), std::move(wrapper), pluginid);
      break;
    case PluginType::rdp:
      connector = make<VNPluginRDPControl>(type, std::move(host), std::move(wrapper), pluginid);
      break;
    case PluginType::foldShare:
      connector = make<VNPluginFolderShareControl>(type, std::move(host), std::move(wrapper), pluginid);
      break;
    case PluginType::audio:
    case PluginType::cameraAudio:
    case PluginType::chatAudio:
    case PluginType::audioV1:
      connector = make<VNPluginAudioControl>(type, std::move(host), std::move(wrapper), pluginid);
      break;
    case PluginType::restart:
    case PluginType::shutdown:
      connector = make<VNPluginPowerControl>(type, std::move(host), std::move(wrapper), pluginid);
      break;
    case PluginType::auxchannel:
      connector = make<VNPluginAuxChannelControl>(type, std::move(host), std::move(wrapper), pluginid);
      break;
    case PluginType::portforward:
      connector = make<VNPluginPortForwardControl>(type, std::move(host), std::move(wrapper), pluginid);
      break;
    case PluginType::usbip:
      connector = make<VNPluginUsbipControl>(type, std::move(host), std::move(wrapper), pluginid);
      break;
    case PluginType::unknown:
      return nullptr;
  }
  if (connector) connector->createInterfaceFromLib(library);
  return connector;
}

}  // namespace vn::plugin_mgr
