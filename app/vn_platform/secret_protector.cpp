#include "secret_protector.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMutex>
#include <QtCore/QStandardPaths>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kKeyBytes = 32;
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;

QMutex& keyMutex() {
  static QMutex mutex;
  return mutex;
}

QString& keyPathOverride() {
  static QString path;
  return path;
}

// Reads the key, making it first when there is none.
QByteArray loadKey() {
  QMutexLocker lock(&keyMutex());
  const QString path = SecretProtector::keyFilePath();
  QFile file(path);
  if (file.open(QIODevice::ReadOnly)) {
    const QByteArray key = file.readAll();
    if (key.size() == kKeyBytes) return key;
    file.close();
  }
  QDir().mkpath(QFileInfo(path).absolutePath());
  QByteArray key(kKeyBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeyBytes) != 1) return {};
  const mode_t old = ::umask(0077);
  QFile out(path);
  // Two engines starting at once must not each write a key of their own: the second one takes
  // the first one's. Only a damaged key file is replaced.
  bool ok = out.open(QIODevice::WriteOnly | QIODevice::NewOnly);
  if (!ok && out.exists()) {
    QFile again(path);
    if (again.open(QIODevice::ReadOnly)) {
      const QByteArray existing = again.readAll();
      if (existing.size() == kKeyBytes) {
        ::umask(old);
        return existing;
      }
    }
    ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate);
  }
  ok = ok && out.write(key) == kKeyBytes;
  out.close();
  ::umask(old);
  if (!ok) return {};
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  return key;
}

}  // namespace

void SecretProtector::setKeyFilePath(const QString& path) {
  QMutexLocker lock(&keyMutex());
  keyPathOverride() = path;
}

QString SecretProtector::keyFilePath() {
  if (!keyPathOverride().isEmpty()) return keyPathOverride();
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/vornic/push-secret.key"_s;
}

bool SecretProtector::isProtected(const QString& stored) { return stored.startsWith(QStringView(kMarker)); }

QString SecretProtector::protect(const QString& plain) {
  const QByteArray key = loadKey();
  if (key.size() != kKeyBytes) throw std::runtime_error("no key for protecting secrets");
  const QByteArray in = plain.toUtf8();
  QByteArray nonce(kNonceBytes, '\0');
  RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), kNonceBytes);
  QByteArray out(in.size(), '\0');
  QByteArray tag(kTagBytes, '\0');
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int len = 0;
  bool ok = EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) == 1 &&
            EVP_EncryptInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                               reinterpret_cast<const unsigned char*>(nonce.constData())) == 1 &&
            EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &len,
                              reinterpret_cast<const unsigned char*>(in.constData()), int(in.size())) == 1;
  int fin = 0;
  ok = ok && EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + len, &fin) == 1 &&
       EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTagBytes, tag.data()) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) throw std::runtime_error("protecting a secret failed");
  return QStringView(kMarker).toString() + QString::fromLatin1(QByteArray(nonce + out + tag).toBase64());
}

std::optional<QString> SecretProtector::unprotect(const QString& stored) {
  if (!isProtected(stored)) return stored;
  const QByteArray blob = QByteArray::fromBase64(stored.mid(int(std::char_traits<char16_t>::length(kMarker))).toLatin1());
  if (blob.size() < kNonceBytes + kTagBytes) return std::nullopt;
  const QByteArray key = loadKey();
  if (key.size() != kKeyBytes) return std::nullopt;
  const QByteArray nonce = blob.left(kNonceBytes);
  QByteArray tag = blob.right(kTagBytes);
  const QByteArray cipher = blob.mid(kNonceBytes, blob.size() - kNonceBytes - kTagBytes);
  QByteArray out(cipher.size(), '\0');
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int len = 0;
  int fin = 0;
  const bool ok =
      EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) == 1 &&
      EVP_DecryptInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                         reinterpret_cast<const unsigned char*>(nonce.constData())) == 1 &&
      EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &len,
                        reinterpret_cast<const unsigned char*>(cipher.constData()), int(cipher.size())) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) == 1 &&
      EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + len, &fin) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) return std::nullopt;
  return QString::fromUtf8(out);
}
