// The crash-report server: every envelope posted to "/api/<project>/envelope/" is stored whole in
// the stand-in's folder ("crash-reports/<n>.envelope") and logged with its item types, so a test
// reads exactly what the client sent.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>

#include <memory>

#include "standin_routes.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {
namespace crash_report_routes_detail {

struct ReadEnvelope {
  QString eventId;
  QJsonArray itemTypes;
  QString error;
};

// Header line, then per item a header line with "type" and "length" and that many bytes.
ReadEnvelope readEnvelope(const QByteArray& body) {
  ReadEnvelope read;
  qsizetype position = body.indexOf('\n');
  const QJsonDocument head = QJsonDocument::fromJson(position < 0 ? body : body.first(position));
  if (!head.isObject()) {
    read.error = u"envelope header is not a JSON object"_s;
    return read;
  }
  read.eventId = head.object().value(u"event_id"_s).toString();
  ++position;
  while (position > 0 && position < body.size()) {
    const qsizetype end = body.indexOf('\n', position);
    if (end < 0) break;
    const QByteArray line = body.mid(position, end - position);
    if (line.trimmed().isEmpty()) {
      position = end + 1;
      continue;
    }
    const QJsonDocument header = QJsonDocument::fromJson(line);
    const qint64 length = header.object().value(u"length"_s).toInteger(-1);
    if (!header.isObject() || length < 0 || end + 1 + length > body.size()) {
      read.error = u"malformed envelope item"_s;
      return read;
    }
    const QString itemType =
        header.object().value(u"type"_s).toString() + u":"_s + header.object().value(u"filename"_s).toString();
    read.itemTypes.append(itemType);
    position = end + 1 + length + 1;
  }
  if (read.itemTypes.isEmpty()) read.error = u"envelope without items"_s;
  return read;
}

std::optional<StandinAnswer> answerEnvelope(const StandinRouteCall& call, const std::shared_ptr<int>& counter) {
  static const QRegularExpression pattern(u"^/api/([0-9]+)/envelope/?$"_s);
  const QRegularExpressionMatch match = pattern.match(call.request.path);
  if (!match.hasMatch()) return std::nullopt;
  StandinAnswer answer;
  QJsonObject entry{{u"crash_report"_s, u"envelope"_s}, {u"project"_s, match.captured(1)}};
  const QString auth = call.request.header(u"x-sentry-auth"_s);
  if (call.request.method != u"POST"_s || !auth.contains(u"sentry_key="_s)) {
    answer.status = call.request.method != u"POST"_s ? 405 : 401;
    entry.insert(u"crash_report"_s, u"refused"_s);
    call.log.append(entry);
    return answer;
  }
  const ReadEnvelope read = readEnvelope(call.request.body);
  if (!read.error.isEmpty()) {
    entry.insert(u"crash_report"_s, u"error"_s);
    entry.insert(u"error"_s, read.error);
    call.log.append(entry);
    answer.status = 400;
    answer.body = read.error.toUtf8();
    return answer;
  }
  const QString folder = QDir(call.folder).filePath(u"crash-reports"_s);
  QDir().mkpath(folder);
  const QString file = QDir(folder).filePath(QString::number(++*counter) + u".envelope"_s);
  QFile out(file);
  if (out.open(QIODevice::WriteOnly)) out.write(call.request.body);
  // The log line is the reader's signal that the file is there: it must be whole by then.
  out.close();
  entry.insert(u"event_id"_s, read.eventId);
  entry.insert(u"items"_s, read.itemTypes);
  entry.insert(u"file"_s, file);
  call.log.append(entry);
  return jsonAnswer(200, QJsonObject{{u"id"_s, read.eventId}});
}

}  // namespace crash_report_routes_detail

void registerCrashReportRoutes(StandinRoutes& routes) {
  auto counter = std::make_shared<int>(0);
  routes.add({}, u"/api/*"_s, [counter](const StandinRouteCall& call) {
    return crash_report_routes_detail::answerEnvelope(call, counter);
  });
}

}  // namespace vn::backend
