#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class HttpConnectionClient;

// Fetches the box's firmware file for the about page's upgrade. The file is written as
// "w8_upgrade_temp.hex" into a folder of the app that only this user may enter (0700), so no
// other local user can swap it before the box takes it; when the release names an MD5 digest the
// file must match it. The box flashes whatever it is handed, and the publisher signs other
// packages (the agent, the app) under the same key, so a signature of the file alone does not make
// it this box's firmware: the publisher's statement served beside it ("<address>.statement", a JSON
// object {"kind", "model", "version", "sha256"}) must pass the installation's key with its own
// signature ("<address>.statement.sig"), name the kind "firmware", this box's model and the version
// the release offers, and the file's SHA-256. The whole download is limited to 15 seconds.
class W8DownloadVM final {
 public:
  static constexpr int kTimeoutMs = 15'000;
  static constexpr const char16_t* kFileName = u"w8_upgrade_temp.hex";
  // The box's model as the publisher names it, the key of its releases on the back end.
  static constexpr const char16_t* kBoxModel = u"VN_KVM_W0D8";
  static constexpr const char16_t* kFirmwareKind = u"firmware";
  // Whether "<path>.sig" is the publisher's signature of the file at `path`.
  using SignCheck = std::function<QCoro::Task<bool>(QString path)>;

  // `folder` none: the app's private firmware folder. `client` none: the app's client with its
  // trusted roots. `checkSign` none: the shell helper's "checkSign".
  explicit W8DownloadVM(QString folder = {}, std::shared_ptr<HttpConnectionClient> client = nullptr,
                        int timeoutMs = kTimeoutMs, SignCheck checkSign = {});

  // The app's firmware folder, under the user's application-support folder.
  static QString privateFolder();
  // Makes `folder` (with its parents) and leaves it to this user alone; false when it is no
  // folder of its own (a link, a file) or its mode cannot be set.
  static bool makePrivateFolder(const QString& folder);

  // The downloaded file's path, or empty on any failure (logged): an address that is no https
  // one, an HTTP error, the time limit, no data, a digest mismatch, no signed statement or one that
  // does not pass or names another kind, model, version than `version` or another file, a folder
  // that is not private.
  QCoro::Task<QString> downloadFile(QString url, QString md5, QString version);

  // Why the statement at `statementPath` does not make the file at `path` the firmware `version`
  // of this box; empty when it does. The statement's signature is checked apart.
  static QString statementMismatch(const QString& statementPath, const QString& path, const QString& version);

 private:
  QString _folder;
  std::shared_ptr<HttpConnectionClient> _client;
  int _timeoutMs;
  SignCheck _checkSign;
};
