// The KVM box's usage report "wakeup/report/w8": every record's sign must be the MD5 of its serial
// number followed by the signing suffix the app is installed with ("[w8] report_sign_suffix"). The
// records are logged as received; a bad body or sign is refused with HTTP 400 and a log line.
#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <optional>

#include "install_settings.h"
#include "standin_routes.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace {

// The records of a well-formed, correctly signed body; the refusal text otherwise.
std::optional<QString> w8ReportRefusal(const QByteArray& body, const QString& suffix, QJsonArray* records) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(body, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return u"body is not a JSON object"_s;
  const QJsonValue list = document.object().value(u"report_w8s"_s);
  if (!list.isArray() || list.toArray().isEmpty()) return u"report_w8s is not a list of records"_s;
  for (const QJsonValue& record : list.toArray()) {
    if (!record.isObject()) return u"a record is not an object"_s;
    const QString sn = record.toObject().value(u"sn"_s).toString();
    const QString expected =
        QString::fromLatin1(QCryptographicHash::hash((sn + suffix).toUtf8(), QCryptographicHash::Md5).toHex());
    if (record.toObject().value(u"sign"_s).toString() != expected) return u"bad sign for sn "_s + sn;
  }
  *records = list.toArray();
  return std::nullopt;
}

}  // namespace

void registerW8ReportRoutes(StandinRoutes& routes) {
  routes.add(u"POST"_s, u"/wakeup/report/w8"_s, [](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
    QJsonArray records;
    const std::optional<QString> refused =
        w8ReportRefusal(call.request.body, vn::platform::installSetting(u"w8"_s, u"report_sign_suffix"_s), &records);
    if (refused) {
      call.log.append(QJsonObject{{u"w8_report"_s, u"refused"_s}, {u"error"_s, *refused}});
      StandinAnswer answer = jsonAnswer(400, QJsonObject{{u"code"_s, 400}, {u"message"_s, *refused}});
      return answer;
    }
    call.log.append(QJsonObject{{u"w8_report"_s, u"accepted"_s}, {u"records"_s, records}});
    return jsonAnswer(200, QJsonObject{{u"code"_s, 0}});
  });
}

}  // namespace vn::backend
