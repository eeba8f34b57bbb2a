#include "extension_http_request_on_port_forward_vm.h"

#include <QtCore/QCborMap>

#include "port_forward_manager.h"
#include "ui_event_bus.h"
#include "vn_core_link_control_session_interfaces.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

qint64 CorePortForwardChannelControl::newChannelPortForward(const QString& localPort, const QString& target) {
  bool isNumber = false;
  const qint64 port = localPort.toLongLong(&isNumber);
  return _core->control_portforward_newchannel(_pluginId, target, isNumber ? port : 0);
}

QString CorePortForwardChannelControl::getChannelAddress(qint64 channelId) {
  return _core->control_portforward_getchanneladdress(_pluginId, channelId);
}

void CorePortForwardChannelControl::delChannelPortForward(qint64 channelId) {
  _core->control_portforward_deletechannel(_pluginId, channelId);
}

void ExtensionHttpRequestOnPortForwardVM::handleRequest(PortForwardRequestVM& vm, const VNUIEvent& event,
                                                        const std::shared_ptr<UIEventCompleter>& completer) {
  if (event.type != VNUIEventType::remote_port_forward) return;
  try {
    const ForwardEvent forward = ForwardEvent::fromJson(event.payload);
    VnLogger::debug(u"[extension_http_request_on_port_forward_vm] [handleRequest] "_s + forward.toString());
    completer->complete(QCborValue(_executePortForward(vm, forward)));
  } catch (const std::exception& error) {
    completer->fail(QString::fromUtf8(error.what()));
  }
}

QCborArray ExtensionHttpRequestOnPortForwardVM::_executePortForward(PortForwardRequestVM& vm,
                                                                    const ForwardEvent& event) {
  QCborArray answer;
  // The model exists once the window's port-forward feature opened its rules' channels.
  if (!PortForwardManager::share().find(vm.remoteId())) return answer;
  for (const Channel& channel : event.channels) {
    for (qsizetype i = 0; i < vm.channelMap.size(); ++i) {
      if (vm.channelMap[i].first != channel.channelId) continue;
      const qint64 nativeId = vm.channelMap[i].second.nativeId;
      VnLogger::debug(u"[_executePortForward] deleting existing channel: "_s + channel.channelId + u", nativeId: "_s +
                      QString::number(nativeId));
      if (PortForwardChannelControl* control = vm.portForwardControl()) control->delChannelPortForward(nativeId);
      vm.channelMap.removeAt(i);
      break;
    }
    PortForwardChannelControl* control = vm.portForwardControl();
    if (!control) continue;
    const qint64 nativeId =
        control->newChannelPortForward(QString(), channel.address + u':' + QString::number(channel.port));
    if (nativeId <= 0) continue;
    const QString localAddress = control->getChannelAddress(nativeId);
    const qsizetype colon = localAddress.lastIndexOf(u':');
    PortForwardRuleExt opened;
    opened.nativeId = nativeId;
    opened.rule.localPort = colon < 0 ? localAddress : localAddress.mid(colon + 1);
    opened.rule.host = channel.address;
    opened.rule.remotePort = QString::number(channel.port);
    opened.rule.enabled = true;
    vm.channelMap.append({channel.channelId, opened});
    answer.append(QCborMap{{u"channel_id"_s, channel.channelId}, {u"local_address"_s, localAddress}});
  }
  QList<PortForwardRule> rules;
  for (const auto& [id, opened] : vm.channelMap) rules.append(opened.rule);
  vm.setRules(std::move(rules));
  return answer;
}

int ExtensionHttpRequestOnPortForwardVM::listen(PortForwardRequestVM& vm) {
  return UIEventBus::share().on([&vm](const VNUIEvent& event, std::shared_ptr<UIEventCompleter> completer) {
    if (event.feature == u"port_forward"_s) handleRequest(vm, event, completer);
  });
}
