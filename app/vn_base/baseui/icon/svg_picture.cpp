/*
 * Loads an SVG once in the constructor and draws it scaled into the widget's rectangle at each
 * paint. A null _renderer stands for a picture that could not be loaded, and the other methods
 * test it before use. The size hint takes the given width and height, each falling back to the
 * picture's own.
 */
#include "svg_picture.h"

#include <QtCore/QFile>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtSvg/QSvgRenderer>

#include <cmath>

#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

SvgPicture::SvgPicture(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  if (QFile::exists(_options.path)) _renderer = std::make_unique<QSvgRenderer>(_options.path);
  if (!_renderer || !_renderer->isValid()) {
    // An invalid renderer is dropped so that non-null means drawable.
    _renderer.reset();
    VnLogger::warning(u"[svg_picture] [SvgPicture] no picture at "_s + _options.path);
  }
}

SvgPicture::~SvgPicture() = default;

bool SvgPicture::isLoaded() const { return _renderer != nullptr; }

QSize SvgPicture::sizeHint() const {
  const QSizeF own = _renderer ? QSizeF(_renderer->defaultSize()) : QSizeF(0, 0);
  return QSize(int(std::ceil(_options.width.value_or(own.width()))),
               int(std::ceil(_options.height.value_or(own.height()))));
}

void SvgPicture::paintEvent(QPaintEvent*) {
  if (!_renderer) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  const QRectF box = rect();
  if (_options.borderRadius && *_options.borderRadius > 0) {
    QPainterPath clip;
    clip.addRoundedRect(box, *_options.borderRadius, *_options.borderRadius);
    painter.setClipPath(clip);
  } else {
    painter.setClipRect(box);
  }
  // The clip set above cuts whatever part of the fitted rectangle reaches past the box.
  _renderer->render(&painter, vn::kit::fittedRect(_options.fit, _renderer->viewBoxF().size(), box));
}
