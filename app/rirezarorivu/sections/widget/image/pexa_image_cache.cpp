/*
 * Serves pictures from memory first, then from a network manager backed by a disk cache, and
 * shares one fetch among callers of the same address. load() looks in memory, then among the
 * fetches under way, and starts fetch() when both miss; fetch() stores the decoded picture and
 * wakes those waiting. Local files go through file() into the same memory store, keyed by path.
 */
#include "image/pexa_image_cache.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStandardPaths>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkDiskCache>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <qcoro/qcoronetworkreply.h>

#include "default_trust.h"
#include "vn_logger.h"
#include "image/app_user_agent.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kMemoryBytes = 100LL * 1024 * 1024;

// The cost is at least 1, so an image without bytes still counts. A 1000 by 1000 picture at 4
// bytes a pixel costs 4,000,000, so 26 of them fit in the limit of 104,857,600.
qint64 costOf(const QImage& image) { return std::max<qint64>(1, image.sizeInBytes()); }

}  // namespace

PexaImageCache& PexaImageCache::instance() {
  static PexaImageCache cache;
  return cache;
}

PexaImageCache::PexaImageCache()
    : _diskFolder(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/pexa_image"_s) {
  _memory.setMaxCost(kMemoryBytes);
}

PexaImageCache::~PexaImageCache() = default;

void PexaImageCache::setDiskFolder(const QString& folder) {
  _diskFolder = folder;
  // network() reads the folder only when it creates a manager, so the old one is dropped and the
  // next fetch creates another on the new folder.
  if (_network) _network->deleteLater();
  _network = nullptr;
}

QNetworkAccessManager& PexaImageCache::network() {
  if (!_network) {
    _network = new QNetworkAccessManager(QCoreApplication::instance());
    auto* disk = new QNetworkDiskCache(_network);
    disk->setCacheDirectory(_diskFolder);
    _network->setCache(disk);
  }
  return *_network;
}

std::optional<QImage> PexaImageCache::cached(const QUrl& url) const {
  const QImage* image = _memory.object(url.toString());
  return image != nullptr ? std::optional<QImage>(*image) : std::nullopt;
}

QCoro::Task<std::optional<QImage>> PexaImageCache::load(QUrl url) {
  if (std::optional<QImage> image = cached(url)) co_return image;
  const QString key = url.toString();
  auto found = _inFlight.constFind(key);
  vn::kit::SharedFuture<std::optional<QImage>> result;
  if (found != _inFlight.constEnd()) {
    result = *found;
  } else {
    // Registered before fetch() starts, because fetch() runs at once up to its first suspension
    // and removes this key when it ends.
    _inFlight.insert(key, result);
    fetch(url, result);
  }
  co_return co_await result.wait();
}

QCoro::Task<> PexaImageCache::fetch(QUrl url, vn::kit::SharedFuture<std::optional<QImage>> result) {
  QNetworkRequest request(url);
  request.setRawHeader("User-Agent", AppUserAgent::text().toUtf8());
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
  // Counts requests handed to the manager, also those the disk cache answers.
  ++_requestsSent;
  vn::http::awaitDefaultTrust();
  QNetworkReply* reply = network().get(request);
  co_await reply;
  std::optional<QImage> image;
  if (reply->error() == QNetworkReply::NoError) {
    QImage decoded;
    if (decoded.loadFromData(reply->readAll())) image = std::move(decoded);
  } else {
    // The address without its query: a picture link may carry a signature.
    VnLogger::warning(u"[pexa_image_cache] [fetch] "_s + url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo) +
                      u" failed: "_s + reply->errorString());
  }
  reply->deleteLater();
  const QString key = url.toString();
  // The key goes on failure too, so a later load() tries again. A decoded picture is put in memory
  // before complete() tells the waiting callers.
  _inFlight.remove(key);
  if (image) _memory.insert(key, new QImage(*image), costOf(*image));
  result.complete(std::move(image));
}

std::optional<QImage> PexaImageCache::file(const QString& path) {
  if (const QImage* image = _memory.object(path)) return *image;
  QImage image(path);
  if (image.isNull()) return std::nullopt;
  _memory.insert(path, new QImage(image), costOf(image));
  return image;
}

void PexaImageCache::evict(const QString& key) { _memory.remove(key); }

void PexaImageCache::clearMemory() { _memory.clear(); }
