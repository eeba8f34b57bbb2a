#include "usbip_login_info.h"

#include <QtCore/QJsonDocument>

#include "secret_protector.h"
#include "vn_logger.h"
#include "vn_path_utils.h"

using namespace Qt::Literals::StringLiterals;

QString UsbIpLoginInfo::ownerId() const { return values.value(u"ownerId"_s).toString(); }

std::optional<QString> UsbIpLoginInfo::logPath() const {
  const QString path = values.value(u"logPath"_s).toString();
  if (path.trimmed().isEmpty()) return std::nullopt;
  return path;
}

QString UsbIpLoginInfo::pcName() const { return values.value(u"pcName"_s).toString(); }

QString UsbIpLoginInfo::accountName() const { return values.value(u"accountName"_s).toString(); }

QString UsbIpLoginInfo::token() const { return values.value(u"token"_s).toString(); }

UsbIpLoginInfo& UsbIpLoginInfo::current() {
  static UsbIpLoginInfo info;
  return info;
}

void UsbIpLoginInfo::parse(const QStringList& arguments) {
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
  return true;
}
