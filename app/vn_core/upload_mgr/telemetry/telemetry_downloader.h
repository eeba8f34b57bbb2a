#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <stdexcept>

class HttpConnectionClient;

class TelemetryDownloadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Fetches a published program over HTTPS into "<target>.downloading", checks its MD5 and only
// then replaces the target (made executable). Any failure throws TelemetryDownloadError and
// removes the partial file.
class TelemetryDownloader final {
 public:
  using Progress = std::function<void(qint64 received, qint64 total)>;

  // `client` none: a client from the process's factory.
  explicit TelemetryDownloader(std::shared_ptr<HttpConnectionClient> client = nullptr);

  QCoro::Task<> download(QString url, QString targetPath, QString md5, QString userAgent,
                         Progress progress = {});

 private:
  std::shared_ptr<HttpConnectionClient> _client;
};
