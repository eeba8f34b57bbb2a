#include "ws_store.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "push_environment.h"
#include "secret_protector.h"
#include "web_socket_connect_helper.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

bool gLocalServiceMode = false;
const QString kBase = u"base"_s;

QString clientIdKey() { return WSStore::localServiceMode() ? u"client_id_pcclient"_s : u"client_id"_s; }
QString secretKey() { return WSStore::localServiceMode() ? u"secret_pcclient"_s : u"secret"_s; }

}  // namespace

void WSStore::setLocalServiceMode(bool on) { gLocalServiceMode = on; }
bool WSStore::localServiceMode() { return gLocalServiceMode; }

QCoro::Task<std::optional<QString>> WSStore::readSecret(QString key) {
  auto& env = PushEnvironment::current();
  auto pending = env.storeGet(key);
  const std::optional<QString> stored = co_await pending;
  if (!stored || stored->isEmpty()) co_return stored;
  if (!SecretProtector::isProtected(*stored)) {
    auto rewrite = env.storeSet(key, SecretProtector::protect(*stored));
    co_await rewrite;
    co_return stored;
  }
  const auto plain = SecretProtector::unprotect(*stored);
  if (!plain) VnLogger::warning(u"[ws_store] [readSecret] a protected value does not decrypt: "_s + key);
  co_return plain;
}

QCoro::Task<> WSStore::writeSecret(QString key, std::optional<QString> value) {
  std::optional<QString> stored = value;
  if (value && !value->isEmpty()) stored = SecretProtector::protect(*value);
  auto pending = PushEnvironment::current().storeSet(key, stored);
  co_await pending;
}

QCoro::Task<std::optional<QString>> WSStore::getClientId() {
  auto& env = PushEnvironment::current();
  auto pending = env.storeGet(clientIdKey());
  const std::optional<QString> stored = co_await pending;
  if (stored && !stored->isEmpty()) co_return stored;
  if (localServiceMode()) {
    const QString fromService = env.serviceClientId();
    if (!fromService.isEmpty()) env.storeSet(u"client_id_pcclient"_s, fromService);
    co_return fromService;
  }
  // Stand-alone engines ask the back end for an identity of their own (stored by the helper).
  auto requested = WebSocketConnectHelper::share().getClientInfoWithRequest();
  const std::optional<ClientInfo> info = co_await requested;
  if (!info) co_return std::nullopt;
  co_return info->clientId;
}

QCoro::Task<> WSStore::setClientId(std::optional<QString> clientId) {
  auto pending = PushEnvironment::current().storeSet(clientIdKey(), clientId);
  co_await pending;
}

QCoro::Task<std::optional<QString>> WSStore::getSecret() {
  auto pending = readSecret(secretKey());
  const std::optional<QString> stored = co_await pending;
  if (!localServiceMode() || (stored && !stored->isEmpty())) co_return stored;
  const QString fromService = PushEnvironment::current().serviceSecretId();
  if (!fromService.isEmpty()) writeSecret(u"secret_pcclient"_s, fromService);
  co_return fromService;
}

QCoro::Task<> WSStore::setSecret(std::optional<QString> secret) {
  auto pending = writeSecret(secretKey(), secret);
  co_await pending;
}

std::optional<WSSLoginInfo> WSStore::getWssLoginInfoWithConfig() {
  auto& env = PushEnvironment::current();
  const QString endpoint = env.serviceConfig(kBase, u"endpoint"_s, QString());
  const QString auth = env.serviceConfig(kBase, u"client_auth"_s, QString());
  const QString expire = env.serviceConfig(kBase, u"expire_time"_s, QString());
  if (endpoint.isEmpty() || auth.isEmpty() || expire.isEmpty()) return std::nullopt;
  WSSLoginInfo info;
  info.endpoint = endpoint;
  info.clientAuth = ClientAuth{auth, QString(), 0};
  bool ok = false;
  const qint64 value = expire.toLongLong(&ok);
  info.expireTime = ok ? value : 0;
  return info;
}

void WSStore::setWssLoginInfoWithConfig(const std::optional<WSSLoginInfo>& info) {
  auto& env = PushEnvironment::current();
  const QString endpoint = info ? info->endpoint.value_or(QString()) : QString();
  const QString auth = info && info->clientAuth ? info->clientAuth->auth.value_or(QString()) : QString();
  const QString expire = info && info->expireTime ? QString::number(*info->expireTime) : QString();
  env.setServiceConfig(kBase, u"endpoint"_s, endpoint);
  env.setServiceConfig(kBase, u"client_auth"_s, auth);
  env.setServiceConfig(kBase, u"expire_time"_s, expire);
}

void WSStore::removeWssLoginInfoWithAccount() { setWssLoginInfoWithConfig(std::nullopt); }

QCoro::Task<std::optional<QString>> WSStore::getWssLoginInfo() {
  auto pending = PushEnvironment::current().storeGet(u"wss_login_info"_s);
  co_return co_await pending;
}

QCoro::Task<> WSStore::setWssLoginInfo(QString text) {
  auto pending = PushEnvironment::current().storeSet(u"wss_login_info"_s, text);
  co_await pending;
}

QCoro::Task<std::optional<WSSLoginInfo>> WSStore::getWssLoginInfoWithAccount(QString account) {
  if (localServiceMode()) co_return getWssLoginInfoWithConfig();
  auto pending = getWssLoginInfo();
  const std::optional<QString> text = co_await pending;
  if (!text) co_return std::nullopt;
  const QJsonArray list = QJsonDocument::fromJson(text->toUtf8()).array();
  for (const QJsonValue& v : list) {
    const QJsonObject o = v.toObject();
    if (o.value(u"account"_s).toString() != account) continue;
    WSSLoginInfo info;
    info.endpoint = o.value(u"end_point"_s).toString();
    const QString auth = o.value(u"auth"_s).toString();
    info.clientAuth = ClientAuth{SecretProtector::unprotect(auth).value_or(QString()), o.value(u"client_id"_s).toString(),
                                 o.value(u"expire_ttl"_s).toInteger()};
    info.expireTime = o.value(u"request_time"_s).toInteger();
    co_return info;
  }
  co_return std::nullopt;
}

QCoro::Task<> WSStore::setWssLoginInfoWithAccount(QString account, std::optional<WSSLoginInfo> info) {
  if (localServiceMode()) {
    setWssLoginInfoWithConfig(info);
    co_return;
  }
  const ClientAuth auth = info && info->clientAuth ? *info->clientAuth : ClientAuth{};
  const QString authText = auth.auth.value_or(QString());
  QJsonObject entry{{u"account"_s, account},
                    {u"end_point"_s, info ? info->endpoint.value_or(QString()) : QString()},
                    {u"auth"_s, authText.isEmpty() ? QString() : SecretProtector::protect(authText)},
                    {u"client_id"_s, auth.clientId.value_or(QString())},
                    {u"expire_ttl"_s, auth.expireTtl.value_or(0)},
                    {u"request_time"_s, info ? info->expireTime.value_or(0) : 0}};
  auto pending = getWssLoginInfo();
  const std::optional<QString> text = co_await pending;
  QJsonArray list = text ? QJsonDocument::fromJson(text->toUtf8()).array() : QJsonArray();
  bool replaced = false;
  for (qsizetype i = 0; i < list.size(); ++i) {
    if (list[i].toObject().value(u"account"_s).toString() == account) {
      list[i] = entry;
      replaced = true;
      break;
    }
  }
  if (!replaced) list.append(entry);
  auto write = setWssLoginInfo(QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
  co_await write;
}
