#include "ws_requests.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

using namespace Qt::Literals::StringLiterals;

// A path joined to an authority needs its leading slash.
QString RequestClientId::getPath() const { return u"/clients"_s; }
QString RequestWssServer::getPath() const { return u"/clients/login"_s; }
QString RequestBindTerminal::getPath() const { return u"/terminals/bind"_s; }
QString RequestUnbindTerminal::getPath() const { return u"/terminals/unbind"_s; }

std::optional<QCborMap> RequestWssServer::getParams() const {
  return QCborMap{{u"client_id"_s, _clientId}, {u"secret"_s, _secret}, {u"login_target"_s, u"ws"_s}};
}

QCborMap RequestBindTerminal::getHeaders() const { return QCborMap{{u"EX-Clientid"_s, _clientId}}; }

HttpBody RequestBindTerminal::requestBody() const {
  // Member order matters to the back end, and QJsonObject sorts its keys.
  const auto quoted = [](const QString& text) {
    const QByteArray one = QJsonDocument(QJsonObject{{u"v"_s, text}}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(one.mid(5, one.size() - 6));
  };
  return QCborValue(u"{\"mac\":\"\",\"pc_name\":"_s + quoted(_pcName) + u",\"remoteid\":"_s + quoted(_remoteId) + u"}"_s);
}
