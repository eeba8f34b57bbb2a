#include "client_bind.h"

#include <QtCore/QCborMap>

#include "bind_add_host_request.h"
#include "get_fastcode_request.h"
#include "get_license_request.h"
#include "p_http_error.h"
#include "pexa_safe_convert.h"
#include "vn_http.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::client_bind {

// Nobody signed in and no client id: what the binding sees before start-up installs the
// account manager.
class NoAccount final : public IClientBindAccount {
 public:
  QString accountName() override { return {}; }
  QString clientId() override { return {}; }
  QMap<QString, QString> localRemoteIdMap() override { return _map; }
  void setLocalRemoteIdMap(const QMap<QString, QString>& map) override { _map = map; }

 private:
  QMap<QString, QString> _map;
};

bool isNumberZero(const QCborValue& value) {
  return (value.isInteger() && value.toInteger() == 0) || (value.isDouble() && value.toDouble() == 0.0);
}

// The answer's "code" as an integer; -1 when it is not a number.
int codeOf(const QCborValue& value) {
  if (value.isInteger()) {
    return static_cast<int>(value.toInteger());
  }
  if (value.isDouble()) {
    return static_cast<int>(value.toDouble());
  }
  return -1;
}

// A missing or null value is a single blank; any other value its text form.
QString textOrBlank(const QCborMap& map, const QString& key) {
  const QCborValue value = map.value(key);
  if (value.isUndefined() || value.isNull()) {
    return u" "_s;
  }
  return value.isString() ? value.toString() : vn::tool::textForm(value.toVariant());
}

QString textOrEmpty(const QCborMap& map, const QString& key) {
  const QCborValue value = map.value(key);
  if (value.isUndefined() || value.isNull()) {
    return {};
  }
  return value.isString() ? value.toString() : vn::tool::textForm(value.toVariant());
}

}  // namespace vn::client_bind

using namespace vn::client_bind;

ClientBind& ClientBind::share() {
  static ClientBind instance;
  return instance;
}

ClientBind::ClientBind()
    : _service(makeRpcClientBindService()), _account(std::make_shared<NoAccount>()) {}

void ClientBind::setAccount(std::shared_ptr<IClientBindAccount> account) {
  _account = account ? std::move(account) : std::make_shared<NoAccount>();
}

void ClientBind::setService(std::shared_ptr<IClientBindService> service) {
  _service = service ? std::move(service) : makeRpcClientBindService();
}

void ClientBind::resetForTest() {
  _remoteId.reset();
  _key.clear();
  _licenseInfo = {};
  _fastcodeInfo = {};
}

QCoro::Task<ClientBindResult> ClientBind::clientBind(QString name, QString mac, QString version) {
  ClientBindResult result = ClientBindResult::failure(-1);
  try {
    auto run = runBinding(std::move(name), std::move(mac), std::move(version));
    result = co_await std::move(run);
  } catch (const std::exception& error) {
    VnLogger::error(u"[client_bind] [clientBind] error: "_s + QString::fromUtf8(error.what()));
    result = ClientBindResult::failure(-1);
  } catch (...) {
    VnLogger::error(u"[client_bind] [clientBind] unknown error"_s);
    result = ClientBindResult::failure(-1);
  }
  co_return result;
}

QCoro::Task<ClientBindResult> ClientBind::runBinding(QString name, QString mac, QString version) {
  auto addCall = addHost(name, mac);
  const ClientBindResult added = co_await std::move(addCall);
  if (!added.ok) {
    co_return added;
  }
  if (_key.isEmpty()) {
    VnLogger::warning(u"[client_bind] [clientBind] no host key"_s);
    co_return ClientBindResult::failure(-1);
  }
  const QString hostKey = _key;
  auto licenseCall = getLicense(hostKey, version);
  const bool licensed = co_await std::move(licenseCall);
  if (!licensed) {
    co_return ClientBindResult::failure(-1);
  }
  if (_service->isConnect()) {
    _fastcodeInfo.fastcode = _service->getConfig(u"fastcode"_s, u"base"_s, QString());
    _fastcodeInfo.password = _service->getConfig(u"fastcodepsw"_s, u"base"_s, QString());
  }
  if (_fastcodeInfo.fastcode.isEmpty() || _fastcodeInfo.password.isEmpty()) {
    const QString loginCode = _licenseInfo.license;
    auto fastCall = getFastCode(loginCode, mac, version);
    const bool gotFastcode = co_await std::move(fastCall);
    if (!gotFastcode) {
      co_return ClientBindResult::failure(-1);
    }
  }
  auto writeCall = loginAccountSuccess();
  const bool written = co_await std::move(writeCall);
  if (!written) {
    co_return ClientBindResult::failure(-1);
  }
  if (!_service->isConnect()) {
    VnLogger::warning(u"[client_bind] [clientBind] service not connected"_s);
    co_return ClientBindResult::failure(-2);
  }
  _service->logoutNodisconnectplugin();
  _service->loginWithConfig();
  const QString accountName = _account->accountName();
  _service->setConfig(u"need_bind"_s, u"base"_s, u"1"_s);
  _service->setConfig(accountName, u"need_bind"_s, u"1"_s);
  if (_remoteId && !_remoteId->isEmpty() && !accountName.isEmpty()) {
    QMap<QString, QString> map = _account->localRemoteIdMap();
    map.insert(accountName, *_remoteId);
    _account->setLocalRemoteIdMap(map);
  }
  VnLogger::info(u"[client_bind] [clientBind] bound"_s);
  co_return ClientBindResult::success();
}

