#include "port_forward_rule.h"

#include <cmath>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {

bool absent(const QCborValue& value) { return value.isUndefined() || value.isNull(); }

QString textOf(const QCborMap& map, const QString& key) {
  const QCborValue value = map.value(key);
  if (absent(value)) return {};
  if (!value.isString()) throw std::invalid_argument("port-forward rule: " + key.toStdString() + " is no text");
  return value.toString();
}

bool boolOf(const QCborMap& map, const QString& key) {
  const QCborValue value = map.value(key);
  if (absent(value)) return false;
  if (!value.isBool()) throw std::invalid_argument("port-forward rule: " + key.toStdString() + " is no boolean");
  return value.toBool();
}

qint64 integerOf(const QCborMap& map, const QString& key) {
  const QCborValue value = map.value(key);
  if (absent(value)) return 0;
  if (value.isInteger()) return value.toInteger();
  if (value.isDouble()) {
    const double number = value.toDouble();
    // Beyond ±2^53 a double holds no error number anyway; NaN and infinities read as none.
    if (std::isfinite(number) && std::fabs(number) < 9.0e15) return qint64(number);
    return 0;
  }
  throw std::invalid_argument("port-forward rule: " + key.toStdString() + " is no integer");
}

}  // namespace

PortForwardRule PortForwardRule::fromMap(const QCborMap& map) {
  PortForwardRule rule;
  rule.localPort = textOf(map, u"localPort"_s);
  rule.host = textOf(map, u"host"_s);
  rule.remotePort = textOf(map, u"remotePort"_s);
  rule.enabled = boolOf(map, u"enabled"_s);
  rule.errNo = integerOf(map, u"errNo"_s);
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
