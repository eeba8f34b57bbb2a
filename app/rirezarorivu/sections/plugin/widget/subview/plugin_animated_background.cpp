#include "plugin_animated_background.h"

#include <QtCore/QBuffer>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <qcoro/qcoronetworkreply.h>

#include "cached_blur.h"
#include "default_trust.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The page colour at 80 % over the blurred picture.
class DimLayer final : public QWidget {
 public:
  DimLayer(const QColor* color, QWidget* parent) : QWidget(parent), _color(color) {
    setObjectName(u"pluginBackgroundDim"_s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QColor dim = *_color;
    dim.setAlphaF(0.8);
    QPainter(this).fillRect(rect(), dim);
  }

 private:
  const QColor* _color;
};

}  // namespace

PluginAnimatedBackground::PluginAnimatedBackground(QColor color, QString imageUrl, QWidget* parent)
    : QWidget(parent), _color(color) {
  setObjectName(u"pluginAnimatedBackground"_s);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  _blur = new CachedBlur(this);
  _blur->hide();
  _dim = new DimLayer(&_color, this);
  _dim->hide();
  setImageUrl(imageUrl);
}

PluginAnimatedBackground::~PluginAnimatedBackground() = default;

void PluginAnimatedBackground::setColor(QColor color) {
  _color = color;
  _dim->update();
}

void PluginAnimatedBackground::setImageUrl(const QString& imageUrl) {
  if (imageUrl == _imageUrl && _generation > 0) return;
  _imageUrl = imageUrl;
  const int generation = ++_generation;
  if (_imageUrl.isEmpty()) return;
  ++_fetches;
  _load(QPointer<PluginAnimatedBackground>(this), _imageUrl, generation);
}

QCoro::Task<> PluginAnimatedBackground::_load(QPointer<PluginAnimatedBackground> self, QString url, int generation) {
  const QUrl address(url);
  const QString scheme = address.scheme().toLower();
  if (!address.isValid() || (scheme != u"http"_s && scheme != u"https"_s)) {
    self->_fail(u"unsupported address scheme: "_s + (scheme.isEmpty() ? u"(none)"_s : scheme), generation);
    co_return;
  }
  if (!self->_network) self->_network = std::make_unique<QNetworkAccessManager>();
  QNetworkRequest request(address);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  vn::http::awaitDefaultTrust();
  QNetworkReply* reply = self->_network->get(request);
  // The reply belongs to the manager of this background; it goes with it.
  QPointer<QNetworkReply> guard(reply);
  co_await qCoro(reply).waitForFinished();
  if (!self || !guard) co_return;
  reply->deleteLater();
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (reply->error() != QNetworkReply::NoError) {
    self->_fail(u"HTTP "_s + QString::number(status) + u" "_s + reply->errorString(), generation);
    co_return;
  }
  QByteArray bytes = reply->readAll();
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QImage first = reader.read();
  if (first.isNull()) {
    self->_fail(u"not a picture: "_s + reader.errorString(), generation);
    co_return;
  }
  if (generation != self->_generation) co_return;
  self->_image = first;
  self->_blur->setPicture(first);
  self->_blur->setGeometry(self->rect());
  self->_blur->show();
  self->_dim->setGeometry(self->rect());
  self->_dim->show();
  self->_dim->raise();
  self->update();
  Q_EMIT self->loadFinished(true);
}

void PluginAnimatedBackground::_fail(const QString& error, int generation) {
  VnLogger::error(u"Failed to load background image: "_s + error);
  if (generation != _generation) return;
  Q_EMIT loadFinished(false);
}

void PluginAnimatedBackground::paintEvent(QPaintEvent*) {
  // Nothing of its own: without a picture the page background shows through; with one the blur
  // and the dim layer above it paint.
}

void PluginAnimatedBackground::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  _blur->setGeometry(rect());
  _dim->setGeometry(rect());
}
