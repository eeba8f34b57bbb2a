#pragma once

#include "vn_base_request.h"

// Asks the back end to delete this host's share address: GET "/share/delete" on the API host
// with the host's login code and password, the client kind, the app's version text and the
// host's remote id.
class DeleteShareUrlRequest final : public VNBaseRequest {
 public:
  DeleteShareUrlRequest(QString code, QString auth, QString version, QString remoteid)
      : _code(std::move(code)),
        _auth(std::move(auth)),
        _version(std::move(version)),
        _remoteid(std::move(remoteid)) {}

  HostType getHostType() const override { return HostType::vnApi; }
  HttpMethod getHttpMethod() const override { return HttpMethod::get; }
  QString getPath() const override { return QStringLiteral("/share/delete"); }
  std::optional<QCborMap> getParams() const override;

 private:
  QString _code;
  QString _auth;
  QString _version;
  QString _remoteid;
};
