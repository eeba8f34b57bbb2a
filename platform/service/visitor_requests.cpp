// The stand-in service's incoming requests: a controller asks for this PC (1039), the local user's
// answer through send_control_response2 or send_win_user_control_response settles it, and the
// service asks the app for the requester's rating (1175).

#include <QtCore/QDateTime>
#include <QtCore/QTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <optional>

#include "service_server.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::service_standin {

namespace {

QByteArray answerLine(const QJsonObject& object) {
  return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray refusal(const QString& text) { return answerLine(QJsonObject{{u"error"_s, text}}); }

// The feature a request kind connects once accepted.
QString pluginOfKind(qint64 kind) {
  switch (kind) {
    case 1: return u"file"_s;
    case 2: return u"cmd2"_s;
    case 3: return u"ssh"_s;
    default: return u"desktop"_s;
  }
}

// One argument word of a message header as the app reads it: its first four bytes (the
// low-order half on this machine) and its last four (the high-order half). The first word's
// first half is the message id, its second the request index.
qint64 headerWord(qint64 first, qint64 last) {
  return static_cast<qint64>((static_cast<quint64>(static_cast<quint32>(last)) << 32) | static_cast<quint32>(first));
}

// The request index also goes as the one item, as the service's other messages carry theirs.
QJsonObject message(int id, const QJsonArray& args, qint64 index) {
  return QJsonObject{{u"scope"_s, 10}, {u"type"_s, 0}, {u"id"_s, id}, {u"args"_s, args}, {u"items"_s, QJsonArray{index}}};
}

}  // namespace

void ServiceServer::setVisitorProperties(qint64 index, const QJsonObject& command) {
  const QString name = QString::number(index);
  const auto text = [&](int id, const QJsonValue& value) {
    if (!value.isString()) return;
    _state.control(QJsonObject{{u"cmd"_s, u"property"_s}, {u"id"_s, id}, {u"name"_s, name}, {u"type"_s, 6},
                               {u"value"_s, value.toString()}});
  };
  text(7, command.value("peer"_L1));
  text(8, command.value("client"_L1));
  text(9, command.value("session"_L1));
  text(15, command.value("winuser"_L1));
  text(16, command.value("block_record"_L1));
  if (command.value("login_type"_L1).isDouble()) {
    _state.control(QJsonObject{{u"cmd"_s, u"property"_s}, {u"id"_s, 13}, {u"name"_s, name}, {u"type"_s, 0},
                               {u"value"_s, command.value("login_type"_L1).toInteger()}});
  }
}

QByteArray ServiceServer::handleVisitorRequest(const QJsonObject& command) {
  const auto number = [&command](const char* key, qint64 fallback) -> std::optional<qint64> {
    const QJsonValue value = command.value(QLatin1StringView(key));
    if (value.isUndefined() || value.isNull()) return fallback;
    if (!value.isDouble() || value.toDouble() < 0 || value.toDouble() != double(value.toInteger())) return std::nullopt;
    return value.toInteger();
  };
  const std::optional<qint64> kind = number("kind", 0);
  const std::optional<qint64> loginType = number("login_type", 2);
  if (!kind || *kind > 3 || !loginType) return refusal(u"visitor-request: \"kind\" is 0 to 3, \"login_type\" a number"_s);
  qint64 index = 100;
  if (command.contains("index"_L1)) {
    const std::optional<qint64> given = number("index", 0);
    if (!given) return refusal(u"visitor-request: \"index\" must be a whole number"_s);
    index = *given;
  } else {
    while (_requests.contains(index) || _visitors.contains(index)) ++index;
  }
  if (_requests.contains(index) || _visitors.contains(index)) {
    return refusal(u"visitor-request: index %1 is in use"_s.arg(index));
  }
  // The service decides before anything reaches the local user: a request its security settings
  // refuse is answered to the controller and never offered.
  const QString time = command.value("time"_L1).isString() ? command.value("time"_L1).toString()
                                                           : QTime::currentTime().toString(u"HH:mm"_s);
  const QString refused = _state.accessFilter().refusal(command.value("ip"_L1).toString(), time,
                                                        command.value("code"_L1).toString(), _state.identifyCode());
  if (!refused.isEmpty()) {
    _log.write(QJsonObject{{u"visitor_request"_s, index}, {u"peer"_s, command.value("peer"_L1)}, {u"refused"_s, refused}});
    return answerLine(QJsonObject{{u"ok"_s, true}, {u"index"_s, index}, {u"delivered"_s, 0}, {u"refused"_s, refused}});
  }
  QJsonObject request = command;
  request.insert(u"index"_s, index);
  request.insert(u"kind"_s, *kind);
  request.insert(u"login_type"_s, *loginType);
  if (!request.value("peer"_L1).isString()) request.insert(u"peer"_s, u"Visitor"_s);
  if (!request.value("client"_L1).isString()) request.insert(u"client"_s, QString(u"visitor-"_s + request.value("peer"_L1).toString().toLower()));
  if (!request.value("session"_L1).isString()) request.insert(u"session"_s, u"session-%1"_s.arg(index));
  _requests.insert(index, request);
  setVisitorProperties(index, request);
  const qint64 support = command.value("support"_L1).toBool() ? 1 : 0;
  const qint64 changeControl = command.value("change_control"_L1).toBool() ? 1 : 0;
  const qint64 byWinUser = command.value("winuser"_L1).isString() ? 1 : 0;
  const int delivered = postToClients(message(1039, QJsonArray{headerWord(1039, index), headerWord(*kind, support),
                                                                headerWord(byWinUser, changeControl)},
                                                  index),
                                      u"16308"_s);
  _log.write(QJsonObject{{u"visitor_request"_s, index}, {u"peer"_s, request.value("peer"_L1)}});
  return answerLine(QJsonObject{{u"ok"_s, true}, {u"index"_s, index}, {u"delivered"_s, delivered}});
}

QByteArray ServiceServer::handleRiskQuery(const QJsonObject& command) {
  if (!command.value("index"_L1).isDouble()) return refusal(u"visitor-risk-query needs a number \"index\""_s);
  const qint64 index = command.value("index"_L1).toInteger();
  // The second word's high half is the request kind: 0, a desktop.
  const int delivered = postToClients(message(1175, QJsonArray{headerWord(1175, index), 0, 0}, index), u"16308"_s);
  return answerLine(QJsonObject{{u"ok"_s, true}, {u"delivered"_s, delivered}});
}

void ServiceServer::answerVisitorRequest(Peer& peer, const QString& fn, const QJsonArray& args, const QJsonValue& ret) {
  if (fn != u"send_control_response2"_s && fn != u"send_win_user_control_response"_s) return;
  const qint64 index = args.at(0).toInteger();
  const auto request = _requests.constFind(index);
  // An answer the service refused settles nothing: the request waits on.
  if (request == _requests.constEnd() || !ret.toBool()) return;
  const QJsonObject asked = *request;
  _requests.remove(index);
  if (fn == u"send_control_response2"_s && args.at(1).toInteger() == 0) {
    QString error;
    const QJsonObject connect{{u"index"_s, index},
                              {u"peer"_s, asked.value("peer"_L1)},
                              {u"plugin"_s, pluginOfKind(asked.value("kind"_L1).toInteger())},
                              {u"session"_s, asked.value("session"_L1)},
                              {u"clientid"_s, asked.value("client"_L1)}};
    const std::optional<QJsonObject> entry = _visitors.connect(connect, QDateTime::currentSecsSinceEpoch(), &error);
    if (!entry) {
      _log.write(QJsonObject{{u"visitor_request"_s, index}, {u"error"_s, error}});
      return;
    }
    publishVisitors();
    const int kind = VisitorTable::featureKind(entry->value("plugin"_L1).toString());
    postToClients(VisitorTable::featureMessage(1051, index, kind), u"16308"_s, &peer);
    return;
  }
  postToClients(message(1042, QJsonArray{headerWord(1042, index), 0, 0}, index), u"16308"_s, &peer);
}

}  // namespace vn::service_standin
