// vn-demo-stack publish-update: the update server's side of the app's own update, as far as the
// demo needs it. A package is made, signed under the demo's key and announced through the back
// end's "software" command; the back end serves it and its ".sig" beside it.

#include "stack_update_signing.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QJsonObject>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>

#include <openssl/evp.h>

#include <cstdio>
#include <memory>

#include "demo_data.h"
#include "stack_commands.h"
#include "stack_state.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::demo_stack {

namespace {

// The length of an Ed25519 private key, and of its public key too. The key file holds it as 64 hex
// digits.
constexpr qsizetype kRawKeyBytes = 32;
// Large enough for the download benchmark, small enough for the back end to hold in memory.
constexpr qint64 kLargestPackage = qint64(512) << 20;
// Names the package in three places that have to agree: the file in the updates folder, the "key"
// of the back end's command and the end of the printed download address.
constexpr char kAppProduct[] = "VORNIC_X_WINDOWS";

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// Gives a null Key when OpenSSL refuses the bytes, so callers test it before use. The raw bytes
// are enough, because the public half is derived from them.
Key privateKey(const QByteArray& raw) {
  return Key(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr,
                                          reinterpret_cast<const unsigned char*>(raw.constData()),
                                          size_t(raw.size())),
             &EVP_PKEY_free);
}

void publishComplaint(const QString& text) { std::fprintf(stderr, "demo-stack: %s\n", text.toUtf8().constData()); }

}  // namespace

std::optional<UpdateSigningKey> UpdateSigningKey::read(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = u"no update signing key yet: it is made at the first start"_s;
    return std::nullopt;
  }
  const QByteArray text = file.readAll().trimmed();
  // fromHex() skips characters that are not hex digits instead of failing, which is why the text's
  // length is tested beside the byte count. Of 64 characters with ten that are no digits, 54
  // digits or 27 bytes remain, and the file is refused.
  const QByteArray raw = QByteArray::fromHex(text);
  if (text.size() != 2 * kRawKeyBytes || raw.size() != kRawKeyBytes || !privateKey(raw)) {
    *error = path + u" is not the demo's update signing key; move it away to make a new one"_s;
    return std::nullopt;
  }
  return UpdateSigningKey(raw);
}

// An existing file is never replaced, even when it does not hold a key: read() then reports it. A
// new key would not match the public half that an installation already holds.
std::optional<UpdateSigningKey> UpdateSigningKey::prepare(const QString& path, QString* error) {
  if (QFile::exists(path)) {
    // Kept private even when someone loosened it.
    if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
      *error = u"cannot make "_s + path + u" private"_s;
      return std::nullopt;
    }
    return read(path, error);
  }
  QByteArray raw(kRawKeyBytes, Qt::Uninitialized);
  // The generator fills whole 32-bit words, here eight of them, so the key's length has to stay a
  // multiple of 4. system() draws from the operating system's secure source, unlike the seeded
  // generator used for the package's filler.
  QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(raw.data()),
                                       reinterpret_cast<quint32*>(raw.data() + raw.size()));
  // A key is handed out only once it is on disk; otherwise the next start would make a different
  // one.
  if (!writePrivateFile(path, raw.toHex() + '\n', error)) return std::nullopt;
  return UpdateSigningKey(raw);
}

// Derived from the private bytes on each call. An empty string means that OpenSSL failed.
QString UpdateSigningKey::publicKeyHex() const {
  const Key key = privateKey(_private);
  unsigned char raw[kRawKeyBytes];
  size_t length = sizeof(raw);
  if (!key || EVP_PKEY_get_raw_public_key(key.get(), raw, &length) != 1) return {};
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(raw), qsizetype(length)).toHex());
}

// No digest is named because Ed25519 does its own hashing: OpenSSL wants a null digest here and
// the whole message in one EVP_DigestSign() call. `length` goes in as the room in the buffer and
// comes back as the bytes written.
QByteArray UpdateSigningKey::sign(const QByteArray& message) const {
  const Key key = privateKey(_private);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  unsigned char signature[64];
  size_t length = sizeof(signature);
  if (!key || !context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
      EVP_DigestSign(context.get(), signature, &length, reinterpret_cast<const unsigned char*>(message.constData()),
                     size_t(message.size())) != 1) {
    return {};
  }
  return QByteArray(reinterpret_cast<const char*>(signature), qsizetype(length));
}

