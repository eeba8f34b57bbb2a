#include "domain_request.h"

#include "install_settings.h"
#include "string_extensions.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

DomainRequest::DomainRequest(QString host, QString salt, qint64 unixSeconds)
    : _host(std::move(host)), _salt(std::move(salt)), _time(QString::number(unixSeconds)) {}

std::shared_ptr<DomainRequest> DomainRequest::create() {
  return std::make_shared<DomainRequest>(
      vn::platform::installSetting(u"region"_s, u"location_api_host"_s),
      vn::platform::installSetting(u"region"_s, u"location_api_salt"_s),
      vn::toolkit::nowMs() / 1000);
}

QString DomainRequest::getPath() const { return u"/locations/query"_s; }

std::optional<QCborMap> DomainRequest::getParams() const {
  QCborMap params;
  params.insert(u"region"_s, u"global"_s);
  params.insert(u"time"_s, _time);
  params.insert(u"checksum"_s, checksum(_salt, _time));
  return params;
}

QString DomainRequest::checksum(const QString& salt, const QString& timeText) {
  return HashString::pexaMd5(salt + timeText);
}
