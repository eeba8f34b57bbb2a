#pragma once

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <optional>
#include <utility>

#include "vn_base_request.h"

// The requests of remote-access authorisation, all on the standard API host. Bodies other than
// the form of "/cgi-bin/credit" follow the base class: the query for a GET, JSON otherwise.

// The owner's answer to a controller's request, with the keys the controller may keep.
class CreditAuthActionRequest final : public VNBaseRequest {
 public:
  CreditAuthActionRequest(QString clientId, QString creditAuthId, qint64 remoteId, int creditType,
                          QMap<QString, QString> remoteKeys);

  HostType getHostType() const override { return HostType::stdApi; }
  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  QString getPath() const override;
  std::optional<QCborMap> getParams() const override;

 private:
  QString _clientId;
  QString _creditAuthId;
  qint64 _remoteId;
  int _creditType;
  QMap<QString, QString> _remoteKeys;
};

// Withdraws this PC's pending request for authorisation on a host.
class CreditDeleteApplyingRequest final : public VNBaseRequest {
 public:
  CreditDeleteApplyingRequest(QString clientId, qint64 remoteId, QString sid);

  HostType getHostType() const override { return HostType::stdApi; }
  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  QString getPath() const override;
  std::optional<QCborMap> getParams() const override;

 private:
  QString _clientId;
  qint64 _remoteId;
  QString _sid;
};

// The account's authorised phones.
class CreditGetAppAuthRequest final : public VNBaseRequest {
 public:
  HostType getHostType() const override { return HostType::stdApi; }
  HttpMethod getHttpMethod() const override { return HttpMethod::get; }
  QString getPath() const override;
};

// The check and bind of an owner's QR approval, as a form body whose members keep their order.
class CreditQrCheckBindRequest final : public VNBaseRequest {
 public:
  explicit CreditQrCheckBindRequest(QList<std::pair<QString, QString>> fields);

  HostType getHostType() const override { return HostType::stdApi; }
  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  QString getPath() const override;
  HttpBody requestBody() const override;
  std::optional<QString> getContentType() const override;

  // "a=1&b=2", names and values query-component encoded.
  static QByteArray formBody(const QList<std::pair<QString, QString>>& fields);

 private:
  QList<std::pair<QString, QString>> _fields;
};

// Tells the back end how a scanned QR code ended.
class CreditQrStatusNotifyRequest final : public VNBaseRequest {
 public:
  CreditQrStatusNotifyRequest(QString clientId, QString deviceToken, std::optional<qint64> remoteId,
                              std::optional<QString> fastcode, std::optional<QString> temporyPwd);

  HostType getHostType() const override { return HostType::stdApi; }
  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  QString getPath() const override;
  std::optional<QCborMap> getParams() const override;

 private:
  QString _clientId;
  QString _deviceToken;
  std::optional<qint64> _remoteId;
  std::optional<QString> _fastcode;
  std::optional<QString> _temporyPwd;
};

// Asks the account's authorised phones to switch password-free access on.
class CreditSendApplyBindRequest final : public VNBaseRequest {
 public:
  explicit CreditSendApplyBindRequest(QString params);

  HostType getHostType() const override { return HostType::stdApi; }
  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  QString getPath() const override;
  std::optional<QCborMap> getParams() const override;

 private:
  QString _params;
};
