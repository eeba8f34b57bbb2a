#include "access_password_reader.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QSettings>

using namespace Qt::Literals::StringLiterals;

namespace vn::service_standin {

QString installedAccessFactor() {
  QString path = qEnvironmentVariable("VN_INSTALL_SETTINGS");
  if (path.isEmpty()) {
    path = QCoreApplication::applicationDirPath() + u"/install-settings.ini"_s;
  }
  const QSettings settings(path, QSettings::IniFormat);
  return settings.value(u"rc_security/access_password_factor"_s).toString();
}

namespace {

// The stand-in core's key stream: SHA-256 chained from the flag byte and the factor; the same
// stream enciphers and deciphers.
QByteArray transformed(const QByteArray& data, const QString& factor, bool isControlled) {
  QByteArray seed = QByteArray(1, char(isControlled ? 1 : 0)) + factor.toUtf8();
  QByteArray stream;
  while (stream.size() < data.size()) {
    seed = QCryptographicHash::hash(seed, QCryptographicHash::Sha256);
    stream += seed;
  }
  QByteArray out(data.size(), '\0');
  for (qsizetype i = 0; i < data.size(); ++i) {
    out[i] = char(data[i] ^ stream[i]);
  }
  return out;
}

}  // namespace

std::optional<QByteArray> decryptAccessText(const QString& stored, const QString& factor,
                                            bool isControlled) {
  const QByteArray hex = stored.toLatin1();
  if (hex.size() % 2 != 0) {
    return std::nullopt;
  }
  for (const char c : hex) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) {
      return std::nullopt;
    }
  }
  return transformed(QByteArray::fromHex(hex), factor, isControlled);
}

QString encryptAccessText(const QByteArray& plain, const QString& factor, bool isControlled) {
  return QString::fromLatin1(transformed(plain, factor, isControlled).toHex());
}

}  // namespace vn::service_standin
