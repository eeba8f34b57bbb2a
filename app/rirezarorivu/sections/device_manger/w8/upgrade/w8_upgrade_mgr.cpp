#include "w8_upgrade_mgr.h"

#include <QtCore/QVariant>

#include <exception>
#include <utility>

#include "p_http_response.h"
#include "safe_cast.h"
#include "vn_http.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

W8UpgradeInfo W8UpgradeInfo::fromJson(const QCborMap& json) {
  W8UpgradeInfo info;
  info.isforce = SafeCast::toBool(json.value(u"isforce"_s).toVariant());
  info.ispublish = SafeCast::toBool(json.value(u"ispublish"_s).toVariant());
  const QVariantMap version = SafeCast::toMap(json.value(u"version"_s).toVariant());
  info.versionno = SafeCast::toStringValue(version.value(u"versionno"_s));
  info.downloadurl = SafeCast::toStringValue(version.value(u"downloadurl"_s));
  info.memo = SafeCast::toStringValue(version.value(u"memo"_s));
  info.md5 = SafeCast::toStringValue(version.value(u"md5"_s)).toLower();
  return info;
}

QJsonObject W8UpgradeInfo::toJson() const {
  QJsonObject version{{u"versionno"_s, versionno}, {u"downloadurl"_s, downloadurl}, {u"memo"_s, memo}};
  if (!md5.isEmpty()) version.insert(u"md5"_s, md5);
  return {{u"isforce"_s, isforce}, {u"ispublish"_s, ispublish}, {u"version"_s, version}};
}

std::optional<QCborMap> CheckVersionRequest::getQueryParams() const {
  QCborMap query;
  query.insert(u"version"_s, _version);
  query.insert(u"lang"_s, u"zh_CN"_s);
  query.insert(u"type"_s, u"stable"_s);
  query.insert(u"account"_s, QString());
  return query;
}

W8UpgradeMgr::W8UpgradeMgr()
    : W8UpgradeMgr([](std::shared_ptr<BaseRequest> request) { return VNHttp::share().fire(std::move(request)); }) {}

W8UpgradeMgr::W8UpgradeMgr(Fire fire) : _fire(std::move(fire)) {}

QCoro::Task<bool> W8UpgradeMgr::checkVersion(QString boxVersion) {
  _requestFailed = false;
  try {
    auto request = std::make_shared<CheckVersionRequest>(std::move(boxVersion));
    auto send = _fire(request);
    const PHttpResponse response = co_await std::move(send);
    if (!response.isSuccessful()) {
      _requestFailed = true;
      co_return false;
    }
    const std::optional<QCborMap> json = response.jsonData();
    if (!analyzeVersionData(json ? QCborValue(*json) : QCborValue())) {
      VnLogger::debug(u"[w8_upgrade_manager] [checkVersion] analysisVersionData falied!"_s);
      co_return false;
    }
    co_return true;
  } catch (const std::exception& error) {
    _requestFailed = true;
    VnLogger::error(u"[w8_upgrade_manager] [checkVersion] get failed, e="_s + QString::fromUtf8(error.what()));
    co_return false;
  }
}

bool W8UpgradeMgr::analyzeVersionData(const QCborValue& json) {
  if (!json.isMap()) return false;
  try {
    _info = W8UpgradeInfo::fromJson(json.toMap());
  } catch (const std::exception& error) {
    VnLogger::error(u"[w8_upgrade_manager] [analyzeVersionData] Error parsing upgrade info: "_s +
                    QString::fromUtf8(error.what()));
    return false;
  }
  if (!_info.ispublish) return false;
  return !_info.downloadurl.isEmpty() && !_info.versionno.isEmpty();
}
