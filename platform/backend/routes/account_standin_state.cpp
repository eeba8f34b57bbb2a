#include "account_standin_state.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QJsonDocument>

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace account_state_detail {

constexpr qint64 kThirtyDays = 2'592'000;

QByteArray base64Url(const QByteArray& bytes) {
  return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QJsonObject failed(const QString& error) { return {{u"ok"_s, false}, {u"error"_s, error}}; }

QString authorityOf(quint16 port) { return u"127.0.0.1:"_s + QString::number(port); }

}  // namespace account_state_detail

QJsonObject AccountStandinState::issue(const StandinAccountUser& user,
                                       const QHash<QString, quint16>& ports, quint16 servingPort) {
  using namespace account_state_detail;
  const qint64 isa =
      settings.issuedAt != 0 ? settings.issuedAt : QDateTime::currentSecsSinceEpoch();
  const quint16 tokenPort = ports.value(settings.tokenHost, servingPort);
  const QJsonObject claims{{u"uid"_s, user.userId},
                           {u"exp"_s, isa + settings.lifetime},
                           {u"isa"_s, isa},
                           {u"ser"_s, authorityOf(tokenPort)},
                           {u"iss"_s, user.name}};
  ++_serial;
  // The signature is a placeholder: the client only reads the payload.
  const QString accessToken = QString::fromLatin1(
      base64Url(R"({"alg":"HS256","typ":"JWT"})") + '.' +
      base64Url(QJsonDocument(claims).toJson(QJsonDocument::Compact)) + '.' +
      base64Url("standin-signature-" + QByteArray::number(_serial)));
  const QString refreshToken = u"standin-refresh-"_s + QString::number(_serial);
  _accessTokens.insert(accessToken, user.name);
  _refreshTokens.insert(refreshToken, user.name);

  QJsonObject answer{{u"access_token"_s, accessToken}, {u"refresh_token"_s, refreshToken}};
  const QJsonValue& ttl = settings.refreshTtl;
  if (ttl == u"relative"_s) {
    answer.insert(u"refresh_ttl"_s, kThirtyDays);
  } else if (ttl == u"absolute"_s) {
    answer.insert(u"refresh_ttl"_s, QString::number(isa + kThirtyDays));
  } else if (ttl != u"missing"_s) {
    answer.insert(u"refresh_ttl"_s, ttl);
  }
  return answer;
}

StandinAccountUser* AccountStandinState::userByAccessToken(const QString& accessToken) {
  const auto found = _accessTokens.constFind(accessToken);
  return found == _accessTokens.constEnd() ? nullptr : userByName(found.value());
}

StandinAccountUser* AccountStandinState::userByName(const QString& name) {
  const auto found = _users.find(name);
  return found == _users.end() ? nullptr : &found.value();
}

std::optional<QString> AccountStandinState::takeRefreshToken(const QString& refreshToken) {
  const auto found = _refreshTokens.constFind(refreshToken);
  if (found == _refreshTokens.constEnd()) return std::nullopt;
  const QString name = found.value();
  _refreshTokens.remove(refreshToken);
  return name;
}

QJsonObject AccountStandinState::command(const QJsonObject& request,
                                         const QHash<QString, quint16>& ports) {
  using namespace account_state_detail;
  const QString cmd = request.value(u"cmd"_s).toString();
  if (cmd == u"account.addUser"_s) return addUser(request);
  if (cmd == u"account.set"_s) return applySettings(request);
  const QString name = request.value(u"name"_s).toString();
  if (cmd == u"account.addCode"_s) {
    const QString kind = request.value(u"kind"_s).toString();
    const QString code = request.value(u"code"_s).toString();
    if (code.isEmpty() || !userByName(name)) return failed(u"addCode needs a code and a known name"_s);
    if (kind == u"external"_s) {
      externalCodes.insert(code, name);
    } else if (kind == u"wechat"_s) {
      wechatCodes.insert(code, name);
    } else {
      return failed(u"addCode: kind is external or wechat"_s);
    }
    return {{u"ok"_s, true}};
  }
  if (cmd == u"account.addInterior"_s) {
    const QString skey = request.value(u"skey"_s).toString();
    if (skey.isEmpty() || !userByName(name)) return failed(u"addInterior needs a skey and a known name"_s);
    interiorSkeys.insert(name, skey);
    return {{u"ok"_s, true}};
  }
  if (cmd == u"account.issue"_s) {
    const StandinAccountUser* user = userByName(name);
    if (!user) return failed(u"issue: unknown account"_s);
    QJsonObject answer = issue(*user, ports, ports.value(settings.clientApiHost));
    answer.insert(u"ok"_s, true);
    return answer;
  }
  return failed(u"unknown command: "_s + cmd);
}

QJsonObject AccountStandinState::addUser(const QJsonObject& request) {
  StandinAccountUser user;
  user.name = request.value(u"name"_s).toString();
  user.passwordMd5 = request.contains(u"passwordMd5"_s)
                         ? request.value(u"passwordMd5"_s).toString().toLower()
                         : QString::fromLatin1(QCryptographicHash::hash(
                                                   request.value(u"password"_s).toString().toUtf8(),
                                                   QCryptographicHash::Md5)
                                                   .toHex());
  user.userId = request.value(u"userid"_s).toString();
  user.nick = request.value(u"nick"_s).toString();
  user.mobile = request.value(u"mobile"_s).toString();
  user.email = request.value(u"email"_s).toString();
  user.newDeviceAlert = request.value(u"newDeviceAlert"_s).toBool();
  if (user.name.isEmpty() || user.userId.isEmpty()) {
    return account_state_detail::failed(u"addUser needs a name and a userid"_s);
  }
  _users.insert(user.name, user);
  return {{u"ok"_s, true}};
}

QJsonObject AccountStandinState::applySettings(const QJsonObject& request) {
  for (auto it = request.begin(); it != request.end(); ++it) {
    const QString& key = it.key();
    const QJsonValue& value = it.value();
    if (key == u"cmd"_s) continue;
    if (key == u"lifetime"_s && value.isDouble()) {
      settings.lifetime = value.toInteger();
    } else if (key == u"refreshTtl"_s) {
      settings.refreshTtl = value;
    } else if (key == u"isa"_s && value.isDouble()) {
      settings.issuedAt = value.toInteger();
    } else if (key == u"refreshNonJwt"_s && value.isBool()) {
      settings.refreshNonJwt = value.toBool();
    } else if (key == u"tokenHost"_s && value.isString()) {
      settings.tokenHost = value.toString();
    } else if (key == u"clientApiHost"_s && value.isString()) {
      settings.clientApiHost = value.toString();
    } else if (key == u"passportCode"_s && value.isString()) {
      settings.passportCode = value.toString();
    } else if (key == u"meExtend"_s && value.isObject()) {
      settings.meExtend = value.toObject();
    } else {
      return account_state_detail::failed(u"account.set: bad setting "_s + key);
    }
  }
  return {{u"ok"_s, true}};
}

void AccountStandinState::reset() {
  const QList<StandinAccountUser> seeded = std::move(_seedUsers);
  *this = AccountStandinState();
  setSeedUsers(seeded);
}

void AccountStandinState::setSeedUsers(const QList<StandinAccountUser>& users) {
  _seedUsers = users;
  for (const StandinAccountUser& user : users) _users.insert(user.name, user);
}

}  // namespace vn::backend
