#include "control_request_build.h"

#include "web_socket_build_package.h"

namespace cdto = pexa::vornic::channel::service::dto;

namespace {

QByteArray bytesOf(const google::protobuf::MessageLite& message) {
  const std::string s = message.SerializeAsString();
  return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

cdto::Plugin ControlRequestBuild::pluginOf(PluginType type) {
  switch (type) {
    case PluginType::desktop: return cdto::ct_desktop;
    case PluginType::desktopWatch: return cdto::ct_desktop_view;
    case PluginType::camera: return cdto::ct_camera;
    case PluginType::file: return cdto::ct_file;
    case PluginType::cmd: return cdto::ct_cmd;
    case PluginType::ssh: return cdto::ct_ssh;
    case PluginType::rdp: return cdto::ct_desktop;
    case PluginType::extendScreen: return cdto::ct_extend_screen;
    case PluginType::auxchannel: return cdto::ct_auxchannel;
    case PluginType::portforward: return cdto::ct_portforward;
    case PluginType::fastcodeProject: return cdto::ct_fastcode_project;
    default: return cdto::ct_none;
  }
}

QByteArray ControlRequestBuild::buildControlRequest(qint64 serialNumber, const QString& serialId, PluginType pluginType,
                                                    bool isFastCode, const QString& sid, const QString& sessionId) {
  cdto::ControlOpenRequest request;
  if (isFastCode) {
    request.set_fastcode(serialId.toStdString());
  } else {
    bool ok = false;
    const qint64 remoteId = serialId.toLongLong(&ok);
    request.set_remoteid(ok ? remoteId : 0);
  }
  request.set_sid(sid.toStdString());
  request.set_plugin(pluginOf(pluginType));
  return WebSocketBuildPackage::share().buildRpcMessage(serialNumber, sessionId, kControlOpenTarget, bytesOf(request));
}

QByteArray ControlRequestBuild::buildControlRequestClose(qint64 serialNumber, quint64 controlId, const QString& sessionId) {
  cdto::ControlCloseRequest request;
  request.set_controlid(controlId);
  return WebSocketBuildPackage::share().buildRpcMessage(serialNumber, sessionId, kControlCloseTarget, bytesOf(request));
}

QByteArray ControlRequestBuild::buildControlKeepAlive(qint64 serialNumber, const QString& sessionId) {
  return WebSocketBuildPackage::share().buildRpcMessage(serialNumber, sessionId, kControlKeepAliveTarget,
                                                        bytesOf(cdto::ControlKeepAliveRequest()));
}
