#include "bind_add_host_request.h"
#include "get_fastcode_request.h"
#include "get_license_request.h"

using namespace Qt::Literals::StringLiterals;

BindAddHostRequest::BindAddHostRequest(QString name, QString mac, QString clientId)
    : _name(std::move(name)), _mac(std::move(mac)), _clientId(std::move(clientId)) {}

QString BindAddHostRequest::getPath() const { return u"/vornic/remote.add"_s; }

std::optional<QCborMap> BindAddHostRequest::getParams() const {
  return QCborMap{{u"name"_s, _name},          {u"mac"_s, _mac},
                  {u"clientid"_s, u"1"_s},     {u"clientid2"_s, _clientId},
                  {u"newmethod"_s, u"1"_s},    {u"_format"_s, u"json"_s}};
}

GetLicenseRequest::GetLicenseRequest(QString key, QString version)
    : _key(std::move(key)), _version(std::move(version)) {}

QString GetLicenseRequest::getPath() const { return u"/vornic/prelogon"_s; }

std::optional<QCborMap> GetLicenseRequest::getParams() const {
  // The service's data comes in one language, whatever the interface shows.
  return QCborMap{{u"key"_s, _key},
                  {u"version"_s, _version},
                  {u"client"_s, u"windows"_s},
                  {u"lang"_s, u"zh_CN"_s},
                  {u"_format"_s, u"json"_s}};
}

GetFastcodeRequest::GetFastcodeRequest(QString code, QString mac, QString version)
    : _code(std::move(code)), _mac(std::move(mac)), _version(std::move(version)) {}

QString GetFastcodeRequest::getPath() const { return u"/remote/get-fastcode"_s; }

std::optional<QCborMap> GetFastcodeRequest::getParams() const {
  return QCborMap{{u"fastcode"_s, QString()},
                  {u"fastcodepwd"_s, QString()},
                  {u"isforced"_s, u"0"_s},
                  {u"mac"_s, _mac},
                  {u"code"_s, _code},
                  {u"version"_s, _version},
                  {u"client"_s, u"windows"_s},
                  {u"_format"_s, u"json"_s}};
}
