#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class HttpConnectionClient;

// Fetches the box's firmware file for the about page's upgrade. The file is written as
// "w8_upgrade_temp.hex" into a folder of the app that only this user may enter (0700), so no
// other local user can swap it before the box takes it; when the release names an MD5 digest the
// file must match it. The box flashes whatever it is handed, so the file is given out only when the
// publisher's signature served beside it ("<address>.sig") passes the installation's key, as the
// app's other downloaded programs do. The whole download is limited to 15 seconds.
class W8DownloadVM final {
 public:
  static constexpr int kTimeoutMs = 15'000;
  static constexpr const char16_t* kFileName = u"w8_upgrade_temp.hex";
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
  // one, an HTTP error, the time limit, no data, a digest mismatch, no signature or one that does
  // not pass, a folder that is not private.
  QCoro::Task<QString> downloadFile(QString url, QString md5 = {});

 private:
  QString _folder;
  std::shared_ptr<HttpConnectionClient> _client;
  int _timeoutMs;
  SignCheck _checkSign;
};
