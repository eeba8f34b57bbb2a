#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QString>

#include <optional>

#include "vn_base_request.h"

// Binding a smart socket or power strip to the signed-in account while it is being added: whether
// it is bound already, the add itself and naming it.

// The add's signature: lower-case MD5 hex of salt + SN + salt, the salt being the installation
// setting [add_device] bind_sign_salt that the back end shares.
QString smartPlugBindSign(const QString& sn);

// A multipart form of "sn" and "_format".
class SmartPlugIsBindRequest final : public VNBaseRequest {
 public:
  explicit SmartPlugIsBindRequest(QString sn) : _sn(std::move(sn)) {}

  HostType getHostType() const override { return HostType::vnApi; }
  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  QString getPath() const override { return QStringLiteral("/smart-plug/is-bind"); }
  HttpBody requestBody() const override;
  std::optional<QString> getContentType() const override { return QStringLiteral("multipart/form-data"); }

 private:
  QString _sn;
};

// The signature rides in the query of a GET, as the back end expects it.
class BindDeviceRequest final : public VNBaseRequest {
 public:
  BindDeviceRequest(std::optional<QString> iccid, QString name, QString sign, QString sn, bool isScanCode = false);

  HostType getHostType() const override { return HostType::vnApi; }
  HttpMethod getHttpMethod() const override { return HttpMethod::get; }
  QString getPath() const override { return QStringLiteral("/smart-plug/add"); }
  std::optional<QCborMap> getQueryParams() const override;

 private:
  std::optional<QString> _iccid;
  QString _name;
  QString _sign;
  QString _sn;
  bool _isScanCode;
};

class RenameDeviceRequest final : public VNBaseRequest {
 public:
  RenameDeviceRequest(QString name, QString sn) : _name(std::move(name)), _sn(std::move(sn)) {}

  HostType getHostType() const override { return HostType::vnApi; }
  HttpMethod getHttpMethod() const override { return HttpMethod::get; }
  QString getPath() const override { return QStringLiteral("/smart-plug/rename"); }
  std::optional<QCborMap> getQueryParams() const override;

 private:
  QString _name;
  QString _sn;
};

struct SmartPlugIsBindData {
  QString sn;
  qint64 userid = 0;
  // The user id as the back end sent it, for ids that are not numbers.
  QString useridText;
  bool isBind = false;
  qint64 entId = 0;
  qint64 entUserid = 0;
  QString iccid;
  QString imei;
  QString model;

  static SmartPlugIsBindData fromJson(const QCborMap& map);
  QCborMap toJson() const;
};

struct SmartPlugIsBindResponse {
  qint64 code = 0;
  QString message;
  qint64 stdcode = 0;
  std::optional<SmartPlugIsBindData> data;
  QString category;
  QString action;

  // A map is read as is, a JSON text is decoded first; anything else (or invalid JSON) is none.
  static std::optional<SmartPlugIsBindResponse> tryParse(const QCborValue& raw);
  static SmartPlugIsBindResponse fromJson(const QCborMap& map);
  QCborMap toJson() const;
  bool isTooManyRequests() const;
};

struct SmartPlugAddData {
  QString server;
  QString port;
  QString model;
  QString password;

  static SmartPlugAddData fromJson(const QCborMap& map);
  QCborMap toJson() const;
};

struct SmartPlugAddResponse {
  qint64 code = 0;
  QString message;
  qint64 stdcode = 0;
  std::optional<SmartPlugAddData> datas;
  QString category;
  QString action;

  static std::optional<SmartPlugAddResponse> tryParse(const QCborValue& raw);
  static SmartPlugAddResponse fromJson(const QCborMap& map);
  QCborMap toJson() const;
};