// The result is a shell script that ends at "exit 0", so the filler after it is not run. For
// version 9.1.0 the head takes 44 bytes; a size of 4096 adds 4051 letters and the closing newline.
QByteArray demoUpdatePackage(const QString& version, qint64 size) {
  QByteArray package = "#!/bin/sh\n# Vornic demo update " + version.toUtf8() + "\nexit 0\n";
  // A head longer than `size` is returned whole rather than cut, since a cut could lose the "exit
  // 0".
  if (package.size() > size) return package;
  // The rest: text that does not compress to nothing, the same for the same size.
  package.reserve(qsizetype(size));
  // Seeded with the size, so a repeated run with the same version and size gives the same bytes,
  // and with them the same md5 and signature.
  QRandomGenerator filler{quint32(size)};
  while (package.size() < size - 1) package.append(char('a' + filler.bounded(26)));
  package.append('\n');
  return package;
}

// Wrong arguments return 2, a stack that is not running kWrongState and a later failure 1. The
// arguments are judged before the stack's state or the key is read.
int runPublishUpdate(const DemoStackPaths& paths, const PublishUpdateOptions& options) {
  // One to four groups of digits: "9" and "9.1.0" pass, "v9" and "9.1.0.0.1" do not. The version
  // becomes part of a file name below, and this pattern keeps slashes out of it.
  static const QRegularExpression dotted(u"^[0-9]+(\\.[0-9]+){0,3}$"_s);
  if (!dotted.match(options.version).hasMatch()) {
    publishComplaint(u"publish-update takes a version of dotted numbers, like 9.1.0: "_s + options.version);
    return 2;
  }
  if (options.size < 64 || options.size > kLargestPackage) {
    publishComplaint(u"--size takes a byte count from 64 to "_s + QString::number(kLargestPackage));
    return 2;
  }
  const auto running = StackState::running(paths);
  if (!running || running->isEmpty()) {
    publishComplaint(u"not running"_s);
    return kWrongState;
  }
  QString error;
  const auto key = UpdateSigningKey::read(paths.updateSigningKey(), &error);
  if (!key) {
    publishComplaint(error);
    return 1;
  }
  const QByteArray package = demoUpdatePackage(options.version, options.size);
  // Covers the package's bytes themselves, so a change to the file after this point no longer fits
  // the signature.
  const QByteArray signature = key->sign(package);
  if (signature.isEmpty()) {
    publishComplaint(u"the package could not be signed"_s);
    return 1;
  }
  // The package is handed over as a file of the stack's runtime folder, which the back end reads.
  const QString folder = running->value(u"runtimeDir"_s).toString() + u"/updates"_s;
  if (!ensurePrivateFolder(folder, &error)) {
    publishComplaint(error);
    return 1;
  }
  const QString file = folder + u'/' + QString::fromLatin1(kAppProduct) + u'-' + options.version;
  // The file has to be complete before the command below names it to the back end.
  if (!writePrivateFile(file, package, &error)) {
    publishComplaint(error);
    return 1;
  }
  const QString logs = options.logs.isEmpty()
      ? u"<ul><li>V"_s + options.version + u"</li><li>Faster connections to your devices</li>"_s
            u"<li>Fixes for the update reminder</li></ul>"_s
      : options.logs;
  const QString control = running->value(u"backend"_s).toObject().value(u"control"_s).toString();
  const auto answer = askBackend(control, QJsonObject{{u"cmd"_s, u"software"_s},
                                                      {u"key"_s, QString::fromLatin1(kAppProduct)},
                                                      {u"file"_s, file},
                                                      {u"versionno"_s, options.version},
                                                      {u"expiredtime"_s, QString()},
                                                      {u"logs"_s, logs},
                                                      {u"signature"_s, QString::fromLatin1(signature.toBase64())}});
  // No answer at all and an answer without a true "ok" both count as failure; only the second has
  // an "error" text to show.
  if (!answer || !answer->value(u"ok"_s).toBool()) {
    publishComplaint(u"the back end did not publish it: "_s +
             (answer ? answer->value(u"error"_s).toString() : u"no answer"_s));
    return 1;
  }
  const QString url = running->value(u"backend"_s).toObject().value(u"url"_s).toString() +
                      u"/downloads/softwares/"_s + QString::fromLatin1(kAppProduct);
  std::printf("demo-stack: published %s (%lld bytes, md5 %s) at %s; signed under the key %s\n",
              options.version.toUtf8().constData(), static_cast<long long>(package.size()),
              QCryptographicHash::hash(package, QCryptographicHash::Md5).toHex().constData(),
              url.toUtf8().constData(), key->publicKeyHex().toUtf8().constData());
  return 0;
}

}  // namespace vn::demo_stack
