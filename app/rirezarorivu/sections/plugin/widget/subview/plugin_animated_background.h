#pragma once

#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class CachedBlur;
class QNetworkAccessManager;

// The connect screen's background: the host's background picture, blurred and dimmed with the
// page colour at 80 %. Without a picture it is fully transparent, so the page shows through. The
// address is back-end data: only http and https are fetched; anything else takes the failure
// road, so a "file:" address never reads a local file.
class PluginAnimatedBackground final : public QWidget {
  Q_OBJECT

 public:
  PluginAnimatedBackground(QColor color, QString imageUrl, QWidget* parent = nullptr);
  ~PluginAnimatedBackground() override;

  void setColor(QColor color);
  void setImageUrl(const QString& imageUrl);
  QString imageUrl() const { return _imageUrl; }
  bool hasPicture() const { return !_image.isNull(); }
  CachedBlur* blur() const { return _blur; }
  // Fetches in flight or done, for tests.
  int fetches() const { return _fetches; }

 Q_SIGNALS:
  // The fetch of the current address ended (a picture or the failure).
  void loadFinished(bool ok);

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  static QCoro::Task<> _load(QPointer<PluginAnimatedBackground> self, QString url, int generation);
  void _fail(const QString& error, int generation);

  QColor _color;
  QString _imageUrl;
  QImage _image;
  int _generation = 0;
  int _fetches = 0;
  CachedBlur* _blur = nullptr;
  QWidget* _dim = nullptr;
  std::unique_ptr<QNetworkAccessManager> _network;

  Q_DISABLE_COPY_MOVE(PluginAnimatedBackground)
};
