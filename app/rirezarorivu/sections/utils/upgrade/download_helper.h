#pragma once

#include <QtCore/QMap>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class DownloadCancelToken;
class DownloadException;
class HttpConnectionClient;

// Downloads a helper package over HTTPS into "<target>.downloading", checks its MD5 on a worker
// thread while reading the file as a stream, and only then replaces the target. The body goes to
// the file as it arrives, so a large package never sits in memory. Every failure raises
// DownloadException and leaves no temporary file; the old target stays until the new one is
// complete and verified.
class DownloadHelper final {
 public:
  using Progress = std::function<void(qint64 received, qint64 total)>;

  static constexpr int kConnectTimeoutMs = 15'000;
  static constexpr int kReceiveTimeoutMs = 60'000;
  static constexpr int kSendTimeoutMs = 15'000;

  // `client` none: a client from the process's factory at each download.
  explicit DownloadHelper(Progress onReceiveProgress = {}, QMap<QString, QString> headers = {},
                          std::shared_ptr<HttpConnectionClient> client = nullptr);

  // `md5`: the expected digest in hexadecimal (any case); empty for no check.
  QCoro::Task<> download(QString sourceUrl, QString targetPath, QString md5);

  // A cancelled token aborts the transfer; the download then fails with isCancellation().
  void setCancelToken(std::shared_ptr<DownloadCancelToken> token) { _cancelToken = std::move(token); }
  static bool isCancellation(const DownloadException& error);

  // The lower-case hexadecimal MD5 of a file, read in chunks on a worker thread; empty when the
  // file cannot be read.
  static QCoro::Task<QString> fileMd5(QString path);

 private:
  QCoro::Task<> _downloadImpl(QString sourceUrl, QString targetPath, QString md5);
  QCoro::Task<> _fetch(const QUrl& source, QString partPath);
  static void _deleteQuietly(const QString& path);

  Progress _onReceiveProgress;
  QMap<QString, QString> _headers;
  std::shared_ptr<HttpConnectionClient> _client;
  std::shared_ptr<DownloadCancelToken> _cancelToken;
};

