#include "extension_service_on_vn_account.h"

#include <QtCore/QCborArray>
#include <QtCore/QDateTime>

#include <optional>

#include "account_map_reader.h"
#include "exception_text.h"
#include "p_http_response.h"
#include "service_extension_request.h"
#include "time_source.h"
#include "vn_account.h"
#include "vn_http.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct LoadRecord {
  std::optional<qint64> lastLoadMs;
  QString userId;
};

LoadRecord& loadRecord() {
  static LoadRecord record;
  return record;
}

std::optional<QCborMap> answerObject(const PHttpResponse& response) {
  if (!response.isSuccessful()) {
    return std::nullopt;
  }
  try {
    return response.jsonData();
  } catch (const std::exception&) {
    return std::nullopt;  // a body that is not JSON is no description
  }
}

QCborMap blockOf(const QCborMap& answer, const QString& key) {
  const QCborValue block = answer.value(key);
  return block.isMap() ? block.toMap() : QCborMap();
}

void applyAnswer(VNAccount& account, const QCborMap& answer) {
  QCborMap rest = answer;
  for (const QString& key : {u"user"_s, u"service"_s, u"utils"_s}) {
    rest.remove(key);
  }
  account.setServiceExtMap(rest);
  if (answer.contains(u"user"_s)) {
    account.setUserMap(blockOf(answer, u"user"_s));
  }
  if (answer.contains(u"service"_s)) {
    account.setServiceMap(blockOf(answer, u"service"_s));
  }
  if (answer.contains(u"utils"_s)) {
    account.setUtilsMap(blockOf(answer, u"utils"_s));
  }
}

}  // namespace

QCoro::Task<bool> ExtensionServiceOnVNAccount::loadExtensionServiceInfo(
    std::shared_ptr<VNAccount> account, bool addAccount, bool force) {
  if (!account || !account->token()) {
    co_return false;
  }
  LoadRecord& record = loadRecord();
  if (!force && !addAccount && record.lastLoadMs &&
      vn::toolkit::nowMs() - *record.lastLoadMs < kThrottleSeconds * 1000) {
    co_return true;
  }
  try {
    auto request = std::make_shared<ServiceExtensionRequest>(
        account->token(), account->clientId().value_or(QString()), addAccount);
    auto call = VNHttp::share().fire(request);
    const PHttpResponse response = co_await std::move(call);
    const std::optional<QCborMap> answer = answerObject(response);
    if (!answer) {
      account->_notifyListenersInfoModify();
      co_return false;
    }
    applyAnswer(*account, *answer);
    record.lastLoadMs = vn::toolkit::nowMs();
    record.userId = account->userid();
    account->_notifyListenersInfoModify();
    co_return true;
  } catch (...) {
    VnLogger::error(u"[vn_account_service][loadExtensionServiceInfo] error: "_s +
                    vn::tool::exceptionText(std::current_exception()));
  }
  co_return false;
}

bool ExtensionServiceOnVNAccount::hasCalledToday(const QString& userId) {
  const LoadRecord& record = loadRecord();
  if (!record.lastLoadMs) {
    return false;
  }
  const QDate loaded = QDateTime::fromMSecsSinceEpoch(*record.lastLoadMs).date();
  const QDate today = QDateTime::fromMSecsSinceEpoch(vn::toolkit::nowMs()).date();
  return loaded == today && (userId.isEmpty() || userId == record.userId);
}

void ExtensionServiceOnVNAccount::resetLoadRecord() { loadRecord() = {}; }

// VNAccount's readers of the service, utils and extended maps.

namespace amr = account_map_reader;

qint64 VNAccount::serviceId() const { return amr::integer(_serviceMap, u"serviceid"_s, 0); }

qint64 VNAccount::serviceProductid() const {
  return amr::integer(_serviceMap, u"productid"_s, -1);
}

qint64 VNAccount::serviceLevel() const { return amr::integer(_serviceMap, u"level"_s, 0); }

qint64 VNAccount::serviceExpireDate() const {
  return amr::integer(_serviceMap, u"expiredate"_s, 0);
}

QString VNAccount::serviceProductGroup() const {
  return amr::text(_serviceMap, u"product_group"_s);
}

bool VNAccount::isPersonal() const { return serviceProductGroup() == u"personal"_s; }

std::optional<QCborMap> VNAccount::_extendsMap() const {
  const std::optional<QCborMap> extends = amr::object(_serviceMap, u"extends"_s);
  if (!extends) {
    return std::nullopt;
  }
  for (auto it = extends->begin(); it != extends->end(); ++it) {
    if (!it.key().isString()) {
      return std::nullopt;
    }
  }
  return extends;
}

QString VNAccount::serviceGradeName() const {
  return amr::scalarText(_extendsMap(), u"grade_name"_s).value_or(u"free"_s);
}

QCborMap VNAccount::serviceName() const {
  if (const auto names = amr::object(_extendsMap(), u"product_name"_s)) {
    return *names;
  }
  return {{u"zh_cn"_s, u"免费版"_s}, {u"en"_s, u"Free."_s}, {u"zh_tw"_s, u"免費版"_s}};
}

bool VNAccount::isTeamCreator() const {
  const auto teamInfo = amr::object(_extendsMap(), u"teaminfo"_s);
  return amr::flag(amr::object(teamInfo, u"member"_s), u"is_creator"_s);
}

QCborMap ExtensionServiceOnVNAccount::serviceGuideMap(const VNAccount& account) {
  if (const auto guide = amr::object(account.serviceExtMap(), u"service_guide"_s)) return *guide;
  return defaultServiceGuideMap();
}

QCborMap ExtensionServiceOnVNAccount::defaultServiceGuideMap() {
  const auto languages = [](const QString& zhCn, const QString& zhTw, const QString& en) {
    return QCborMap{{u"zh_cn"_s, zhCn}, {u"zh_tw"_s, zhTw}, {u"en"_s, en}};
  };
  QCborMap features;
  features.insert(u"zh_cn"_s, QCborArray{u"多设备管理"_s, u"高清画质"_s, u"文件传输"_s});
  features.insert(u"zh_tw"_s, QCborArray{u"多設備管理"_s, u"高清畫質"_s, u"文件傳輸"_s});
  features.insert(u"en"_s, QCborArray{u"Multi-device management"_s, u"HD picture"_s, u"File transfer"_s});
  features.insert(u"icon"_s, QCborArray{u"devices"_s, u"hd"_s, u"file"_s});
  return {{u"guide_title"_s, languages(u"免费版权益"_s, u"免費版權益"_s, u"Free plan benefits"_s)},
          {u"highlight_features"_s, features}};
}

QString VNAccount::serviceIcon() const { return amr::text(_serviceExtMap, u"icon"_s); }

bool VNAccount::needMobGrant() const { return amr::flag(_utilsMap, u"need_mob_grant"_s); }
