// The update server's publication of helper packages: GET "/softwares/<key>/publish" for any
// package key, and the package itself at "/downloads/softwares/<key>" (its signature, when
// published with one, at "<key>.sig"; the publisher's statement "statement" and its signature
// "statementSignature", when given, at "<key>.statement" and "<key>.statement.sig"). A package is published
// with the control command "software" (with "update": true it changes only the fields it names of
// a published package: "nolength", "isforce", "versionno", "expiredtime", "md5"); the P2P measuring program is also published from its
// installation setting, as before this family existed. Also the feedback form "/feedback/create".
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMutex>
#include <QtCore/QUrlQuery>

#include <algorithm>
#include <memory>

#include "install_paths.h"
#include "install_settings.h"
#include "standin_routes.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {
namespace {

constexpr const char* kTelemetryProduct = "VN_P2PTELEMETRY_WINDOWS_X64";

struct Package {
  QByteArray bytes;
  QString versionno;
  QString expiredtime;
  QString md5;  // empty: the bytes' own digest
  QString downloadUrl;  // empty: the family's own address
  QString logs;  // the change log's HTML list; none when empty
  QByteArray signature;  // served as "<package>.sig"; none when empty
  QByteArray statement;  // the publisher's statement of the package, served as "<package>.statement"
  QByteArray statementSignature;  // served as "<package>.statement.sig"
  bool isforce = false;  // a forced update replaces an installed helper program
  bool ispublish = true;  // false: the record says the release is not published
  QString memo;  // the release notes; none when empty
  bool noLength = false;  // the package is sent without its length
};

// The names of a JSON object's own members in the order the text gives them (a parsed object
// sorts them); empty when the text is no object.
QStringList topLevelKeys(const QByteArray& json) {
  if (!QJsonDocument::fromJson(json).isObject()) return {};
  QStringList keys;
  int depth = 0;
  bool inString = false;
  bool expectKey = false;
  qsizetype start = -1;
  for (qsizetype i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
        if (start >= 0) {
          keys << QJsonDocument::fromJson("[" + json.mid(start, i - start + 1) + "]").array().at(0).toString();
          start = -1;
        }
      }
      continue;
    }
    if (c == '"') {
      inString = true;
      if (depth == 1 && expectKey) start = i;
      expectKey = false;
    } else if (c == '{' || c == '[') {
      ++depth;
      expectKey = depth == 1 && c == '{';
    } else if (c == '}' || c == ']') {
      --depth;
    } else if (c == ',' && depth == 1) {
      expectKey = true;
    }
  }
  return keys;
}

// The app's own key: its publish answer names a version only when it is newer than the asking
// build's, as the real publish service does.
constexpr const char* kAppProduct = "VORNIC_X_WINDOWS";

// Dotted numbers compared part by part ("v" dropped, a missing or non-numeric part is 0).
bool isNewer(const QString& published, const QString& asking) {
  const auto parts = [](QString text) {
    if (text.startsWith(u'v') || text.startsWith(u'V')) text.remove(0, 1);
    return text.split(u'.');
  };
  const QStringList a = parts(published);
  const QStringList b = parts(asking);
  for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
    const int x = i < a.size() ? a.at(i).toInt() : 0;
    const int y = i < b.size() ? b.at(i).toInt() : 0;
    if (x != y) return x > y;
  }
  return false;
}

struct SoftwareState {
  QMutex mutex;
  QHash<QString, Package> packages;
};

QString telemetryPackagePath() {
  const QString package = vn::platform::installSetting(u"p2ptelemetry_standin"_s, u"package"_s);
  if (package.isEmpty()) return {};
  return QFileInfo(package).isAbsolute() ? package
                                         : QDir(vn::platform::installationDir()).filePath(package);
}

