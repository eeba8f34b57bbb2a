#include "telemetry_downloader.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <qcoro/qcoronetworkreply.h>

#include "http_connection_client.h"

using namespace Qt::Literals::StringLiterals;

namespace {

[[noreturn]] void downloadFailed(const QString& message) {
  throw TelemetryDownloadError(QString(u"DownloadException: "_s + message).toStdString());
}

}  // namespace

TelemetryDownloader::TelemetryDownloader(std::shared_ptr<HttpConnectionClient> client)
    : _client(std::move(client)) {}

QCoro::Task<> TelemetryDownloader::download(QString url, QString targetPath, QString md5,
                                            QString userAgent, Progress progress) {
  if (url.isEmpty() || targetPath.isEmpty()) {
    downloadFailed(u"invalid params: src=\""_s + url + u"\", dst=\""_s + targetPath + u"\""_s);
  }
  const QUrl source(url);
  if (!source.isValid() || source.scheme() != u"https"_s) {
    downloadFailed(u"insecure url (https required): "_s + url);
  }
  std::shared_ptr<HttpConnectionClient> client =
      _client ? _client : HttpClientFactoryRegistry::create(std::nullopt);
  const QString partPath = targetPath + u".downloading"_s;
  QFile::remove(partPath);

  QNetworkRequest request(source);
  request.setRawHeader("User-Agent", userAgent.toUtf8());
  request.setSslConfiguration(client->sslConfiguration());
  request.setTransferTimeout(60'000);
  QNetworkReply* reply = client->manager().get(request);
  if (progress) {
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, progress);
  }
  co_await qCoro(reply).waitForFinished(std::chrono::milliseconds{-1});
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QByteArray body = reply->readAll();
  const QString errorText = reply->errorString();
  const bool failed = reply->error() != QNetworkReply::NoError;
  reply->deleteLater();
  if (failed || status < 200 || status > 299) {
    downloadFailed(u"download failed, status "_s + QString::number(status) + u": "_s + errorText);
  }
  QFile part(partPath);
  if (!part.open(QIODevice::WriteOnly | QIODevice::Truncate) || part.write(body) != body.size()) {
    QFile::remove(partPath);
    downloadFailed(u"cannot write "_s + partPath);
  }
  part.close();
  if (!md5.isEmpty()) {
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Md5).toHex());
    if (digest.compare(md5, Qt::CaseInsensitive) != 0) {
      QFile::remove(partPath);
      downloadFailed(u"md5 mismatch: expected "_s + md5 + u", got "_s + digest);
    }
  }
  QFile::remove(targetPath);
  if (!QFile::rename(partPath, targetPath)) {
    QFile::remove(partPath);
    downloadFailed(u"cannot replace "_s + targetPath);
  }
  QFile::setPermissions(targetPath, QFile::permissions(targetPath) | QFileDevice::ExeOwner |
                                        QFileDevice::ReadOwner);
}
