#include <QtCore/QCryptographicHash>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMessageAuthenticationCode>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrlQuery>

#include <memory>

#include "account_standin_state.h"
#include "install_settings.h"
#include "standin_routes.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace user_config_routes_detail {

// The configuration modules written so far: by the account's user id (empty for a request
// without a known token), then by "<type>/<module>". Forgotten on the server's reset.
using AccountModules = QHash<QString, QHash<QString, QJsonObject>>;

// The bytes of each module's "config_data" as the client sent them, in the same keys: a parsed
// object has lost the order in which the client wrote its keys, and tests check that order.
QHash<QString, QHash<QString, QByteArray>>& storedTexts() {
  static QHash<QString, QHash<QString, QByteArray>> texts;
  return texts;
}

// The raw "config_data" values of {"configurations":[{...,"config_data":<value>},...]}, one per
// item in order (empty for an item without one). The body was already parsed as valid JSON.
QList<QByteArray> rawConfigData(const QByteArray& body) {
  QList<QByteArray> values;
  int depth = 0;
  bool inString = false;
  qsizetype stringStart = -1;
  QByteArray lastKey;
  qsizetype valueStart = -1;
  int valueDepth = 0;
  for (qsizetype i = 0; i < body.size(); ++i) {
    const char c = body.at(i);
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
        lastKey = body.mid(stringStart + 1, i - stringStart - 1);
      }
      continue;
    }
    if (c == '"') {
      inString = true;
      stringStart = i;
    } else if (c == ':' && depth == 3 && valueStart < 0 && lastKey == "config_data") {
      valueStart = i + 1;
      valueDepth = depth;
    } else if (c == '{' || c == '[') {
      if (depth == 2 && c == '{') values.append(QByteArray());
      ++depth;
    } else if (c == '}' || c == ']') {
      if (valueStart >= 0 && depth == valueDepth) {
        values.last() = body.mid(valueStart, i - valueStart).trimmed();
        valueStart = -1;
      }
      --depth;
    } else if (c == ',' && valueStart >= 0 && depth == valueDepth) {
      values.last() = body.mid(valueStart, i - valueStart).trimmed();
      valueStart = -1;
    }
  }
  return values;
}

AccountModules& storedModules() {
  static AccountModules modules;
  return modules;
}

QString callerUserId(AccountStandinState* accounts, const StandinRouteCall& call) {
  if (!accounts) return {};
  const QString header = call.request.header(u"authorization"_s);
  if (!header.startsWith(u"Bearer "_s)) return {};
  const StandinAccountUser* user = accounts->userByAccessToken(header.mid(7));
  return user ? user->userId : QString();
}

// The user id of an account named by its sign-in name or its user id; the name itself when no
// account has it, so modules stored without a known token stay reachable as "".
QString accountKey(AccountStandinState* accounts, const QString& account) {
  if (accounts && !account.isEmpty()) {
    if (const StandinAccountUser* user = accounts->userByName(account)) return user->userId;
  }
  return account;
}

StandinAnswer jsonAnswer(int status, const QJsonObject& body) {
  StandinAnswer answer;
  answer.status = status;
  answer.headers.append({u"Content-Type"_s, u"application/json"_s});
  answer.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
  return answer;
}

// Why a write's signature headers are refused; empty when they hold.
QString signatureProblem(const StandinRequest& request, const QByteArray& contentHash) {
  const QString timestamp = request.header(u"x-ca-timestamp"_s);
  const QString nonce = request.header(u"x-ca-nonce"_s);
  const QString signature = request.header(u"x-ca-signature"_s);
  if (timestamp.isEmpty() || nonce.isEmpty() || signature.isEmpty()) return u"signature/missing"_s;
  static const QRegularExpression kTimestamp(u"^[0-9]+$"_s);
  static const QRegularExpression kNonce(u"^[a-z0-9]{16}$"_s);
  if (!kTimestamp.match(timestamp).hasMatch() || !kNonce.match(nonce).hasMatch()) {
    return u"signature/malformed"_s;
  }
  const QByteArray key = vn::platform::installSetting(u"user_config"_s, u"signing_key"_s).toUtf8();
  if (key.isEmpty()) return u"signature/no_key"_s;
  const QByteArray signedText =
      "timestamp=" + timestamp.toUtf8() + "&nonce=" + nonce.toUtf8() + "&content_hash=" + contentHash;
  const QByteArray expected =
      QMessageAuthenticationCode::hash(signedText, key, QCryptographicHash::Sha256).toHex();
  if (signature.toLatin1() != expected) return u"signature/invalid"_s;
  return {};
}

std::optional<StandinAnswer> answerRead(AccountStandinState* accounts, const StandinRouteCall& call) {
  const QHash<QString, QJsonObject> stored = storedModules().value(callerUserId(accounts, call));
  const QUrlQuery query(call.request.query);
  const QString type = query.queryItemValue(u"type"_s, QUrl::FullyDecoded);
  const QStringList modules =
      query.queryItemValue(u"modules"_s, QUrl::FullyDecoded).split(u',', Qt::SkipEmptyParts);
  QJsonArray configurations;
  for (const QString& module : modules) {
    const auto found = stored.constFind(type + u'/' + module);
    if (found == stored.constEnd()) continue;
    configurations.append(QJsonObject{
        {u"type"_s, type}, {u"module"_s, module}, {u"config_data"_s, found.value()}});
  }
  return jsonAnswer(200, {{u"configurations"_s, configurations}});
}

