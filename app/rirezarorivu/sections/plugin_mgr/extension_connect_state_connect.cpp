// ExtensionConnectState: connecting a feature of a host and binding a split-screen channel.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <stdexcept>

#include "model/desktop/vn_plugin_desktop_connector.h"
#include "plugin_mgr_p.h"
#include "system_type.h"
#include "time_source.h"
#include "vn_host.h"
#include "vn_plugin_connector_factory.h"
#include "vn_plugin_connector_mgr.h"
#include "vn_plugin_mgr.h"
#include "vn_plugin_mgr_services.h"

using namespace Qt::Literals::StringLiterals;
using vn::plugin_mgr::debugLine;

namespace {

// Features whose login values are kept on the connector; the others only pass them on.
bool keepsLoginValues(PluginType type) {
  switch (type) {
    case PluginType::desktop:
    case PluginType::desktopWatch:
    case PluginType::extendScreen:
    case PluginType::cmd:
    case PluginType::camera:
    case PluginType::ssh:
    case PluginType::file:
    case PluginType::restart:
    case PluginType::shutdown:
    case PluginType::auxchannel:
    case PluginType::portforward:
      return true;
    default:
      return false;
  }
}

bool takesSessionRoad(PluginType type) {
  return type == PluginType::audio || type == PluginType::cameraAudio || type == PluginType::chatAudio ||
         type == PluginType::foldShare || type == PluginType::auxchannel || type == PluginType::audioV1;
}

struct VoiceStart {
  QString action;
  QString session;
};

VoiceStart voiceStart(const VNHost& host, PluginType type, const PluginConnectOptions& options) {
  const QString refreshSession = host.expressInfo ? host.expressInfo->refreshP2pSession : QString();
  if (options.isCameraVoice.value_or(false)) return {u"refresh_p2p_server"_s, refreshSession};
  const auto desktop = std::dynamic_pointer_cast<VNPluginDesktopConnector>(
      VnPluginConnectorMgr::getConnector(PluginType::desktop, host.remoteId()));
  if (!desktop) return {u"refresh_p2p_server"_s, QString()};
  VoiceStart start = type == PluginType::auxchannel
                         ? VoiceStart{u"auxiliary_channel"_s, desktop->getAuxiliaryChannelSession()}
                         : VoiceStart{u"refresh_p2p_server"_s, desktop->getReconnectSession()};
  if (start.session.isEmpty() && host.expressPlatform() == SystemType::kvm) start.session = refreshSession;
  return start;
}

}  // namespace

QCoro::Task<std::optional<QString>> VNPluginMgr::extendScreenInformation(VNHost& host) {
  auto ask = VnPluginMgrServices::instance().sendMessageToMain(u"extendInfo"_s, {});
  const QCborValue answer = co_await std::move(ask);
  const QString text = answer.isString() ? answer.toString() : QString();
  if (!text.isEmpty()) {
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
      VnLogger::warning(
          u"[vn_plugin_mgr] [connect] failed to decode extend screen plugin information string, error: "_s +
          parseError.errorString());
    } else if (document.isObject() && document.object().value(u"pc_name"_s).isString()) {
      host.pcName = document.object().value(u"pc_name"_s).toString();
    }
  }
  co_return text;
}

QCoro::Task<int> VNPluginMgr::connect(std::shared_ptr<VNHost> host, PluginType type, PluginConnectOptions options) {
  const bool isCredit = options.isCreditPwd && !options.personalCreditParamsJson;
  if (options.personalCreditParamsJson) {
    VnLogger::warning(u"[vn_plugin_mgr] [connect] personal credit V2 params ignored: feature disabled"_s);
  }
  if (!host) throw std::invalid_argument("VNPluginMgr.connect: no host");
  const QString remoteId = host->remoteId();
  removeVirtualState(type, remoteId);
  std::optional<QString> extendScreenString;
  if (type == PluginType::extendScreen) {
    auto read = extendScreenInformation(*host);
    extendScreenString = co_await std::move(read);
  }
  if (static_cast<int>(type) > static_cast<int>(PluginType::fastcodeProject)) {
    throw std::invalid_argument(QString(u"Unsupported plugin type: "_s + toString(type)).toStdString());
  }

  ensureNativeInited();
  const std::shared_ptr<VNPluginConnector> connector =
      vn::plugin_mgr::makeConnector(type, host, _coreLib, _connectorWrapper);
  if (keepsLoginValues(type)) {
    connector->sysName = options.sysName.value_or(QString());
    connector->sysPwd = options.sysPwd.value_or(QString());
    connector->isCredit = isCredit;
    connector->creditParams = options.creditParams;
    connector->creditParamsJson.reset();
    if (options.serverLine) connector->serverLine = *options.serverLine;
  }
  connector->stateListener = weak_from_this();
  VnPluginConnectorMgr::addConnector(connector, type, remoteId);

  bool started = false;
  if (takesSessionRoad(type)) {
    const VoiceStart voice = voiceStart(*host, type, options);
    auto run = connector->startVoice(voice.action, voice.session, options.isFastCode);
    started = co_await std::move(run);
  } else if (type == PluginType::restart || type == PluginType::shutdown) {
    auto run = connector->startPower(options.captchaVerifyParam,
                                     options.creditParams ? std::optional(options.creditParams->toJsonString())
                                                          : std::nullopt,
                                     isCredit, options.sceneId, options.sysName.value_or(QString()),
                                     options.sysPwd.value_or(QString()));
    started = co_await std::move(run);
  } else {
    auto run = connector->start(options, extendScreenString);
    started = co_await std::move(run);
  }
  if (!started) {
    debugLine(u"connect failed"_s);
    co_return -1;
  }
  VnPluginMgrServices::instance().saveStartRemoteTime(remoteId, vn::toolkit::nowMs(), type);
  if (type == PluginType::portforward) {
    auto open = connector->startPortForward(remoteId);
    co_await std::move(open);
  }
  co_return 0;
}

QCoro::Task<> VNPluginMgr::startSpliScreen(std::shared_ptr<VNHost> host, qint64 entityId, PluginType type) {
  if (isSplitStarted) co_return;
  ensureNativeInited();
  const std::shared_ptr<VNPluginConnector> connector = std::make_shared<VNPluginDesktopConnector>(
      host, type, _connectorWrapper, entityId);
  connector->createInterfaceFromLib(_coreLib);
  connector->stateListener = weak_from_this();
  VnPluginConnectorMgr::addConnector(connector, type, host->remoteId());
  connector->startSplit(entityId);
  isSplitStarted = true;
}