QCoro::Task<ClientBindResult> ClientBind::addHost(QString name, QString mac) {
  ClientBindResult result = ClientBindResult::failure(-1);
  try {
    auto call = VNHttp::share().fire(
        std::make_shared<BindAddHostRequest>(std::move(name), std::move(mac), _account->clientId()));
    const PHttpResponse response = co_await std::move(call);
    if (response.statusCode.value_or(-1) != 200) {
      co_return ClientBindResult::failure(response.statusCode.value_or(-1));
    }
    const std::optional<QCborMap> body = response.jsonData();
    if (body) {
      const QCborValue code = body->value(u"code"_s);
      if (isNumberZero(code)) {
        const QCborValue datas = body->value(u"datas"_s);
        if (datas.isMap()) {
          const QCborMap map = datas.toMap();
          if (map.contains(u"remoteid"_s)) {
            _remoteId = textOrEmpty(map, u"remoteid"_s);
          }
          if (map.contains(u"key"_s)) {
            _key = textOrEmpty(map, u"key"_s);
          }
        }
        co_return ClientBindResult::success();
      }
      result = ClientBindResult::failure(codeOf(code));
    }
  } catch (const PHttpError& error) {
    VnLogger::warning(u"[client_bind] [addHost] failed: "_s + QString::number(error.code));
    result = ClientBindResult::failure(error.code);
  } catch (const std::exception& error) {
    VnLogger::warning(u"[client_bind] [addHost] error: "_s + QString::fromUtf8(error.what()));
    result = ClientBindResult::failure(-1);
  }
  co_return result;
}

QCoro::Task<bool> ClientBind::getLicense(QString key, QString version) {
  bool ok = false;
  try {
    auto call = VNHttp::share().fire(std::make_shared<GetLicenseRequest>(std::move(key), std::move(version)));
    const PHttpResponse response = co_await std::move(call);
    const std::optional<QCborMap> body =
        response.statusCode.value_or(-1) == 200 ? response.jsonData() : std::nullopt;
    if (body && isNumberZero(body->value(u"code"_s))) {
      const QCborMap data = body->value(u"data"_s).toMap();
      const QCborValue address = data.value(u"address"_s);
      if (address.isMap()) {
        _licenseInfo.vornicServer = textOrBlank(address.toMap(), u"http"_s);
        _licenseInfo.vnapiServer = textOrBlank(address.toMap(), u"vnapi"_s);
      }
      const QCborValue license = data.value(u"license"_s);
      if (license.isMap()) {
        _licenseInfo.license = textOrBlank(license.toMap(), u"code"_s);
        _licenseInfo.licensePsw = textOrBlank(license.toMap(), u"auth"_s);
        _licenseInfo.expires = textOrBlank(license.toMap(), u"expiredate"_s);
      }
      const QCborValue service = data.value(u"service"_s);
      if (service.isMap()) {
        _licenseInfo.account = textOrBlank(service.toMap(), u"account"_s);
        _licenseInfo.levelName = textOrBlank(service.toMap(), u"servicename"_s);
        _licenseInfo.levelChanel = textOrBlank(service.toMap(), u"channel"_s);
      }
      const QCborValue modules = data.value(u"modules"_s);
      if (modules.isMap()) {
        _licenseInfo.isTransfer = pexaSafeBool(modules.toMap().value(u"istransfer"_s));
      }
      ok = true;
    } else {
      // A refused prelogon must not let the binding write an earlier host's credentials.
      VnLogger::warning(u"[client_bind] [getLicense] refused"_s);
    }
  } catch (const std::exception& error) {
    VnLogger::warning(u"[client_bind] [getLicense] error: "_s + QString::fromUtf8(error.what()));
    ok = false;
  }
  co_return ok;
}

