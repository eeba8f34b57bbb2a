#include "port_forward_utils.h"

#include <QtCore/QRegularExpression>

#include <memory>

#include "port_forward_channel_control.h"
#include "port_forward_manager.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

bool inPortRange(const QString& text) {
  bool ok = false;
  const qint64 value = text.toLongLong(&ok);
  return ok && value >= 1 && value <= 65535;
}

}  // namespace

namespace PortForwardUtils {

bool isValidPort(const QString& text) {
  if (text.isEmpty() || text == u"0"_s) return false;
  return inPortRange(text);
}

bool isValidLocalPort(const QString& text) {
  if (text.isEmpty() || text == u"0"_s) return true;
  return inPortRange(text);
}

bool isValidIp(const QString& text) {
  if (text.isEmpty()) return false;
  static const QRegularExpression ipv4(
      u"^((25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]?\\d)\\.){3}(25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]?\\d)$"_s);
  if (ipv4.match(text).hasMatch()) return true;
  static const QRegularExpression hostName(
      u"^(?=.{1,253}$)(?!-)[A-Za-z0-9-]{1,63}(?<!-)(?:\\.(?!-)[A-Za-z0-9-]{1,63}(?<!-))*\\.?$"_s);
  return hostName.match(text).hasMatch();
}

QList<PortForwardRule>& filterRules(QList<PortForwardRule>& rules, const QString& remoteId) {
  PortForwardManager& manager = PortForwardManager::share();
  const bool created = !manager.find(remoteId);
  const std::shared_ptr<PortForwardModel> model = manager.getModel(remoteId, rules);
  const std::shared_ptr<PortForwardChannelControl> control = PortForwardManager::control(model->remoteid);
  static const QRegularExpression loopbackPrefix(u"^127\\.0\\.0\\.1:"_s);
  for (PortForwardRule& rule : rules) {
    if (!rule.enabled) continue;
    const QString target = rule.host + u":"_s + rule.remotePort;
    const qint64 channel = control ? control->newChannelPortForward(rule.localPort, target) : -1;
    if (channel < 1) {
      rule.errNo = -1;
      VnLogger::info(u"[portforward_utils][filterRules] PortForward newChannelPortForward failed"_s);
      continue;
    }
    const QString address = control->getChannelAddress(channel);
    if (address.isEmpty()) {
      rule.errNo = -1;
      VnLogger::info(u"[portforward_utils][filterRules] PortForward localAddress is null"_s);
      continue;
    }
    QString port = address;
    const QRegularExpressionMatch prefix = loopbackPrefix.match(port);
    if (prefix.hasMatch()) port.remove(0, prefix.capturedLength());
    rule.localPort = port;
    VnLogger::info(u"[portforward_utils][filterRules] PortForward src port: "_s + address + u", dst port "_s + target);
  }
  // A model made from these rules sees what the channels made of them; an older one keeps its own.
  if (created) model->rules = rules;
  return rules;
}

}  // namespace PortForwardUtils