std::optional<StandinAnswer> answerWrite(AccountStandinState* accounts, const StandinRouteCall& call) {
  const QByteArray& body = call.request.body;
  const QByteArray contentHash = QCryptographicHash::hash(body, QCryptographicHash::Md5).toHex();
  const QString problem = signatureProblem(call.request, contentHash);
  // The hash of the bytes received: a test compares it with the hash of the text it expects.
  call.log.append({{u"route"_s, u"configs/v2"_s},
                   {u"contentHash"_s, QString::fromLatin1(contentHash)},
                   {u"nonce"_s, call.request.header(u"x-ca-nonce"_s)},
                   {u"signature"_s, problem.isEmpty() ? u"valid"_s : problem}});
  if (!problem.isEmpty()) return jsonAnswer(401, {{u"error"_s, problem}});

  const QJsonDocument document = QJsonDocument::fromJson(body);
  const QJsonValue list = document.object().value(u"configurations"_s);
  if (!document.isObject() || !list.isArray()) {
    return jsonAnswer(400, {{u"error"_s, u"configs/invalid_body"_s}});
  }
  // Checked as a whole first: a refused write stores none of its modules.
  const QJsonArray items = list.toArray();
  QList<std::pair<QString, QJsonObject>> accepted;
  for (const QJsonValue& item : items) {
    const QJsonObject module = item.toObject();
    const QString name = module.value(u"module"_s).toString();
    const QJsonValue data = module.value(u"config_data"_s);
    if (name.isEmpty() || !data.isObject()) {
      return jsonAnswer(400, {{u"error"_s, u"configs/invalid_module"_s}});
    }
    const QString type = module.value(u"type"_s).toString(u"user"_s);
    accepted.append({type + u'/' + name, data.toObject()});
  }
  const QString account = callerUserId(accounts, call);
  QHash<QString, QJsonObject>& stored = storedModules()[account];
  QHash<QString, QByteArray>& texts = storedTexts()[account];
  const QList<QByteArray> raw = rawConfigData(body);
  for (qsizetype i = 0; i < accepted.size(); ++i) {
    stored.insert(accepted[i].first, accepted[i].second);
    texts.insert(accepted[i].first, raw.value(i));
  }
  return jsonAnswer(200, {});
}

}  // namespace user_config_routes_detail

// "configs/v2": GET answers the modules the caller's account wrote before; POST takes modules
// only with a valid "X-Ca-Signature" over the body's MD5 under the installation's signing key.
// Commands: "configs.get" {"module", "account", "type"?} answers the stored "config_data" (null
// when none); "configs.clear" {"module"?, "account"?} forgets it (everything without arguments).
void registerUserConfigRoutes(StandinRoutes& routes, const std::shared_ptr<AccountStandinState>& accounts) {
  using namespace user_config_routes_detail;
  routes.add(u"GET"_s, u"/configs/v2"_s,
             [accounts](const StandinRouteCall& call) { return answerRead(accounts.get(), call); });
  routes.add(u"POST"_s, u"/configs/v2"_s,
             [accounts](const StandinRouteCall& call) { return answerWrite(accounts.get(), call); });
  routes.addCommand(u"configs.get"_s, [accounts](const QJsonObject& request, const QHash<QString, quint16>&) {
    const QString module = request.value(u"module"_s).toString();
    if (module.isEmpty()) return QJsonObject{{u"ok"_s, false}, {u"error"_s, u"module missing"_s}};
    const QString key = request.value(u"type"_s).toString(u"user"_s) + u'/' + module;
    const QString account = accountKey(accounts.get(), request.value(u"account"_s).toString());
    const QHash<QString, QJsonObject> stored = storedModules().value(account);
    const auto found = stored.constFind(key);
    if (found == stored.constEnd()) return QJsonObject{{u"ok"_s, true}, {u"config_data"_s, QJsonValue()}};
    // "config_text": the object as the client wrote it, keys in the client's order.
    return QJsonObject{{u"ok"_s, true},
                       {u"config_data"_s, found.value()},
                       {u"config_text"_s, QString::fromUtf8(storedTexts().value(account).value(key))}};
  });
  routes.addCommand(u"configs.clear"_s, [accounts](const QJsonObject& request, const QHash<QString, quint16>&) {
    const QString module = request.value(u"module"_s).toString();
    if (!request.contains(u"account"_s) && module.isEmpty()) {
      storedModules().clear();
      storedTexts().clear();
      return QJsonObject{{u"ok"_s, true}};
    }
    const QString account = accountKey(accounts.get(), request.value(u"account"_s).toString());
    if (module.isEmpty()) {
      storedModules().remove(account);
      storedTexts().remove(account);
    } else {
      const QString key = request.value(u"type"_s).toString(u"user"_s) + u'/' + module;
      storedModules()[account].remove(key);
      storedTexts()[account].remove(key);
    }
    return QJsonObject{{u"ok"_s, true}};
  });
  routes.addResetHook([] {
    storedModules().clear();
    storedTexts().clear();
  });
}

}  // namespace vn::backend
