#include "credit_requests.h"

#include <QtCore/QCborArray>
#include <QtCore/QUrl>

using namespace Qt::Literals::StringLiterals;

namespace {

// A remote id travels as a number; a key map member that is not one keeps its text.
QCborValue remoteIdValue(const QString& remoteId) {
  bool ok = false;
  const qint64 number = remoteId.toLongLong(&ok);
  return ok ? QCborValue(number) : QCborValue(remoteId);
}

}  // namespace

CreditAuthActionRequest::CreditAuthActionRequest(QString clientId, QString creditAuthId,
                                                 qint64 remoteId, int creditType,
                                                 QMap<QString, QString> remoteKeys)
    : _clientId(std::move(clientId)),
      _creditAuthId(std::move(creditAuthId)),
      _remoteId(remoteId),
      _creditType(creditType),
      _remoteKeys(std::move(remoteKeys)) {}

QString CreditAuthActionRequest::getPath() const { return u"/app-credit/set-credit"_s; }

std::optional<QCborMap> CreditAuthActionRequest::getParams() const {
  QCborArray keys;
  for (auto it = _remoteKeys.cbegin(); it != _remoteKeys.cend(); ++it) {
    keys.append(QCborMap{{u"remote_id"_s, remoteIdValue(it.key())}, {u"credit_key"_s, it.value()}});
  }
  return QCborMap{{u"client_id"_s, _clientId},
                  {u"credit_auth_id"_s, _creditAuthId},
                  {u"remote_id"_s, _remoteId},
                  {u"credit_type"_s, _creditType},
                  {u"remote_keys"_s, keys}};
}

CreditDeleteApplyingRequest::CreditDeleteApplyingRequest(QString clientId, qint64 remoteId, QString sid)
    : _clientId(std::move(clientId)), _remoteId(remoteId), _sid(std::move(sid)) {}

QString CreditDeleteApplyingRequest::getPath() const { return u"/app-credit/cancel-credit-auth"_s; }

std::optional<QCborMap> CreditDeleteApplyingRequest::getParams() const {
  return QCborMap{{u"client_id"_s, _clientId}, {u"remote_id"_s, _remoteId}, {u"sid"_s, _sid}};
}

QString CreditGetAppAuthRequest::getPath() const { return u"/app-credit/credit-app"_s; }

CreditQrCheckBindRequest::CreditQrCheckBindRequest(QList<std::pair<QString, QString>> fields)
    : _fields(std::move(fields)) {}

QString CreditQrCheckBindRequest::getPath() const { return u"/cgi-bin/credit"_s; }

HttpBody CreditQrCheckBindRequest::requestBody() const {
  return HttpBody(QCborValue(QString::fromLatin1(formBody(_fields))));
}

std::optional<QString> CreditQrCheckBindRequest::getContentType() const {
  return u"application/x-www-form-urlencoded"_s;
}

QByteArray CreditQrCheckBindRequest::formBody(const QList<std::pair<QString, QString>>& fields) {
  QByteArray body;
  for (const auto& [name, value] : fields) {
    if (!body.isEmpty()) body.append('&');
    body.append(QUrl::toPercentEncoding(name));
    body.append('=');
    body.append(QUrl::toPercentEncoding(value));
  }
  return body;
}

CreditQrStatusNotifyRequest::CreditQrStatusNotifyRequest(QString clientId, QString deviceToken,
                                                         std::optional<qint64> remoteId,
                                                         std::optional<QString> fastcode,
                                                         std::optional<QString> temporyPwd)
    : _clientId(std::move(clientId)),
      _deviceToken(std::move(deviceToken)),
      _remoteId(remoteId),
      _fastcode(std::move(fastcode)),
      _temporyPwd(std::move(temporyPwd)) {}

QString CreditQrStatusNotifyRequest::getPath() const { return u"/app-credit/qrcode-status-notify"_s; }

std::optional<QCborMap> CreditQrStatusNotifyRequest::getParams() const {
  QCborMap params{{u"client_id"_s, _clientId}, {u"device_token"_s, _deviceToken}};
  if (_remoteId) params.insert(u"remote_id"_s, *_remoteId);
  if (_fastcode) params.insert(u"fastcode"_s, *_fastcode);
  if (_temporyPwd) params.insert(u"tempory_pwd"_s, *_temporyPwd);
  return params;
}

CreditSendApplyBindRequest::CreditSendApplyBindRequest(QString params) : _params(std::move(params)) {}

QString CreditSendApplyBindRequest::getPath() const { return u"/app-credit/apply-open-notify"_s; }

std::optional<QCborMap> CreditSendApplyBindRequest::getParams() const {
  return QCborMap{{u"action"_s, u"credit"_s}, {u"params"_s, _params}};
}
