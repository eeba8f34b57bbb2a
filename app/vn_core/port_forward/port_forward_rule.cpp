#include "port_forward_rule.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

QString textOf(const QCborValue& value) {
  if (value.isString()) return value.toString();
  if (value.isInteger()) return QString::number(value.toInteger());
  if (value.isDouble()) return QString::number(value.toDouble());
  if (value.isBool()) return value.toBool() ? u"true"_s : u"false"_s;
  return {};
}

qint64 integerOf(const QCborValue& value) {
  if (value.isInteger()) return value.toInteger();
  if (value.isDouble()) {
    const double number = value.toDouble();
    // Beyond ±2^53 a double holds no error number anyway; NaN and infinities read as none.
    if (std::isfinite(number) && std::fabs(number) < 9.0e15) return qint64(number);
  }
  return 0;
}

}  // namespace

PortForwardRule PortForwardRule::fromMap(const QCborMap& map) {
  PortForwardRule rule;
  rule.localPort = textOf(map.value(u"localPort"_s));
  rule.host = textOf(map.value(u"host"_s));
  rule.remotePort = textOf(map.value(u"remotePort"_s));
  const QCborValue enabled = map.value(u"enabled"_s);
  rule.enabled = enabled.isBool() && enabled.toBool();
  rule.errNo = integerOf(map.value(u"errNo"_s));
  return rule;
}

QList<PortForwardRule> PortForwardRule::parsePortForwardList(const QCborValue& value) {
  QList<PortForwardRule> rules;
  if (!value.isArray()) return rules;
  const QCborArray items = value.toArray();
  for (const QCborValue& item : items) {
    if (item.isMap()) rules.append(fromMap(item.toMap()));
  }
  return rules;
}

QCborMap PortForwardRule::toMap() const {
  QCborMap map;
  map.insert(u"localPort"_s, localPort);
  map.insert(u"host"_s, host);
  map.insert(u"remotePort"_s, remotePort);
  map.insert(u"enabled"_s, enabled);
  map.insert(u"errNo"_s, errNo);
  return map;
}

QCborArray PortForwardRule::toList(const QList<PortForwardRule>& rules) {
  QCborArray list;
  for (const PortForwardRule& rule : rules) list.append(rule.toMap());
  return list;
}
