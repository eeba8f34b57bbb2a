#pragma once

#include "vn_base_request.h"

// The account's cloud disk.
class GetCloudDiskRequest final : public VNBaseRequest {
 public:
  HttpMethod getHttpMethod() const override { return HttpMethod::get; }
  HostType getHostType() const override { return HostType::stdApi; }
  QString getPath() const override { return QStringLiteral("/cloud-files/service"); }
  std::optional<QCborMap> getParams() const override;
};

// A temporary WebDAV account for the disk.
class GetCloudDiskTokenRequest final : public VNBaseRequest {
 public:
  bool toIsWrite = true;
  QString clientId;
  QString toClientId;
  QString toFastcode;
  QString toRemoteId;  // sent as an integer

  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  HostType getHostType() const override { return HostType::stdApi; }
  QString getPath() const override { return QStringLiteral("/cloud-files/tmp-token"); }
  std::optional<QCborMap> getParams() const override;
};

// Tells the back end whether this PC has the disk open.
class UploadCloudDiskStatusRequest final : public VNBaseRequest {
 public:
  UploadCloudDiskStatusRequest(QString clientId, bool isOpen, QString remoteId, QString name);

  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  HostType getHostType() const override { return HostType::stdApi; }
  QString getPath() const override { return QStringLiteral("/cloud-files/bind-status"); }
  std::optional<QCborMap> getParams() const override;

 private:
  QString _clientId;
  bool _isOpen;
  QString _remoteId;
  QString _name;
};
