#pragma once

#include <QtCore/QString>

#include <memory>

#include "base_request.h"

// The region lookup at the location API: GET locations/query with region "global", the Unix time
// and checksum = MD5(signing salt + time). The host and the salt are installation settings
// (section "region", keys "location_api_host" and "location_api_salt").
class DomainRequest final : public BaseRequest {
 public:
  DomainRequest(QString host, QString salt, qint64 unixSeconds);
  // Host and salt from the installation settings, the time from the program's clock.
  static std::shared_ptr<DomainRequest> create();

  HttpMethod getHttpMethod() const override { return HttpMethod::get; }
  QString getAuthority() const override { return _host; }
  QString getPath() const override;
  // region, time, checksum, in this order.
  std::optional<QCborMap> getParams() const override;

  // Lower-case hexadecimal MD5 of the salt followed by the time text.
  static QString checksum(const QString& salt, const QString& timeText);

 private:
  QString _host;
  QString _salt;
  QString _time;
};
