#include "sensitive_upload_request.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

using namespace Qt::Literals::StringLiterals;

namespace {

// A JSON string literal for `text`, quotes included.
QString jsonString(const QString& text) {
  const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString member(const QString& key, const QString& valueJson) {
  return jsonString(key) + u":"_s + valueJson;
}

}  // namespace

QString SensitiveUploadRequest::getPath() const { return u"/rc-notification/sensitive-message"_s; }

QString SensitiveUploadRequest::messageType() const {
  return isRemoted ? u"remote_sensitive"_s : u"control_sensitive"_s;
}

QString SensitiveUploadRequest::bodyText() const {
  QString ccInfo;
  if (info.isEmpty() && isRemoted) {
    // The controlling side is unknown: one entry naming only this user, the rest left empty.
    QStringList members{member(u"cc_userid"_s, jsonString(userId))};
    for (const QString& key : {u"sid"_s, u"cc_ip"_s, u"cc_account"_s, u"cc_pc_name"_s,
                               u"cc_version"_s, u"cc_type"_s, u"client_id"_s}) {
      members << member(key, u"\"\""_s);
    }
    ccInfo = u"[{"_s + members.join(u',') + u"}]"_s;
  } else {
    QJsonArray objects;
    const QJsonDocument document = QJsonDocument::fromJson(info.isEmpty() ? "{}" : info.toUtf8());
    const QJsonValue list = document.object().value(u"info"_s);
    if (list.isArray()) {
      const QJsonArray entries = list.toArray();
      for (const QJsonValue& entry : entries) {
        if (entry.isObject()) objects.append(entry);
      }
    }
    ccInfo = QString::fromUtf8(QJsonDocument(objects).toJson(QJsonDocument::Compact));
  }
  const QStringList members{member(u"client_userid"_s, jsonString(userId)),
                            member(u"proccess"_s, jsonString(process)),
                            member(u"rc_pc_name"_s, jsonString(pcName)),
                            member(u"rc_remote_id"_s, jsonString(remoteId)),
                            member(u"rc_fastcode"_s, jsonString(fastCode)),
                            member(u"message_type"_s, jsonString(messageType())),
                            member(u"cc_info"_s, ccInfo)};
  return u"{"_s + members.join(u',') + u"}"_s;
}

HttpBody SensitiveUploadRequest::requestBody() const { return HttpBody(QCborValue(bodyText())); }
