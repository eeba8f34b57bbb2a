#include "download_helper.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcoronetworkreply.h>

#include <exception>

#include "download_cancel_token.h"
#include "download_exception.h"
#include "http_connection_client.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The HTTP side failed (refused, timed out, a status outside 2xx); kept apart from file errors
// because only these are logged as download errors.
class HttpClientError final : public std::runtime_error {
 public:
  explicit HttpClientError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

QString quoted(const QString& text) { return u"\""_s + text + u"\""_s; }

QString errorText(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    return QString::fromUtf8(error.what());
  } catch (...) {
    return u"unknown error"_s;
  }
}

}  // namespace

DownloadHelper::DownloadHelper(Progress onReceiveProgress, QMap<QString, QString> headers,
                               std::shared_ptr<HttpConnectionClient> client)
    : _onReceiveProgress(std::move(onReceiveProgress)),
      _headers(std::move(headers)),
      _client(std::move(client)) {}

void DownloadHelper::_deleteQuietly(const QString& path) {
  QFile file(path);
  if (!file.exists()) return;
  if (!file.remove()) {
    VnLogger::error(u"[download_helper] [_deleteQuietly] delete "_s + quoted(path) + u" failed: "_s +
                    file.errorString());
  }
}

QCoro::Task<QString> DownloadHelper::fileMd5(QString path) {
  QFuture<QString> digest = QtConcurrent::run([path]() -> QString {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Md5);
    QByteArray chunk;
    chunk.resize(1 << 20);
    while (true) {
      const qint64 n = file.read(chunk.data(), chunk.size());
      if (n < 0) return {};
      if (n == 0) break;
      hash.addData(QByteArrayView(chunk.constData(), n));
    }
    return QString::fromLatin1(hash.result().toHex());
  });
  const QString result = co_await std::move(digest);
  co_return result;
}

QCoro::Task<> DownloadHelper::download(QString sourceUrl, QString targetPath, QString md5) {
  std::exception_ptr failure;
  try {
    auto run = _downloadImpl(std::move(sourceUrl), std::move(targetPath), std::move(md5));
    co_await std::move(run);
  } catch (const DownloadException&) {
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    const QString text = errorText(failure);
    VnLogger::error(u"[download_helper] [download] unexpected error: "_s + text);
    throw DownloadException(u"download failed: "_s + text);
  }
}

QCoro::Task<> DownloadHelper::_fetch(const QUrl& source, QString partPath) {
  QFile part(partPath);
  if (!part.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    throw std::runtime_error(QString(u"cannot write "_s + partPath + u": "_s + part.errorString()).toStdString());
  }
  std::shared_ptr<HttpConnectionClient> client =
      _client ? _client : HttpClientFactoryRegistry::create(std::nullopt);
  QNetworkRequest request(source);
  for (auto it = _headers.constBegin(); it != _headers.constEnd(); ++it) {
    request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
  }
  request.setSslConfiguration(client->sslConfiguration());
  // Qt's transfer timeout is an inactivity limit: it stands for the receive timeout.
  request.setTransferTimeout(kReceiveTimeoutMs);
  QNetworkReply* reply = client->manager().get(request);
  client->track(reply);
  bool writeFailed = false;
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [&part, reply, &writeFailed] {
    const QByteArray data = reply->readAll();
    if (!writeFailed && part.write(data) != data.size()) {
      writeFailed = true;
      reply->abort();
    }
  });
  if (_onReceiveProgress) {
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, _onReceiveProgress);
  }
  // Until the answer's head arrives the request is connecting or sending: both have 15 s.
  QTimer headTimer;
  headTimer.setSingleShot(true);
  bool headTimedOut = false;
  QObject::connect(&headTimer, &QTimer::timeout, reply, [reply, &headTimedOut] {
    headTimedOut = true;
    reply->abort();
  });
  QObject::connect(reply, &QNetworkReply::metaDataChanged, &headTimer, &QTimer::stop);
  headTimer.start(kConnectTimeoutMs);
  if (_cancelToken) {
    QPointer<QNetworkReply> guarded(reply);
    _cancelToken->onCancel([guarded] {
      if (guarded) guarded->abort();
    });
  }
  co_await qCoro(reply).waitForFinished(std::chrono::milliseconds{-1});
  headTimer.stop();
  const QByteArray rest = reply->readAll();
  if (!writeFailed && part.write(rest) != rest.size()) writeFailed = true;
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QNetworkReply::NetworkError error = reply->error();
  const QString replyError = reply->errorString();
  reply->deleteLater();
  const QString partError = part.errorString();
  part.close();
  if (_cancelToken && _cancelToken->isCancelled()) throw DownloadException(u"cancelled: "_s + _cancelToken->reason());
  if (headTimedOut) throw HttpClientError(u"connection timed out"_s);
  if (writeFailed) {
    throw std::runtime_error(QString(u"cannot write "_s + partPath + u": "_s + partError).toStdString());
  }
  if (status != 0 && (status < 200 || status > 299)) {
    throw HttpClientError(u"status "_s + QString::number(status) + u": "_s + replyError);
  }
  if (error != QNetworkReply::NoError) throw HttpClientError(replyError);
}

bool DownloadHelper::isCancellation(const DownloadException& error) {
  return error.message().startsWith(u"cancelled: "_s);
}

QCoro::Task<> DownloadHelper::_downloadImpl(QString sourceUrl, QString targetPath, QString md5) {
  if (sourceUrl.isEmpty() || targetPath.isEmpty()) {
    throw DownloadException(u"invalid params: src="_s + quoted(sourceUrl) + u", dst="_s + quoted(targetPath));
  }
  const QUrl source(sourceUrl, QUrl::StrictMode);
  if (!source.isValid() || source.scheme() != u"https"_s || source.host().isEmpty()) {
    throw DownloadException(u"insecure url (https required): "_s + sourceUrl);
  }
  const QString partPath = targetPath + u".downloading"_s;
  _deleteQuietly(partPath);

  std::exception_ptr failure;
  bool clientError = false;
  if (_cancelToken && _cancelToken->isCancelled()) throw DownloadException(u"cancelled: "_s + _cancelToken->reason());
  try {
    auto fetch = _fetch(source, partPath);
    co_await std::move(fetch);
  } catch (const HttpClientError&) {
    clientError = true;
    failure = std::current_exception();
  } catch (const DownloadException&) {
    _deleteQuietly(partPath);
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    const QString text = errorText(failure);
    if (clientError) VnLogger::error(u"[download_helper] [_downloadImpl] download error: "_s + text);
    _deleteQuietly(partPath);
    throw DownloadException(u"download failed: "_s + text);
  }

  try {
    if (!md5.isEmpty()) {
      auto hashing = fileMd5(partPath);
      const QString digest = co_await std::move(hashing);
      if (digest.isEmpty() || digest.toLower() != md5.toLower()) {
        throw DownloadException(u"MD5 verification failed"_s);
      }
    }
    if (QFileInfo::exists(targetPath) && !QFile::remove(targetPath)) {
      throw std::runtime_error(QString(u"cannot remove "_s + targetPath).toStdString());
    }
    if (!QFile::rename(partPath, targetPath)) {
      throw std::runtime_error(QString(u"cannot rename to "_s + targetPath).toStdString());
    }
  } catch (const DownloadException&) {
    _deleteQuietly(partPath);
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    _deleteQuietly(partPath);
    throw DownloadException(u"post-download verify failed: "_s + errorText(failure));
  }
}
