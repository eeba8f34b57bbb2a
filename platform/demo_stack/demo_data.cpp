#include "demo_data.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRandomGenerator>
#include <QtCore/QSaveFile>
#include <QtNetwork/QSslCertificate>

#include <algorithm>

#include "access_password_reader.h"
#include "stack_update_signing.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::demo_stack {

namespace {

// Letters and digits that cannot be mistaken for one another when typed from the terminal.
const QString kPasswordAlphabet = u"ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789"_s;
const QString kCodeAlphabet = u"abcdefghijkmnpqrstuvwxyz23456789"_s;

bool hasLetterAndDigit(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); }) &&
         std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// Sign-in forms and the verification-code rules both want letters and digits.
QString mixedText(int length, const QString& alphabet) {
  QString text;
  do {
    text = DemoData::randomText(length, alphabet);
  } while (!hasLetterAndDigit(text));
  return text;
}

}  // namespace

bool writePrivateFile(const QString& path, const QByteArray& bytes, QString* error) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) ||
      !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
      file.write(bytes) != bytes.size() || !file.commit()) {
    *error = u"cannot write "_s + path + u": "_s + file.errorString();
    return false;
  }
  return true;
}

QString DemoData::randomText(int length, const QString& alphabet) {
  QString text;
  for (int i = 0; i < length; ++i) {
    text += alphabet.at(int(QRandomGenerator::system()->bounded(quint32(alphabet.size()))));
  }
  return text;
}

bool DemoData::prepare(const QStringList& accounts, QString* error) {
  if (!ensurePrivateFolder(_paths.dataDir, error)) return false;
  dropExpiringCa();
  return preparePasswords(accounts, error) && prepareServiceConfig(error) &&
         UpdateSigningKey::prepare(_paths.updateSigningKey(), error).has_value();
}

std::optional<QMap<QString, QString>> DemoData::readPasswords(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = u"no demo account yet: it is made at the first start"_s;
    return std::nullopt;
  }
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
  if (!document.isObject() || !document.object().value(u"accounts"_s).isObject()) {
    *error = path + u" is not the demo's password file; move it away to make new passwords"_s;
    return std::nullopt;
  }
  QMap<QString, QString> passwords;
  const QJsonObject accounts = document.object().value(u"accounts"_s).toObject();
  for (auto it = accounts.begin(); it != accounts.end(); ++it) {
    passwords.insert(it.key(), it.value().toObject().value(u"password"_s).toString());
  }
  return passwords;
}

bool DemoData::preparePasswords(const QStringList& accounts, QString* error) {
  const QString path = _paths.secretsFile();
  QMap<QString, QString> passwords;
  if (QFile::exists(path)) {
    auto existing = readPasswords(path, error);
    if (!existing) return false;
    passwords = *existing;
  }
  bool changed = !QFile::exists(path);
  for (const QString& account : accounts) {
    if (passwords.value(account).isEmpty()) {
      passwords.insert(account, mixedText(12, kPasswordAlphabet));
      changed = true;
    }
  }
  if (!changed) {
    // Kept private even when someone loosened it.
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
           (*error = u"cannot make "_s + path + u" private"_s, false);
  }
  QJsonObject entries;
  for (auto it = passwords.begin(); it != passwords.end(); ++it) {
    entries.insert(it.key(), QJsonObject{{u"password"_s, it.value()}});
  }
  return writePrivateFile(path, QJsonDocument(QJsonObject{{u"accounts"_s, entries}}).toJson(),
                          error);
}

// The service keeps this device's verification code enciphered under a factor stored beside it,
// as the app reads them back (base/encry_pwd, base/encry_password_key), and the app lock's factor
// (base/encry_lock_pwd_key).
bool DemoData::prepareServiceConfig(QString* error) {
  const QString path = _paths.serviceConfig();
  if (QFile::exists(path)) {
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
           (*error = u"cannot make "_s + path + u" private"_s, false);
  }
  const QString factor = randomText(16, kPasswordAlphabet);
  const QString code = mixedText(6, kCodeAlphabet);
  const QString cipher = vn::service_standin::encryptAccessText(code.toUtf8(), factor, true);
  // The app lock's cipher factor, so a lock password can be set on the demo.
  const QString lockFactor = randomText(16, kPasswordAlphabet);
  return writePrivateFile(
      path,
      QString(u"[base]\nencry_password_key="_s + factor + u"\nencry_pwd="_s + cipher + u"\nencry_lock_pwd_key="_s +
              lockFactor + u'\n')
          .toUtf8(),
      error);
}

void DemoData::dropExpiringCa() {
  const QDir tls(_paths.tlsDir());
  for (const QString& name : {u"ca.pem"_s, u"server.pem"_s}) {
    const QList<QSslCertificate> certs = QSslCertificate::fromPath(tls.filePath(name));
    if (!certs.isEmpty() &&
        certs.first().expiryDate() > QDateTime::currentDateTimeUtc().addDays(2)) {
      continue;
    }
    // Missing or about to expire: the stand-ins make the whole set again.
    QDir(tls).removeRecursively();
    return;
  }
}

}  // namespace vn::demo_stack
