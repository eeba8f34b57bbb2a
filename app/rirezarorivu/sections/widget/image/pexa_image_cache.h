#pragma once

#include <QtCore/QCache>
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtGui/QImage>
#include <QtNetwork/QNetworkAccessManager>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "kit/kit_future.h"

// The engine's picture cache: online pictures fetched once with the app's user agent and kept on
// disk (QNetworkDiskCache) and, decoded, in memory; pictures of local files kept in memory by
// path until they are evicted. Requests for an address that is being fetched wait for that fetch.
// A picture that cannot be fetched or decoded is none and is not kept.
class PexaImageCache final {
 public:
  static PexaImageCache& instance();

  ~PexaImageCache();

  // The folder of the disk cache (default: the user's cache folder); tests use one of their own.
  void setDiskFolder(const QString& folder);
  QString diskFolder() const { return _diskFolder; }

  // The decoded picture of `url` when it is in memory now.
  std::optional<QImage> cached(const QUrl& url) const;
  // The picture of `url`, fetched when it is not in memory.
  QCoro::Task<std::optional<QImage>> load(QUrl url);

  // The picture of the file at `path`, read from disk when it is not in memory; none when it
  // cannot be read.
  std::optional<QImage> file(const QString& path);
  // Drops a picture from memory: a file's by its path, an online one by its address.
  void evict(const QString& key);

  // Requests sent to the network so far (diagnostics and tests).
  int requestsSent() const { return _requestsSent; }
  // Forgets every picture in memory (tests start clean).
  void clearMemory();

 private:
  PexaImageCache();
  QNetworkAccessManager& network();
  QCoro::Task<> fetch(QUrl url, vn::kit::SharedFuture<std::optional<QImage>> result);

  QString _diskFolder;
  // Owned by the application object, so it goes with the event loop it runs on.
  QPointer<QNetworkAccessManager> _network;
  // Decoded pictures by address or path, weighed by their bytes (about 100 MB in all).
  QCache<QString, QImage> _memory;
  QHash<QString, vn::kit::SharedFuture<std::optional<QImage>>> _inFlight;
  int _requestsSent = 0;

  Q_DISABLE_COPY_MOVE(PexaImageCache)
};