std::optional<Package> packageOf(SoftwareState& state, const QString& key) {
  {
    QMutexLocker lock(&state.mutex);
    const auto it = state.packages.constFind(key);
    if (it != state.packages.constEnd()) return *it;
  }
  if (key != QString::fromLatin1(kTelemetryProduct)) return std::nullopt;
  QFile file(telemetryPackagePath());
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  Package telemetry;
  telemetry.bytes = file.readAll();
  telemetry.versionno = u"1.0.0"_s;
  return telemetry;
}

// "/softwares/<key>/publish" → key; empty for any other shape.
QString publishKey(const QString& path) {
  const QStringList parts = path.split(u'/');
  if (parts.size() != 4 || !parts.at(0).isEmpty() || parts.at(3) != u"publish"_s) return {};
  return parts.at(2);
}

QJsonObject softwareCommand(SoftwareState& state, const QJsonObject& request) {
  const QString key = request.value(u"key"_s).toString();
  if (key.isEmpty()) return {{u"ok"_s, false}, {u"error"_s, u"software needs \"key\""_s}};
  QMutexLocker lock(&state.mutex);
  if (request.value(u"clear"_s).toBool()) {
    state.packages.remove(key);
    return {{u"ok"_s, true}};
  }
  if (request.value(u"update"_s).toBool()) {
    // Changes the named fields of a published package and keeps the rest (its bytes, signature).
    const auto it = state.packages.find(key);
    if (it == state.packages.end()) return {{u"ok"_s, false}, {u"error"_s, u"nothing published under \"key\""_s}};
    if (request.contains(u"nolength"_s)) it->noLength = request.value(u"nolength"_s).toBool();
    if (request.contains(u"isforce"_s)) it->isforce = request.value(u"isforce"_s).toBool();
    if (request.contains(u"versionno"_s)) it->versionno = request.value(u"versionno"_s).toString();
    if (request.contains(u"expiredtime"_s)) it->expiredtime = request.value(u"expiredtime"_s).toString();
    if (request.contains(u"md5"_s)) it->md5 = request.value(u"md5"_s).toString();
    return {{u"ok"_s, true}};
  }
  Package package;
  if (request.contains(u"file"_s)) {
    QFile file(request.value(u"file"_s).toString());
    if (!file.open(QIODevice::ReadOnly)) return {{u"ok"_s, false}, {u"error"_s, u"cannot read \"file\""_s}};
    package.bytes = file.readAll();
  } else {
    package.bytes = request.value(u"content"_s).toString().toUtf8();
  }
  package.versionno = request.value(u"versionno"_s).toString(u"1.0.0"_s);
  package.expiredtime = request.value(u"expiredtime"_s).toString();
  package.md5 = request.value(u"md5"_s).toString();
  package.downloadUrl = request.value(u"downloadurl"_s).toString();
  package.logs = request.value(u"logs"_s).toString();
  package.signature = QByteArray::fromBase64(request.value(u"signature"_s).toString().toLatin1());
  package.statement = request.value(u"statement"_s).toString().toUtf8();
  package.statementSignature = QByteArray::fromBase64(request.value(u"statementSignature"_s).toString().toLatin1());
  package.isforce = request.value(u"isforce"_s).toBool(false);
  package.ispublish = request.value(u"ispublish"_s).toBool(true);
  package.memo = request.value(u"memo"_s).toString();
  package.noLength = request.value(u"nolength"_s).toBool(false);
  state.packages.insert(key, package);
  return {{u"ok"_s, true}};
}

}  // namespace

