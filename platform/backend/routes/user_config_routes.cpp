#include <QtCore/QCryptographicHash>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMessageAuthenticationCode>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrlQuery>

#include "install_settings.h"
#include "standin_routes.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace user_config_routes_detail {

// The configuration modules written so far, by "<type>/<module>", for the life of the process.
QHash<QString, QJsonObject>& storedModules() {
  static QHash<QString, QJsonObject> modules;
  return modules;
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

std::optional<StandinAnswer> answerRead(const StandinRouteCall& call) {
  const QUrlQuery query(call.request.query);
  const QString type = query.queryItemValue(u"type"_s, QUrl::FullyDecoded);
  const QStringList modules =
      query.queryItemValue(u"modules"_s, QUrl::FullyDecoded).split(u',', Qt::SkipEmptyParts);
  QJsonArray configurations;
  for (const QString& module : modules) {
    const auto found = storedModules().constFind(type + u'/' + module);
    if (found == storedModules().constEnd()) continue;
    configurations.append(QJsonObject{
        {u"type"_s, type}, {u"module"_s, module}, {u"config_data"_s, found.value()}});
  }
  return jsonAnswer(200, {{u"configurations"_s, configurations}});
}

std::optional<StandinAnswer> answerWrite(const StandinRouteCall& call) {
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
  const QJsonArray items = list.toArray();
  for (const QJsonValue& item : items) {
    const QJsonObject module = item.toObject();
    const QString name = module.value(u"module"_s).toString();
    if (name.isEmpty()) return jsonAnswer(400, {{u"error"_s, u"configs/invalid_module"_s}});
    const QString type = module.value(u"type"_s).toString(u"user"_s);
    storedModules().insert(type + u'/' + name, module.value(u"config_data"_s).toObject());
  }
  return jsonAnswer(200, {});
}

}  // namespace user_config_routes_detail

// "configs/v2": GET answers the modules written before; POST takes modules only with a valid
// "X-Ca-Signature" over the body's MD5 under the installation's signing key.
void registerUserConfigRoutes(StandinRoutes& routes) {
  routes.add(u"GET"_s, u"/configs/v2"_s, &user_config_routes_detail::answerRead);
  routes.add(u"POST"_s, u"/configs/v2"_s, &user_config_routes_detail::answerWrite);
}

}  // namespace vn::backend
