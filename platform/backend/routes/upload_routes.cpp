// The log upload, the sensitive-operation report and the update service's publication of the
// P2P measuring program.
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>

#include "install_paths.h"
#include "install_settings.h"
#include "standin_routes.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {
namespace upload_routes_detail {

QByteArray compactJson(const QJsonObject& object) {
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

StandinAnswer jsonAnswer(int status, const QJsonObject& object) {
  StandinAnswer answer;
  answer.status = status;
  answer.headers.append({u"content-type"_s, u"application/json"_s});
  answer.body = compactJson(object);
  return answer;
}

// The boundary parameter of a multipart content type, quotes removed; empty when there is none.
QString boundaryOf(const QString& contentType) {
  if (!contentType.startsWith(u"multipart/form-data"_s, Qt::CaseInsensitive)) return {};
  static const QRegularExpression pattern(uR"re(boundary=(?:"([^"]+)"|([^;\s]+)))re"_s);
  const QRegularExpressionMatch match = pattern.match(contentType);
  if (!match.hasMatch()) return {};
  return match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
}

QString dispositionParameter(const QString& disposition, const QString& name) {
  const QRegularExpression pattern(name + uR"re(="([^"]*)")re"_s);
  const QRegularExpressionMatch match = pattern.match(disposition);
  return match.hasMatch() ? match.captured(1) : QString();
}

struct UploadForm {
  QJsonObject fields;
  QJsonArray files;
  bool ok = false;
};

UploadForm parseMultipart(const QByteArray& body, const QString& boundary) {
  UploadForm form;
  const QByteArray delimiter = "--" + boundary.toLatin1();
  qsizetype position = body.indexOf(delimiter);
  if (position < 0) return form;
  while (true) {
    position += delimiter.size();
    if (body.mid(position, 2) == "--") break;  // closing delimiter
    position += 2;                              // CRLF after the delimiter
    const qsizetype headerEnd = body.indexOf("\r\n\r\n", position);
    const qsizetype next = body.indexOf(QByteArray("\r\n" + delimiter), position);
    if (headerEnd < 0 || next < 0 || headerEnd > next) return form;
    const QString headers = QString::fromUtf8(body.mid(position, headerEnd - position));
    const QByteArray content = body.mid(headerEnd + 4, next - headerEnd - 4);
    QString disposition;
    QString partType;
    for (const QString& line : headers.split(u"\r\n"_s)) {
      const qsizetype colon = line.indexOf(u':');
      if (colon < 0) continue;
      const QString name = line.left(colon).trimmed().toLower();
      if (name == u"content-disposition"_s) disposition = line.mid(colon + 1).trimmed();
      if (name == u"content-type"_s) partType = line.mid(colon + 1).trimmed();
    }
    const QString field = dispositionParameter(disposition, u"name"_s);
    if (disposition.contains(u"filename="_s)) {
      form.files.append(QJsonObject{
          {u"field"_s, field},
          {u"filename"_s, dispositionParameter(disposition, u"filename"_s)},
          {u"contentType"_s, partType},
          {u"size"_s, qint64(content.size())},
          {u"md5"_s, QString::fromLatin1(
                          QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex())}});
    } else {
      form.fields.insert(field, QString::fromUtf8(content));
    }
    position = next + 2;
  }
  form.ok = true;
  return form;
}

std::optional<StandinAnswer> consoleUpload(const StandinRouteCall& call) {
  const QString contentType = call.request.header(u"content-type"_s);
  const QString boundary = boundaryOf(contentType);
  const UploadForm form = boundary.isEmpty() ? UploadForm{} : parseMultipart(call.request.body, boundary);
  call.log.append({{u"route"_s, u"console/upload"_s},
                   {u"contentType"_s, contentType},
                   {u"boundary"_s, boundary},
                   {u"parsed"_s, form.ok},
                   {u"fields"_s, form.fields},
                   {u"files"_s, form.files}});
  if (!form.ok || form.files.isEmpty()) {
    return jsonAnswer(400, {{u"code"_s, 400}, {u"message"_s, u"multipart form with a file expected"_s}});
  }
  const QJsonObject file = form.files.first().toObject();
  const QString fileName = file.value(u"filename"_s).toString();
  const QString host = call.request.header(u"host"_s);
  return jsonAnswer(200, {{u"name"_s, fileName},
                          {u"type"_s, form.fields.value(u"type"_s).toString()},
                          {u"file_name"_s, fileName},
                          {u"download_url"_s, QString(u"https://"_s + host + u"/downloads/logs/"_s + fileName)}});
}

// The file the publication offers: installation setting [p2ptelemetry_standin] package, relative
// to this program's folder.
QString telemetryPackagePath() {
  const QString package = vn::platform::installSetting(u"p2ptelemetry_standin"_s, u"package"_s);
  if (package.isEmpty()) return {};
  return QFileInfo(package).isAbsolute() ? package
                                         : QDir(vn::platform::installationDir()).filePath(package);
}

std::optional<StandinAnswer> telemetryDownload(const StandinRouteCall&) {
  QFile package(telemetryPackagePath());
  if (!package.open(QIODevice::ReadOnly)) {
    return jsonAnswer(404, {{u"code"_s, 404}, {u"message"_s, u"no package"_s}});
  }
  StandinAnswer answer;
  answer.headers.append({u"content-type"_s, u"application/octet-stream"_s});
  answer.body = package.readAll();
  return answer;
}

}  // namespace upload_routes_detail

void registerUploadRoutes(StandinRoutes& routes) {
  using namespace upload_routes_detail;
  routes.add(u"POST"_s, u"/console/upload"_s, consoleUpload);
  routes.add(u"POST"_s, u"/rc-notification/sensitive-message"_s,
             [](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
               // The general log reorders JSON members; the server reads them in sent order.
               call.log.append({{u"route"_s, u"sensitive-message"_s},
                                {u"rawBody"_s, QString::fromUtf8(call.request.body)}});
               return jsonAnswer(200, {{u"code"_s, 0}, {u"message"_s, u"ok"_s}});
             });
  routes.add(u"GET"_s, u"/downloads/p2ptelemetry"_s, telemetryDownload);
}

}  // namespace vn::backend
