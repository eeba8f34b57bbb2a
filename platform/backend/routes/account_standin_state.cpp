#include "account_standin_state.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <algorithm>
#include <cstdio>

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
  const QString domain = settings.tokenDomainPort ? authorityOf(tokenPort) : u"127.0.0.1"_s;
  const QJsonObject claims{{u"uid"_s, user.userId},
                           {u"exp"_s, isa + settings.lifetime},
                           {u"isa"_s, isa},
                           {u"ser"_s, domain},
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
  save();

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
  save();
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
  if (cmd == u"account.revoke"_s || cmd == u"account.expire"_s) {
    if (!userByName(name)) return failed(cmd.mid(8) + u": unknown account"_s);
    return forget(name, cmd == u"account.revoke"_s);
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
  user.bindMobile = request.value(u"bindmobile"_s).toString();
  user.initPassword = request.value(u"isinitpw"_s).toBool();
  user.wechatBound = request.value(u"isauthorizeweixin"_s).toBool();
  user.betaInvited = request.value(u"beta_invited"_s).toBool();
  user.service = request.value(u"service"_s).toObject();
  if (user.name.isEmpty() || user.userId.isEmpty()) {
    return account_state_detail::failed(u"addUser needs a name and a userid"_s);
  }
  _users.insert(user.name, user);
  save();
  return {{u"ok"_s, true}};
}

QJsonObject AccountStandinState::forget(const QString& name, bool refreshTokensToo) {
  const auto drop = [&name](QHash<QString, QString>& tokens) {
    qsizetype dropped = 0;
    for (auto it = tokens.begin(); it != tokens.end();) {
      if (it.value() == name) {
        it = tokens.erase(it);
        ++dropped;
      } else {
        ++it;
      }
    }
    return dropped;
  };
  const qsizetype access = drop(_accessTokens);
  const qsizetype refresh = refreshTokensToo ? drop(_refreshTokens) : 0;
  save();
  return {{u"ok"_s, true}, {u"accessTokens"_s, access}, {u"refreshTokens"_s, refresh}};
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
    } else if (key == u"tokenDomainPort"_s && value.isBool()) {
      settings.tokenDomainPort = value.toBool();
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
  const QString stateFile = _stateFile;
  const bool tokenDomainPort = _tokenDomainPortDefault;
  *this = AccountStandinState();
  setTokenDomainPortDefault(tokenDomainPort);
  setSeedUsers(seeded);
  _stateFile = stateFile;
  save();
}

namespace account_state_detail {

constexpr int kStateVersion = 1;

QJsonObject userJson(const StandinAccountUser& user) {
  return {{u"name"_s, user.name},         {u"passwordMd5"_s, user.passwordMd5},
          {u"userid"_s, user.userId},     {u"nick"_s, user.nick},
          {u"mobile"_s, user.mobile},     {u"email"_s, user.email},
          {u"newDeviceAlert"_s, user.newDeviceAlert}, {u"service"_s, user.service},
          {u"beta_invited"_s, user.betaInvited}};
}

QJsonObject tokensJson(const QHash<QString, QString>& tokens) {
  QJsonObject json;
  for (auto it = tokens.begin(); it != tokens.end(); ++it) json.insert(it.key(), it.value());
  return json;
}

bool readTokens(const QJsonValue& value, QHash<QString, QString>& tokens) {
  if (!value.isObject()) return false;
  const QJsonObject json = value.toObject();
  for (auto it = json.begin(); it != json.end(); ++it) {
    if (!it.value().isString()) return false;
    tokens.insert(it.key(), it.value().toString());
  }
  return true;
}

}  // namespace account_state_detail

bool AccountStandinState::attachStateFile(const QString& path, QString* error) {
  using namespace account_state_detail;
  QFile file(path);
  if (file.exists()) {
    if (!file.open(QIODevice::ReadOnly)) {
      *error = path + u": cannot be read: "_s + file.errorString();
      return false;
    }
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parse);
    const QJsonObject json = document.object();
    QHash<QString, QString> accessTokens;
    QHash<QString, QString> refreshTokens;
    QList<StandinAccountUser> users;
    bool valid = parse.error == QJsonParseError::NoError && document.isObject() &&
                 json.value(u"version"_s).toInt() == kStateVersion &&
                 json.value(u"users"_s).isArray() &&
                 readTokens(json.value(u"accessTokens"_s), accessTokens) &&
                 readTokens(json.value(u"refreshTokens"_s), refreshTokens);
    for (const QJsonValue& value : json.value(u"users"_s).toArray()) {
      const QJsonObject entry = value.toObject();
      StandinAccountUser user{entry.value(u"name"_s).toString(),
                              entry.value(u"passwordMd5"_s).toString(),
                              entry.value(u"userid"_s).toString(),
                              entry.value(u"nick"_s).toString(),
                              entry.value(u"mobile"_s).toString(),
                              entry.value(u"email"_s).toString(),
                              entry.value(u"newDeviceAlert"_s).toBool()};
      user.service = entry.value(u"service"_s).toObject();
      user.betaInvited = entry.value(u"beta_invited"_s).toBool();
      valid = valid && !user.name.isEmpty() && !user.userId.isEmpty();
      users.append(user);
    }
    if (!valid) {
      *error = path + u": not an account state file of this back end (left as it is; "_s +
               u"remove it to start afresh)"_s;
      return false;
    }
    // The seed's accounts stay as the seed has them; the others come back as they were.
    for (const StandinAccountUser& user : users) {
      if (!_users.contains(user.name)) _users.insert(user.name, user);
    }
    _accessTokens = accessTokens;
    _refreshTokens = refreshTokens;
    _serial = json.value(u"serial"_s).toInt();
  }
  _stateFile = path;
  save();
  return true;
}

void AccountStandinState::save() const {
  using namespace account_state_detail;
  if (_stateFile.isEmpty()) return;
  QJsonArray users;
  for (const StandinAccountUser& user : _users) {
    const bool seeded = std::any_of(_seedUsers.begin(), _seedUsers.end(),
                                    [&user](const StandinAccountUser& s) { return s.name == user.name; });
    if (!seeded) users.append(userJson(user));
  }
  const QJsonObject json{{u"version"_s, kStateVersion},
                         {u"serial"_s, _serial},
                         {u"users"_s, users},
                         {u"accessTokens"_s, tokensJson(_accessTokens)},
                         {u"refreshTokens"_s, tokensJson(_refreshTokens)}};
  // Written beside and moved over, so a crash leaves the old file whole; 0600 before anything is
  // written, since it holds live tokens.
  const QString temporary = _stateFile + u".new"_s;
  QFile file(temporary);
  const QByteArray bytes = QJsonDocument(json).toJson(QJsonDocument::Compact);
  const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                       file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                       file.write(bytes) == bytes.size() && file.flush();
  file.close();
  if (!written || std::rename(QFile::encodeName(temporary).constData(),
                              QFile::encodeName(_stateFile).constData()) != 0) {
    qWarning("account state: cannot write %s", qPrintable(_stateFile));
    QFile::remove(temporary);
  }
}

StandinAccountUser* AccountStandinState::userByBindMobile(const QString& number) {
  if (number.isEmpty()) return nullptr;
  for (auto it = _users.begin(); it != _users.end(); ++it) {
    if (it.value().bindMobile == number) return &it.value();
  }
  return nullptr;
}

void AccountStandinState::setSeedUsers(const QList<StandinAccountUser>& users) {
  _seedUsers = users;
  for (const StandinAccountUser& user : users) _users.insert(user.name, user);
}

}  // namespace vn::backend
