/*
 * Picks a network or asset source once from the address and forwards resolve() to it. Online
 * pictures go through the shared PexaImageCache, while assets are read and decoded anew on each
 * call.
 */
#include "image/pexa_image_provider.h"

#include <QtCore/QUrl>

#include "asset_paths.h"
#include "image/pexa_image.h"
#include "image/pexa_image_cache.h"

namespace {

class NetworkSource final : public PexaImageProvider::Source {
 public:
  explicit NetworkSource(QString url) : _url(std::move(url)) {}
  QCoro::Task<std::optional<QImage>> resolve(PexaImageProvider::Configuration) const override {
    const QUrl address(_url);
    co_return co_await PexaImageCache::instance().load(address);
  }

 private:
  QString _url;
};

class AssetSource final : public PexaImageProvider::Source {
 public:
  explicit AssetSource(QString name) : _name(std::move(name)) {}
  QCoro::Task<std::optional<QImage>> resolve(PexaImageProvider::Configuration) const override {
    QImage image(vn::platform::assetPath(_name));
    co_return image.isNull() ? std::nullopt : std::optional<QImage>(std::move(image));
  }

 private:
  QString _name;
};

}  // namespace

// _online is computed from the member _url, not from the parameter that was moved away, which
// relies on _url being declared first.
PexaImageProvider::PexaImageProvider(QString url) : _url(std::move(url)), _online(PexaImage::isOnlineImage(_url)) {
  if (_online) {
    _provider = std::make_shared<NetworkSource>(_url);
  } else {
    _provider = std::make_shared<AssetSource>(_url);
  }
}

QCoro::Task<std::optional<QImage>> PexaImageProvider::resolve(Configuration configuration) const {
  // The coroutine holds its own reference, so the source lives until the picture arrives even if
  // this provider is destroyed meanwhile.
  const std::shared_ptr<const Source> provider = _provider;
  co_return co_await provider->resolve(configuration);
}

QCoro::Task<std::optional<QImage>> PexaImageProvider::resolve() const { return resolve(Configuration{}); }
