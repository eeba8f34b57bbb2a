#pragma once

#include <QtCore/QString>
#include <QtGui/QImage>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// The choice of PexaImage as a picture source, for components that paint a picture themselves
// (decorations, guide dialogs): an online address resolves through the engine's picture cache
// (scale 1), anything else as the asset of that name. The source is chosen once, at construction.
class PexaImageProvider final {
 public:
  // What to resolve the picture for; the sources here give the picture at its own size.
  struct Configuration {
    double devicePixelRatio = 1;
  };

  // One way of getting the picture.
  class Source {
   public:
    virtual ~Source() = default;
    virtual QCoro::Task<std::optional<QImage>> resolve(Configuration configuration) const = 0;
  };

  explicit PexaImageProvider(QString url);

  const QString& url() const { return _url; }
  bool isOnline() const { return _online; }
  // The picture, or none when it cannot be loaded.
  QCoro::Task<std::optional<QImage>> resolve(Configuration configuration) const;
  QCoro::Task<std::optional<QImage>> resolve() const;

 private:
  QString _url;
  bool _online = false;
  std::shared_ptr<const Source> _provider;
};
