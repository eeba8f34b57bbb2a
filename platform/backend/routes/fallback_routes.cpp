// "/domains/fallback": the encrypted fallback domain list, as the back end serves it:
// {"timestamp", "domains"} with "domains" = Base64(IV || AES-128-CBC(JSON groups)) under the list
// key of the installation settings. The groups are <folder>/fallback-groups.json when a test
// wrote one (its "timestamp" file beside it, else "1"), else one group of the built-in domains on
// 127.0.0.1. A request that already names the served timestamp gets {} (nothing changed).

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

#include "install_settings.h"
#include "standin_routes.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace fallback_routes_detail {

QByteArray encryptList(const QByteArray& key, const QByteArray& plain) {
  QByteArray iv(16, Qt::Uninitialized);
  if (key.size() != 16 || RAND_bytes(reinterpret_cast<unsigned char*>(iv.data()), 16) != 1) {
    return {};
  }
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                     &EVP_CIPHER_CTX_free);
  QByteArray cipher(plain.size() + 32, Qt::Uninitialized);
  int written = 0;
  int tail = 0;
  auto* out = reinterpret_cast<unsigned char*>(cipher.data());
  if (!ctx ||
      EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr,
                         reinterpret_cast<const unsigned char*>(key.constData()),
                         reinterpret_cast<const unsigned char*>(iv.constData())) != 1 ||
      EVP_EncryptUpdate(ctx.get(), out, &written,
                        reinterpret_cast<const unsigned char*>(plain.constData()),
                        static_cast<int>(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), out + written, &tail) != 1) {
    return {};
  }
  cipher.resize(written + tail);
  return QByteArray(iv + cipher).toBase64();
}

QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray builtInGroups() {
  QJsonArray domains;
  for (const QString& key : {u"api2_domain"_s, u"api3_domain"_s}) {
    const QString domain = vn::platform::installSetting(u"fallback"_s, key);
    if (!domain.isEmpty()) domains.append(domain);
  }
  const QJsonObject groups{
      {u"standin"_s, QJsonObject{{u"ip"_s, QJsonArray{u"127.0.0.1"_s}}, {u"domain"_s, domains}}}};
  return QJsonDocument(groups).toJson(QJsonDocument::Compact);
}

std::optional<StandinAnswer> serveList(const StandinRouteCall& call) {
  if (call.request.method != u"GET"_s) return std::nullopt;
  QByteArray groups = readFile(call.folder + u"/fallback-groups.json"_s);
  QString timestamp = QString::fromUtf8(readFile(call.folder + u"/fallback-timestamp"_s)).trimmed();
  if (groups.isEmpty()) groups = builtInGroups();
  if (timestamp.isEmpty()) timestamp = u"1"_s;

  StandinAnswer answer;
  answer.headers.append({u"Content-Type"_s, u"application/json"_s});
  const QString asked = QUrlQuery(call.request.query).queryItemValue(u"timestamp"_s);
  if (asked == timestamp) {
    answer.body = "{}";
    return answer;
  }
  const QByteArray key = vn::platform::installSetting(u"fallback"_s, u"list_key"_s).toUtf8();
  const QByteArray domains = encryptList(key, groups);
  if (domains.isEmpty()) {
    answer.status = 500;
    answer.body = R"({"error":"the list key is not 16 bytes long"})";
    return answer;
  }
  answer.body = QJsonDocument(QJsonObject{{u"timestamp"_s, timestamp},
                                          {u"domains"_s, QString::fromLatin1(domains)}})
                    .toJson(QJsonDocument::Compact);
  return answer;
}

}  // namespace fallback_routes_detail

void registerFallbackRoutes(StandinRoutes& routes) {
  routes.add(u"GET"_s, u"/domains/fallback"_s, &fallback_routes_detail::serveList);
}

}  // namespace vn::backend
