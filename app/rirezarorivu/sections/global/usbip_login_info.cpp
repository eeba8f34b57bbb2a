#include "usbip_login_info.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QList>
#include <QtCore/QStringList>

#include <utility>

#include "secret_protector.h"
#include "vn_logger.h"
#include "vn_path_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The record's key, else the hand-over file's name for the same value.
QString recordText(const QJsonObject& values, const QString& key, const QString& fileKey) {
  const QString value = values.value(key).toString();
  return value.isEmpty() ? values.value(fileKey).toString() : value;
}

// The argument keys that arrive enciphered, with the record keys they fill.
const QList<std::pair<QString, QString>>& decipheredKeys() {
  static const QList<std::pair<QString, QString>> keys = {
      {u"fastcode"_s, u"fastcode"_s}, {u"remoteid"_s, u"remote_id"_s},         {u"mac"_s, u"mac"_s},
      {u"userid"_s, u"owner_id"_s},   {u"hostname"_s, u"pc_name"_s},           {u"local_fastcode"_s, u"local_fastcode"_s},
      {u"clientid"_s, u"client_id"_s}};
  return keys;
}

// The hand-over file's keys with the record keys they fill.
const QList<std::pair<QString, QString>>& handOverKeys() {
  static const QList<std::pair<QString, QString>> keys = {
      {u"token"_s, u"access_token"_s},        {u"clientId"_s, u"local_client_id"_s},
      {u"accountName"_s, u"account_name"_s},  {u"logPath"_s, u"log_path"_s},
      {u"creditPwd"_s, u"credit_pwd"_s},      {u"creditSignatureSecret"_s, u"credit_signature_secret"_s}};
  return keys;
}

qint64 statusCodeOf(const QJsonValue& value) {
  if (value.isDouble()) return static_cast<qint64>(value.toDouble());
  if (value.isString()) return value.toString().trimmed().toLongLong();
  return 0;
}

}  // namespace

QString UsbIpLoginInfo::ownerId() const { return recordText(values, u"owner_id"_s, u"ownerId"_s); }

std::optional<QString> UsbIpLoginInfo::logPath() const {
  const QString path = recordText(values, u"log_path"_s, u"logPath"_s);
  if (path.trimmed().isEmpty()) return std::nullopt;
  return path;
}

QString UsbIpLoginInfo::pcName() const { return recordText(values, u"pc_name"_s, u"pcName"_s); }

QString UsbIpLoginInfo::accountName() const { return recordText(values, u"account_name"_s, u"accountName"_s); }

QString UsbIpLoginInfo::token() const { return recordText(values, u"access_token"_s, u"token"_s); }

QString UsbIpLoginInfo::windowKey() const {
  const QString remoteId = values.value(u"remote_id"_s).toString();
  const QString hostId = remoteId.isEmpty() ? u"k"_s + values.value(u"fastcode"_s).toString() : remoteId;
  return u"remoteScreen?remoteId="_s + hostId + u"&pluginType=17"_s;
}

QCborMap UsbIpLoginInfo::toMap() const {
  static const QStringList texts = {u"fastcode"_s,  u"remote_id"_s, u"mac"_s,       u"owner_id"_s, u"pc_name"_s,
                                    u"local_fastcode"_s, u"pluginname"_s, u"seatid"_s, u"seat"_s, u"udx"_s,
                                    u"client_id"_s, u"access_token"_s, u"local_client_id"_s, u"account_name"_s,
                                    u"log_path"_s};
  QCborMap map;
  for (const QString& key : texts) map.insert(key, values.value(key).toString());
  map.insert(u"statuscode"_s, statusCodeOf(values.value(u"statuscode"_s)));
  map.insert(u"credit_pwd"_s, values.value(u"credit_pwd"_s).toString());
  map.insert(u"credit_signature_secret"_s, values.value(u"credit_signature_secret"_s).toString());
  return map;
}

UsbIpLoginInfo& UsbIpLoginInfo::current() {
  static UsbIpLoginInfo info;
  return info;
}

void UsbIpLoginInfo::parse(const QStringList& arguments, const Decipher& decipher) {
  for (const QString& argument : arguments) {
    if (!argument.startsWith(u"--"_s)) continue;
    const qsizetype equals = argument.indexOf(u'=');
    if (equals <= 2) continue;
    QString value = argument.mid(equals + 1);
    // The service may quote a value; a lone quote at one end is part of the value.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front()) {
      value = value.mid(1, value.size() - 2);
    }
    current().values.insert(argument.mid(2, equals - 2), value);
  }
  QJsonObject& record = current().values;
  for (const auto& [argumentKey, recordKey] : decipheredKeys()) {
    if (!record.contains(argumentKey)) continue;
    const QString given = record.value(argumentKey).toString();
    QString plain = given;
    if (decipher) {
      try {
        plain = decipher(given);
      } catch (...) {
        // A value that does not decipher gives what the decryption gave: nothing.
        plain = QString();
      }
    }
    record.insert(recordKey, plain);
  }
}

bool UsbIpLoginInfo::loadHandOverFile() {
  const QString text = VnPathUtils::readJsonFromFile();
  if (text.isEmpty()) return false;
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
  if (!document.isObject()) {
    VnLogger::error(u"[usbip_login_info] [loadHandOverFile] the hand-over file is not a JSON object"_s);
    return false;
  }
  const QJsonObject file = document.object();
  for (auto it = file.begin(); it != file.end(); ++it) {
    QJsonValue value = it.value();
    if (VnPathUtils::secretKeys().contains(it.key()) && value.isString()) {
      // Only a value this user's key protected is trusted; anything else reads as empty.
      const QString stored = value.toString();
      value = SecretProtector::isProtected(stored) ? SecretProtector::unprotect(stored).value_or(QString()) : QString();
    }
    current().values.insert(it.key(), value);
  }
  QJsonObject& record = current().values;
  for (const auto& [fileKey, recordKey] : handOverKeys()) record.insert(recordKey, record.value(fileKey).toString());
  record.insert(u"statuscode"_s, statusCodeOf(file.value(u"statuscode"_s)));
  return true;
}
