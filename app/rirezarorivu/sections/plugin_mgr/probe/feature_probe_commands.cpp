#include "feature_probe_commands.h"

#include <memory>
#include <vector>

#include "model/audio/vn_plugin_audio_control.h"
#include "model/camera/vn_plugin_camera_control.h"
#include "model/cmd/vn_plugin_cmd_control.h"
#include "model/foldershare/vn_plugin_folder_share_control.h"
#include "model/portforward/vn_plugin_port_forward_control.h"
#include "model/rdp/vn_plugin_rdp_control.h"
#include "model/ssh/vn_plugin_ssh_control.h"
#include "model/usbip/vn_plugin_usbip_control.h"
#include "plugin_mgr_p.h"
#include "recording_feature_targets.h"
#include "vn_plugin_connector_mgr.h"
#include "vn_plugin_mgr.h"

using namespace Qt::Literals::StringLiterals;
using vn::plugin_mgr::HeardLine;

namespace {

using Print = std::function<void(const QString&)>;

QString text(const std::optional<qint64>& value) { return value ? QString::number(*value) : u"null"_s; }
QString text(const std::optional<quint32>& value) { return value ? QString::number(*value) : u"null"_s; }
QString text(const std::optional<QString>& value) { return value ? *value : u"null"_s; }
QString text(bool value) { return value ? u"true"_s : u"false"_s; }

// Targets live as long as the probe; the controls hold them weakly.
std::vector<std::shared_ptr<void>>& keptTargets() {
  static std::vector<std::shared_ptr<void>> targets;
  return targets;
}

template <typename Target>
std::shared_ptr<Target> keep(const QString& feature, const Print& print) {
  auto target = std::make_shared<Target>([feature, print](const QString& line) {
    print(u"heard "_s + feature + u" "_s + line);
  });
  keptTargets().push_back(target);
  return target;
}

std::shared_ptr<VNPluginConnector> connectorOf(const QString& feature, const QString& remoteId) {
  VNPluginMgr& manager = VNPluginMgr::share();
  if (feature == u"camera"_s) return manager.cameraInterface(remoteId);
  if (feature == u"cmd"_s) return manager.cmdInterface(remoteId);
  if (feature == u"ssh"_s) return manager.sshInterface(remoteId);
  if (feature == u"rdp"_s) return manager.rdpInterface(remoteId);
  if (feature == u"usbip"_s) return manager.usbipInterface(remoteId);
  if (feature == u"audio"_s) return manager.audioInterface(remoteId);
  if (feature == u"foldShare"_s) return manager.folderShareInterface(remoteId);
  if (feature == u"portforward"_s) return manager.portForwardInterface(remoteId);
  if (feature == u"restart"_s) return VnPluginConnectorMgr::getConnector(PluginType::restart, remoteId);
  return nullptr;
}

std::optional<QString> cameraCall(VNPluginCameraControl& camera, const QString& op, const QStringList& a) {
  auto n = [&a](int i) { return a.value(i).toLongLong(); };
  if (op == u"count"_s) return QString::number(camera.getCount());
  if (op == u"clarity"_s) return text(camera.getClarityList(n(0)));
  if (op == u"connect"_s) return text(camera.connect(n(0), n(1), n(2), n(3)));
  if (op == u"disconnect"_s) return text(camera.disconnect());
  if (op == u"property"_s) {
    const std::optional<CameraProperty> p = camera.getCameraVideoProperty(n(0), n(1));
    if (!p) return u"null"_s;
    return QString::number(p->lpValue) + u"/"_s + QString::number(p->lpMin) + u".."_s + QString::number(p->lpMax);
  }
  return std::nullopt;
}

std::optional<QString> cmdCall(VNPluginCMDControl& console, const QString& op, const QStringList& a) {
  if (op == u"char"_s) return text(console.sendChar(a.value(0).toInt()));
  if (op == u"string"_s) return text(console.sendString(a.join(u' ')));
  if (op == u"hook"_s) return text(console.allowHookMode());
  if (op == u"size"_s) return text(console.changeScreenSize(120, 9999));
  return std::nullopt;
}

std::optional<QString> usbipCall(VNPluginUsbipControl& usb, const QString& op, const QStringList& a,
                                 const Print& print) {
  if (op == u"map"_s) {
    UsbipDevice device;
    device.detail.busid = a.value(0);
    usb.mapDevice(device, a.value(1) == u"1"_s);
    return u"sent"_s;
  }
  if (op == u"speed"_s) {
    usb.setSpeedLimit(a.value(0) == u"1"_s, a.value(1).toLongLong());
    return u"sent"_s;
  }
  if (op == u"unmap"_s) {
    // The answer comes later, from the core's callback.
    [](std::shared_ptr<VNPluginConnector> keep, QString busId, Print out) -> QCoro::Task<> {
      auto& control = static_cast<VNPluginUsbipControl&>(*keep);
      try {
        const bool done = co_await control.unmapDevice(busId);
        out(u"call usbip unmap "_s + text(done));
      } catch (...) {
        out(u"call usbip unmap failed: "_s + vn::plugin_mgr::errorText(std::current_exception()));
      }
    }(usb.shared_from_this(), a.value(0), print);
    return QString();
  }
  return std::nullopt;
}

std::optional<QString> portForwardCall(VNPluginPortForwardControl& forward, const QString& op, const QStringList& a) {
  if (op == u"new"_s) {
    const QString local = a.value(0) == u"-"_s ? QString() : a.value(0);
    return QString::number(forward.newChannelPortForward(local, a.value(1)));
  }
  if (op == u"address"_s) return forward.getChannelAddress(a.value(0).toLongLong());
  if (op == u"delete"_s) {
    forward.delChannelPortForward(a.value(0).toLongLong());
    return u"sent"_s;
  }
  if (op == u"send"_s) return QString::number(forward.getSendSpeed(a.value(0)));
  if (op == u"recv"_s) return QString::number(forward.getRecvSpeed(a.value(0)));
  if (op == u"totals"_s) {
    return QString::number(VNPluginPortForwardControl::getTotalSendData()) + u"/"_s +
           QString::number(VNPluginPortForwardControl::getTotalRecvData());
  }
  return std::nullopt;
}

std::optional<QString> featureCall(VNPluginConnector& connector, const QString& feature, const QString& op,
                                   const QStringList& a, const Print& print) {
  if (op == u"pid"_s) return text(connector._pluginId());
  if (auto* camera = dynamic_cast<VNPluginCameraControl*>(&connector)) return cameraCall(*camera, op, a);
  if (auto* console = dynamic_cast<VNPluginCMDControl*>(&connector)) return cmdCall(*console, op, a);
  if (auto* ssh = dynamic_cast<VNPluginSSHControl*>(&connector)) {
    if (op == u"address"_s) return text(ssh->getRemoteAddress());
    return std::nullopt;
  }
  if (auto* usb = dynamic_cast<VNPluginUsbipControl*>(&connector)) return usbipCall(*usb, op, a, print);
  if (auto* audio = dynamic_cast<VNPluginAudioControl*>(&connector)) {
    const auto value = static_cast<quint32>(a.value(0).toUInt());
    if (op == u"mute"_s) {
      audio->setMute(value);
      return u"sent"_s;
    }
    if (op == u"playout"_s) return text(audio->putEnablePlayout(value));
    if (op == u"capture"_s) return text(audio->putEnableCapture(value));
    if (op == u"chat"_s) return text(audio->putIsChat(value));
    return std::nullopt;
  }
  if (auto* share = dynamic_cast<VNPluginFolderShareControl*>(&connector)) {
    if (op == u"add"_s) {
      share->addFoldShare(a.value(0), a.mid(1).join(u' '));
      return u"sent"_s;
    }
    if (op == u"del"_s) {
      share->delFoldShare(a.value(0));
      return u"sent"_s;
    }
    return std::nullopt;
  }
  if (auto* forward = dynamic_cast<VNPluginPortForwardControl*>(&connector)) return portForwardCall(*forward, op, a);
  Q_UNUSED(feature)
  return std::nullopt;
}

bool setTarget(VNPluginConnector& connector, const QString& feature, const Print& print) {
  if (auto* camera = dynamic_cast<VNPluginCameraControl*>(&connector)) {
    return camera->setCameraEventListener(keep<vn::plugin_mgr::RecordingCameraTarget>(feature, print));
  }
  if (auto* console = dynamic_cast<VNPluginCMDControl*>(&connector)) {
    return console->setCmdEventListener(keep<vn::plugin_mgr::RecordingCmdTarget>(feature, print));
  }
  if (auto* ssh = dynamic_cast<VNPluginSSHControl*>(&connector)) {
    return ssh->setSSHEventListener(keep<vn::plugin_mgr::RecordingSshTarget>(feature, print));
  }
  if (auto* rdp = dynamic_cast<VNPluginRDPControl*>(&connector)) {
    return rdp->setRDPEventListener(keep<vn::plugin_mgr::RecordingRdpTarget>(feature, print));
  }
  if (auto* usb = dynamic_cast<VNPluginUsbipControl*>(&connector)) {
    return usb->setUsbipEventListener(keep<vn::plugin_mgr::RecordingUsbipTarget>(feature, print));
  }
  return false;
}

}  // namespace

bool runFeatureProbeCommand(const QStringList& words, const std::function<void(const QString&)>& print) {
  const QString command = words.value(0);
  if (command != u"call"_s && command != u"target"_s) return false;
  const QString feature = words.value(1);
  const QString remoteId = words.value(2);
  const std::shared_ptr<VNPluginConnector> connector = connectorOf(feature, remoteId);
  if (!connector) {
    print(u"error: no "_s + feature + u" for "_s + remoteId);
    return true;
  }
  if (command == u"target"_s) {
    const bool set = setTarget(*connector, feature, print);
    print(set ? QString(u"target "_s + feature + u" "_s + remoteId) : QString(u"error: no events for "_s + feature));
    return true;
  }
  const QString op = words.value(3);
  const std::optional<QString> answer = featureCall(*connector, feature, op, words.mid(4), print);
  if (!answer) {
    print(u"error: unknown "_s + feature + u" operation: "_s + op);
  } else if (!answer->isEmpty()) {
    print(u"call "_s + feature + u" "_s + op + u" "_s + *answer);
  }
  return true;
}
