#include "app_upgrade_check_request.h"

using namespace Qt::Literals::StringLiterals;

QString AppUpgradeCheckRequest::getPath() const { return u"/softwares/"_s + softwareId + u"/publish"_s; }

std::optional<QCborMap> AppUpgradeCheckRequest::getParams() const {
  return QCborMap{{u"version"_s, version},   {u"lang"_s, lang},         {u"versiontype"_s, versiontype},
                  {u"account"_s, account},   {u"fastcode"_s, fastcode}, {u"client_id"_s, clientId}};
}

QCborMap AppUpgradeCheckRequest::extraMap() const {
  QCborMap extra = VNBaseRequest::extraMap();
  extra.insert(u"cache"_s, true);
  return extra;
}
