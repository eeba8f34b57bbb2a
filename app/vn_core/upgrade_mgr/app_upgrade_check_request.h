#pragma once

#include <QtCore/QString>

#include "vn_base_request.h"

// The publish service's question "is a newer build of <software id> out?": GET
// "/softwares/<id>/publish" with exactly the six parameters below, in this order, under the
// account's access token and the ETag cache.
class AppUpgradeCheckRequest final : public VNBaseRequest {
 public:
  QString softwareId;
  QString version;
  QString lang;
  QString versiontype;
  QString account;
  QString fastcode;
  QString clientId;

  HttpMethod getHttpMethod() const override { return HttpMethod::get; }
  HostType getHostType() const override { return HostType::clientVornicPexaApi; }
  QString getPath() const override;
  std::optional<QCborMap> getParams() const override;
  QCborMap extraMap() const override;
};
