#include "vn_upgrade_mgr.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>

#include <exception>

#include "k_client.h"
#include "p_http_error.h"
#include "time_source.h"
#include "vn_account.h"
#include "vn_account_mgr.h"
#include "vn_config.h"
#include "vn_http.h"
#include "app_upgrade_check_request.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The publish service writes its expiry as local time without a zone; none when unreadable.
std::optional<QDateTime> parseLocal(const QString& text) {
  for (const QString& format : {u"yyyy-MM-dd HH:mm:ss"_s, u"yyyy-MM-dd HH:mm:ss.zzz"_s, u"yyyy-MM-ddTHH:mm:ss"_s}) {
    const QDateTime time = QDateTime::fromString(text, format);
    if (time.isValid()) return time;
  }
  const QDateTime iso = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (iso.isValid()) return iso;
  return std::nullopt;
}

QCoro::Task<QString> configuredLanguage() {
  QCoro::Task<QLocale> reading = VNConfig::share().getLanguage();
  const QLocale locale = co_await std::move(reading);
  co_return QLocale::languageToCode(locale.language());
}

}  // namespace

VNUpgradeMgr::Sources VNUpgradeMgr::defaultSources() {
  return {.account =
              [] {
                const std::shared_ptr<VNAccount> account = VNAccountMgr::share().currentAccount();
                return account ? account->name() : QString();
              },
          .fastcode =
              [] {
                const auto& info = VNAccountMgr::share().rpcLoginInfo();
                return info ? info->fastcode : QString();
              },
          .clientId = [] { return VNAccountMgr::share().clientId().value_or(QString()); },
          .language = &configuredLanguage};
}

VNUpgradeMgr& VNUpgradeMgr::share() {
  static VNUpgradeMgr instance;
  return instance;
}

VNUpgradeMgr::VNUpgradeMgr(Sources sources) : _sources(std::move(sources)) {}

QString VNUpgradeMgr::prefixedFastcode(const QString& fastcode) {
  if (fastcode.isEmpty() || fastcode.startsWith(u'k')) return fastcode;
  return u"k"_s + fastcode;
}

std::optional<VNPublish> VNUpgradeMgr::usablePublish(const QVariantMap& body, qint64 nowMs) {
  VNPublish publish = VNPublish::fromMap(body);
  if (!publish.expiredtime.isEmpty()) {
    const std::optional<QDateTime> expiry = parseLocal(publish.expiredtime);
    if (expiry && expiry->toMSecsSinceEpoch() <= nowMs) return std::nullopt;
  }
  if (!publish.version) return std::nullopt;
  return publish;
}

QCoro::Task<bool> VNUpgradeMgr::checkAppNewVersion(QString version, bool beta) {
  QString lang;
  if (_sources.language) {
    QCoro::Task<QString> reading = _sources.language();
    lang = co_await std::move(reading);
  }
  const QString account = _sources.account ? _sources.account() : QString();
  const QString fastcode = prefixedFastcode(_sources.fastcode ? _sources.fastcode() : QString());
  const QString clientId = _sources.clientId ? _sources.clientId() : QString();
  QCoro::Task<bool> checking = checkNewVersionApp(account, clientId, fastcode, KClient::getClientKey(), lang,
                                                  beta ? u"develop"_s : u"stable"_s, std::move(version));
  const bool found = co_await std::move(checking);
  if (found) _notifyStateModify();
  co_return found;
}

QCoro::Task<bool> VNUpgradeMgr::checkNewVersionApp(QString account, QString clientId, QString fastcode,
                                                   QString softwareId, QString lang, QString versiontype,
                                                   QString version) {
  auto request = std::make_shared<AppUpgradeCheckRequest>();
  request->softwareId = std::move(softwareId);
  request->version = std::move(version);
  request->lang = std::move(lang);
  request->versiontype = std::move(versiontype);
  request->account = std::move(account);
  request->fastcode = std::move(fastcode);
  request->clientId = std::move(clientId);
  try {
    auto fire = VNHttp::share().fire(request);
    const PHttpResponse response = co_await std::move(fire);
    if (response.statusCode != 200 || !response.data.isMap()) co_return false;
    const std::optional<VNPublish> publish =
        usablePublish(response.data.toMap().toVariantMap(), vn::toolkit::timeSource()->nowMs());
    if (!publish) co_return false;
    _appVersion = *publish->version;
    _isForce = publish->isforce;
    _hasNewVersion = true;
    co_return true;
  } catch (const std::exception&) {
    // The caller logs the result; a failure is "nothing new".
  }
  co_return false;
}

void VNUpgradeMgr::reset() {
  _hasNewVersion = false;
  _appVersion = VNAppVersion();
  _isForce = false;
}

void VNUpgradeMgr::addWeakListener(const std::shared_ptr<IUpgradeMgrStateListener>& listener) {
  for (const auto& entry : _listeners) {
    if (entry.lock() == listener) return;
  }
  _listeners.push_back(listener);
}

void VNUpgradeMgr::_notifyStateModify() {
  for (auto index = static_cast<qsizetype>(_listeners.size()) - 1; index >= 0; --index) {
    const std::shared_ptr<IUpgradeMgrStateListener> target = _listeners.at(static_cast<size_t>(index)).lock();
    if (!target) {
      _listeners.erase(_listeners.begin() + index);
      continue;
    }
    target->upgradeInfoModify(_hasNewVersion);
  }
}
