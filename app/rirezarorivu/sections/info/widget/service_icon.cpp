#include "service_icon.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <qcoro/qcoronetworkreply.h>

#include "default_trust.h"
#include "image/app_user_agent.h"
#include "asset_paths.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QNetworkAccessManager& network() {
  // Owned by the application object, so it goes with the event loop it runs on.
  static QPointer<QNetworkAccessManager> manager;
  if (!manager) manager = new QNetworkAccessManager(QCoreApplication::instance());
  return *manager;
}

QString kindOf(const QUrl& url) {
  const QString path = url.path();
  const qsizetype dot = path.lastIndexOf(u'.');
  return dot < 0 ? QString() : path.mid(dot + 1).toLower();
}

}  // namespace

ServiceIcon::ServiceIcon(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setFixedSize(kSize, kSize);
  setCursor(_options.cursor);
  load();
}

ServiceIcon::~ServiceIcon() = default;

QString ServiceIcon::builtInAsset() { return u"assets:///images/unknown_service.svg"_s; }

void ServiceIcon::setIcon(const QString& icon) {
  if (icon == _options.icon) return;
  _options.icon = icon;
  load();
}

void ServiceIcon::load() {
  ++_generation;
  const QString icon = _options.icon.isEmpty() ? builtInAsset() : _options.icon;
  const QUrl url(icon);
  const bool svg = kindOf(url) == u"svg"_s;
  const QString scheme = url.scheme().toLower();
  if (scheme == u"http"_s || scheme == u"https"_s) {
    _kind = svg ? Kind::networkSvg : Kind::networkRaster;
    showBuiltIn(Phase::loading);
    fetch(_generation, url, svg);
    return;
  }
  _kind = _options.icon.isEmpty() ? Kind::builtIn : svg ? Kind::assetSvg : Kind::assetRaster;
  QFile file(vn::platform::assetPath(u"assets"_s + url.path()));
  if (_kind != Kind::builtIn && file.open(QIODevice::ReadOnly) && showBytes(file.readAll(), svg)) {
    _phase = Phase::shown;
  } else {
    showBuiltIn(_kind == Kind::builtIn ? Phase::shown : Phase::fallback);
  }
  Q_EMIT settled();
}

void ServiceIcon::showBuiltIn(Phase phase) {
  _phase = phase;
  _showsBuiltIn = true;
  _image = {};
  _svg.load(vn::platform::assetPath(u"assets/images/unknown_service.svg"_s));
  update();
}

bool ServiceIcon::showBytes(const QByteArray& bytes, bool svg) {
  if (svg) {
    QSvgRenderer renderer;
    if (!renderer.load(bytes) || !renderer.isValid()) return false;
    _svg.load(bytes);
    _image = {};
  } else {
    QImage image;
    if (!image.loadFromData(bytes)) return false;
    _image = std::move(image);
    _svg.load(QByteArray());
  }
  _showsBuiltIn = false;
  update();
  return true;
}

QCoro::Task<> ServiceIcon::fetch(quint64 generation, QUrl url, bool svg) {
  const QPointer<ServiceIcon> self(this);
  QNetworkRequest request(url);
  request.setRawHeader("User-Agent", AppUserAgent::text().toUtf8());
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
  vn::http::awaitDefaultTrust();
  QNetworkReply* reply = network().get(request);
  // A picture larger than a badge could need is refused before it is all read.
  bool tooLarge = false;
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, &tooLarge](qint64 received, qint64 total) {
    if (received > kMaxNetworkBytes || total > kMaxNetworkBytes) {
      tooLarge = true;
      reply->abort();
    }
  });
  co_await reply;
  const QByteArray bytes = reply->error() == QNetworkReply::NoError && !tooLarge ? reply->readAll() : QByteArray();
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  reply->deleteLater();
  if (!self || generation != _generation) co_return;
  const bool ok = status >= 200 && status < 300 && bytes.size() <= kMaxNetworkBytes && !bytes.isEmpty() &&
                  showBytes(bytes, svg);
  if (ok) {
    _phase = Phase::shown;
  } else {
    showBuiltIn(Phase::fallback);
  }
  Q_EMIT settled();
}

void ServiceIcon::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF box(0, 0, kSize, kSize);
  if (!_image.isNull()) {
    // Contained and centred.
    const QSizeF size = QSizeF(_image.size()).scaled(box.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size), _image);
    return;
  }
  if (_svg.isValid()) {
    const QSizeF size = QSizeF(_svg.defaultSize()).scaled(box.size(), Qt::KeepAspectRatio);
    _svg.render(&painter, QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size));
  }
}

void ServiceIcon::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _options.onTap) {
    _options.onTap();
  }
  QWidget::mouseReleaseEvent(event);
}