void registerSoftwareRoutes(StandinRoutes& routes) {
  auto state = std::make_shared<SoftwareState>();
  routes.addCommand(u"software"_s, [state](const QJsonObject& request, const QHash<QString, quint16>&) {
    return softwareCommand(*state, request);
  });
  routes.addResetHook([state] {
    QMutexLocker lock(&state->mutex);
    state->packages.clear();
  });
  routes.add(u"GET"_s, u"/softwares/*"_s, [state](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
    const QString key = publishKey(call.request.path);
    if (key.isEmpty()) return std::nullopt;
    const std::optional<Package> package = packageOf(*state, key);
    if (!package) return jsonAnswer(404, QJsonObject{{u"code"_s, 404}, {u"message"_s, u"not published"_s}});
    const QString host = call.request.header(u"host"_s);
    const QString md5 = package->md5.isEmpty()
        ? QString::fromLatin1(QCryptographicHash::hash(package->bytes, QCryptographicHash::Md5).toHex())
        : package->md5;
    const QString url = package->downloadUrl.isEmpty()
        ? QString(u"https://"_s + host + u"/downloads/softwares/"_s + key)
        : package->downloadUrl;
    QJsonObject version{{u"versionno"_s, package->versionno}, {u"md5"_s, md5}, {u"downloadurl"_s, url}};
    if (!package->memo.isEmpty()) version.insert(u"memo"_s, package->memo);
    if (!package->logs.isEmpty()) version.insert(u"logs"_s, QJsonArray{QJsonObject{{u"logs"_s, package->logs}}});
    QJsonObject body{{u"versionno"_s, package->versionno},
                     {u"isforce"_s, package->isforce},
                     {u"ispublish"_s, package->ispublish},
                     {u"expiredtime"_s, package->expiredtime}};
    const QString asking = QUrlQuery(call.request.query).queryItemValue(u"version"_s, QUrl::FullyDecoded);
    if (key != QString::fromLatin1(kAppProduct) || isNewer(package->versionno, asking)) body.insert(u"version"_s, version);
    StandinAnswer answer = jsonAnswer(200, body);
    // Conditional requests: the tag is the answer's own digest.
    const QString etag = u"\""_s +
        QString::fromLatin1(QCryptographicHash::hash(answer.body, QCryptographicHash::Sha256).toHex().left(16)) + u"\""_s;
    answer.headers.append({u"etag"_s, etag});
    if (call.request.header(u"if-none-match"_s) == etag) {
      answer.status = 304;
      answer.body.clear();
    }
    return answer;
  });
  routes.add(u"GET"_s, u"/downloads/softwares/*"_s, [state](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
    QString key = call.request.path.section(u'/', 3, 3);
    const bool signature = key.endsWith(u".sig"_s);
    if (signature) key.chop(4);
    const bool statement = key.endsWith(u".statement"_s);
    if (statement) key.chop(10);
    const std::optional<Package> package = packageOf(*state, key);
    QByteArray served;
    if (package) {
      served = statement ? (signature ? package->statementSignature : package->statement)
                         : (signature ? package->signature : package->bytes);
    }
    if (!package || ((signature || statement) && served.isEmpty())) {
      return jsonAnswer(404, QJsonObject{{u"code"_s, 404}, {u"message"_s, u"no package"_s}});
    }
    StandinAnswer answer;
    answer.headers.append({u"content-type"_s, u"application/octet-stream"_s});
    answer.body = served;
    answer.chunked = !signature && !statement && package->noLength;
    return answer;
  });
  // The feedback form: every parameter is logged, and "names" lists them in the order sent (the
  // body's members, then the query's); the form is accepted.
  routes.add(QString(), u"/feedback/create"_s, [](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
    QJsonObject fields = QJsonDocument::fromJson(call.request.body).object();
    QStringList names = topLevelKeys(call.request.body);
    const QUrlQuery query(call.request.query.isEmpty() && fields.isEmpty() ? QString::fromUtf8(call.request.body)
                                                                            : call.request.query);
    for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded)) {
      fields.insert(name, value);
      names << name;
    }
    call.log.append({{u"route"_s, u"feedback/create"_s}, {u"fields"_s, fields},
                     {u"names"_s, QJsonArray::fromStringList(names)}});
    return jsonAnswer(200, QJsonObject{{u"code"_s, 0}, {u"message"_s, u"ok"_s}});
  });
}

}  // namespace vn::backend
