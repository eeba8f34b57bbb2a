#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

#include "demo_stack_paths.h"

namespace vn::demo_stack {

// The demo's update publisher: the Ed25519 key the packages of `publish-update` are signed with.
// Its private half stays in the demo's private data folder (made at the first start, kept
// afterwards); the app learns the public half from the installation settings the stack hands it
// ([shell_helper] sign_public_key), as a distributor's installation names its own key.
class UpdateSigningKey {
 public:
  // The key of `path`, made there first when there is none. None with `error` set when the file
  // is not a key the stack wrote or cannot be written.
  static std::optional<UpdateSigningKey> prepare(const QString& path, QString* error);
  // The key of `path`; none with `error` set when it is missing or not one.
  static std::optional<UpdateSigningKey> read(const QString& path, QString* error);

  // 64 hex digits of the raw public key, as the installation setting holds it.
  QString publicKeyHex() const;
  // 64 hex digits of the raw private key: for the tests' leak check alone.
  QString privateKeyHex() const { return QString::fromLatin1(_private.toHex()); }
  // The 64-byte signature of `message`; empty when signing failed.
  QByteArray sign(const QByteArray& message) const;

 private:
  explicit UpdateSigningKey(QByteArray raw) : _private(std::move(raw)) {}
  QByteArray _private;  // the 32 raw bytes
};

// What publish-update announces: the version, the change log's HTML list (empty: one made from the
// version) and the package's size in bytes.
struct PublishUpdateOptions {
  QString version;
  QString logs;
  qint64 size = 4096;
};

// The package publish-update makes: `size` bytes that name the version at their start.
QByteArray demoUpdatePackage(const QString& version, qint64 size);

// vn-demo-stack publish-update <version>: a package of the app's own key (VORNIC_X_WINDOWS),
// signed under the demo key, published on the running stack's back end; the app finds it at its
// next check when `version` is newer than its own.
int runPublishUpdate(const DemoStackPaths& paths, const PublishUpdateOptions& options);

}  // namespace vn::demo_stack