QCoro::Task<bool> ClientBind::getFastCode(QString code, QString mac, QString version) {
  bool ok = false;
  try {
    auto call = VNHttp::share().fire(
        std::make_shared<GetFastcodeRequest>(std::move(code), std::move(mac), std::move(version)));
    const PHttpResponse response = co_await std::move(call);
    const std::optional<QCborMap> body =
        response.statusCode.value_or(-1) == 200 ? response.jsonData() : std::nullopt;
    if (body && isNumberZero(body->value(u"code"_s))) {
      const QCborValue data = body->value(u"data"_s);
      if (data.isMap()) {
        _fastcodeInfo.fastcode = textOrEmpty(data.toMap(), u"fastcode"_s);
        _fastcodeInfo.password = textOrEmpty(data.toMap(), u"password"_s);
      }
      ok = true;
    } else {
      VnLogger::warning(u"[client_bind] [getFastCode] refused"_s);
    }
  } catch (const std::exception& error) {
    VnLogger::warning(u"[client_bind] [getFastCode] error: "_s + QString::fromUtf8(error.what()));
    ok = false;
  }
  co_return ok;
}

QCoro::Task<bool> ClientBind::loginAccountSuccess() {
  // Another host's settings must not carry over to this one.
  const QString held = _service->getConfig(u"license"_s, u"base"_s, QString());
  if (!held.isEmpty() && held != _licenseInfo.license) {
    VnLogger::info(u"[client_bind] [loginAccountSuccess] another host's license, clearing"_s);
    clearConfig();
  }
  const LicenseInfo& info = _licenseInfo;
  const QList<std::pair<QString, QString>> values{
      {u"account"_s, info.account},
      {u"level"_s, QString()},
      {u"levelname"_s, info.levelName},
      {u"levelchanel"_s, info.levelChanel},
      {u"istransfer"_s, info.isTransfer ? u"true"_s : u"false"_s},
      {u"ismessage"_s, QString()},
      {u"expires"_s, info.expires},
      {u"vorniccode"_s, _key},
      {u"logintype"_s, u"0"_s},
      {u"license"_s, info.license},
      {u"licensepsw"_s, info.licensePsw},
      {u"fastcode"_s, _fastcodeInfo.fastcode},
      {u"fastcodepsw"_s, _fastcodeInfo.password},
      {u"vornicserver"_s, info.vornicServer},
      {u"vnapiserver"_s, info.vnapiServer},
      {u"isfastcodelogin"_s, u"0"_s},
  };
  for (const auto& [key, value] : values) {
    _service->setConfig(key, u"base"_s, value);
  }
  co_return true;
}

void ClientBind::clearConfig() {
  static const QList<std::array<const char16_t*, 3>> kReset{
      {u"Common", u"serviceonly", u"0"},
      {u"Common", u"notify", u"1"},
      {u"base", u"closeremind", u"0"},
      {u"Common", u"logpath", u""},
      {u"Common", u"EnableVpn", u"0"},
      {u"Common", u"Projection", u"1"},
      {u"desktop", u"RecordPath", u""},
      {u"desktop", u"EnableRecord", u"0"},
      {u"local_security", u"autoLockDesktop_new", u"2"},
      {u"local_security", u"autoLockDesktop_start", u"0"},
      {u"desktopmonitor", u"enable", u"0"},
      {u"Security", u"CustomPassword", u""},
      {u"Security", u"UseCustomPassword", u"0"},
      {u"Security", u"UseWindowUser", u"1"},
      {u"Security", u"WakeUpPassword", u""},
      {u"Security", u"WakeUpSelected", u"0"},
      {u"Security", u"encry_pwd", u""},
      {u"Security", u"Whitelist", u""},
      {u"Security", u"Blacklist", u""},
      {u"Security", u"switch", u"0"},
      {u"Security", u"Enable", u"0"},
      {u"Security", u"LimitLoginAccessTime", u""},
      {u"Security", u"EnableLimitLoginAccess", u"0"},
      {u"Security", u"HarassOption", u"1"},
      {u"Security", u"sensitive_process_list", u""},
      {u"Security", u"sensitive_process", u"0"},
      {u"Security", u"show_wrong_process", u"2"},
  };
  for (const auto& [section, key, value] : kReset) {
    _service->setConfig(QString::fromUtf16(key), QString::fromUtf16(section), QString::fromUtf16(value));
  }
}
