#include "secret_protector.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLockFile>
#include <QtCore/QMutex>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <sys/stat.h>

#include <stdexcept>

#include "store_damage_notice.h"
#include "store_file_io.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kKeyBytes = 32;
// The key file holds the key and then a check of it: random bytes alone cannot tell a key from
// other bytes of the same length, and a key taken for sound would only fail to open what it
// sealed, signing the user out without a word. Files of the key alone, as older runs wrote them,
// are still read, and get their check added.
constexpr int kCheckBytes = 16;
constexpr int kKeyFileBytes = kKeyBytes + kCheckBytes;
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

enum class KeyRead { good, goodWithoutCheck, missing, damaged };

QByteArray checkOf(const QByteArray& key) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  const QByteArray input = QByteArrayLiteral("vornic secret key check\n") + key;
  EVP_Digest(input.constData(), size_t(input.size()), digest, &length, EVP_sha256(), nullptr);
  return QByteArray(reinterpret_cast<const char*>(digest), kCheckBytes);
}

// What lies at the key's path: the key, nothing, or something that cannot be the key (a file of
// another size, an empty one, a folder, bytes that do not match their check). `why` says which,
// for the log.
KeyRead readKey(const QString& path, QByteArray* key, QString* why) {
  const QFileInfo info(path);
  if (!info.exists() && !info.isSymLink()) return KeyRead::missing;
  if (!info.isFile()) {
    *why = u"not a file"_s;
    return KeyRead::damaged;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *why = u"unreadable: "_s + file.errorString();
    return KeyRead::damaged;
  }
  const QByteArray content = file.read(kKeyFileBytes + 1);
  if (content.size() == kKeyBytes) {
    *key = content;
    return KeyRead::goodWithoutCheck;
  }
  if (content.size() == kKeyFileBytes) {
    *key = content.left(kKeyBytes);
    if (content.mid(kKeyBytes) == checkOf(*key)) return KeyRead::good;
    key->clear();
    *why = u"a key that does not match its check"_s;
    return KeyRead::damaged;
  }
  *why = content.isEmpty() ? u"an empty file"_s
                           : QString::number(file.size()) + u" bytes instead of "_s + QString::number(kKeyFileBytes);
  return KeyRead::damaged;
}

// The user hears once that what the key sealed (the saved sign-in among it) is gone; the notice
// belongs to the UI thread, and the key may be read on any.
void tellKeyDamage() {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || QThread::currentThread() == app->thread()) {
    StoreDamageNotice::report(u"push-secret.key"_s);
    return;
  }
  QMetaObject::invokeMethod(app, [] { StoreDamageNotice::report(u"push-secret.key"_s); }, Qt::QueuedConnection);
}

// Writes a new key where none is; never over a file that is there (another engine's new key, or
// a damaged one that must be kept).
std::optional<QByteArray> writeNewKey(const QString& path) {
  QByteArray key(kKeyBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeyBytes) != 1) return QByteArray();
  const QByteArray content = key + checkOf(key);
  const mode_t old = ::umask(0077);
  QFile out(path);
  const bool opened = out.open(QIODevice::WriteOnly | QIODevice::NewOnly);
  const bool ok = opened && out.write(content) == kKeyFileBytes && out.flush();
  out.close();
  ::umask(old);
  if (!opened) return std::nullopt;
  if (!ok) {
    QFile::remove(path);
    return QByteArray();
  }
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  return key;
}

// A key file of an older run, the key alone, gets its check in place, whole or not at all, under
// the file's lock; the key stays the same, and one that cannot be rewritten is still used.
void addCheck(const QString& path) {
  QLockFile mending(path + u".lock"_s);
  if (!mending.tryLock(5000)) return;
  QByteArray key;
  QString why;
  if (readKey(path, &key, &why) != KeyRead::goodWithoutCheck) return;
  const QString failure = store_file_io::saveReplacing(path, key + checkOf(key));
  if (!failure.isEmpty()) {
    VnLogger::warning(u"[secret_protector] [loadKey] the key file's check could not be added: "_s + failure);
  }
}

// Reads the key, making it first when there is none. A damaged key file is set aside beside the
// key's path (what it sealed may still be recovered by hand from it) before a new key takes its
// place; one that cannot be set aside is left as it is and no key is given.
QByteArray loadKey() {
  QMutexLocker lock(&keyMutex());
  const QString path = SecretProtector::keyFilePath();
  QByteArray key;
  QString why;
  const KeyRead first = readKey(path, &key, &why);
  if (first == KeyRead::good) return key;
  if (first == KeyRead::goodWithoutCheck) {
    addCheck(path);
    return key;
  }
  QDir().mkpath(QFileInfo(path).absolutePath());
  // Another engine may be mending the same file: one at a time, and each looks again once it
  // holds the lock, so none sets aside the new key another has just written.
  QLockFile mending(path + u".lock"_s);
  if (!mending.tryLock(5000)) {
    VnLogger::error(u"[secret_protector] [loadKey] the key file's lock could not be taken; the key file is left as it is"_s);
    return {};
  }
  key.clear();
  why.clear();
  const KeyRead found = readKey(path, &key, &why);
  if (found == KeyRead::good || found == KeyRead::goodWithoutCheck) return key;
  if (found == KeyRead::damaged) {
    const QString keptAs = store_file_io::setAside(path);
    if (keptAs.isEmpty()) {
      VnLogger::error(u"[secret_protector] [loadKey] the key file is "_s + why +
                      u" and could not be set aside; it is left as it is and no secret can be sealed or read"_s);
      tellKeyDamage();
      return {};
    }
    VnLogger::error(u"[secret_protector] [loadKey] the key file is "_s + why + u", kept it as "_s +
                    QFileInfo(keptAs).fileName() + u" and made a new key; what the old one sealed is unreadable"_s);
    tellKeyDamage();
  }
  // With the lock held nothing else writes here; a file that appeared all the same is not ours to
  // replace.
  const std::optional<QByteArray> made = writeNewKey(path);
  if (made) return *made;
  key.clear();
  const KeyRead written = readKey(path, &key, &why);
  return written == KeyRead::good || written == KeyRead::goodWithoutCheck ? key : QByteArray();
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
