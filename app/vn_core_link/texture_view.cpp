#include "texture_view.h"

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtGui/QPainter>

#include "vn_texture_registry.h"

TextureView::TextureView(qint64 textureId, QWidget* parent) : QWidget(parent), _textureId(textureId) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  QPointer<TextureView> self(this);
  const auto queued = _repaintQueued;
  vn::toolkit::TextureRegistry::setFrameListener(textureId, [self, queued] {
    // One repaint request at a time, however fast frames come.
    if (queued->exchange(true)) {
      return;
    }
    QMetaObject::invokeMethod(
        self.data(),
        [self, queued] {
          queued->store(false);
          if (self) self->update();
        },
        Qt::QueuedConnection);
  });
}

TextureView::~TextureView() { vn::toolkit::TextureRegistry::setFrameListener(_textureId, {}); }

void TextureView::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const QImage frame = vn::toolkit::TextureRegistry::frame(_textureId);
  if (frame.isNull()) {
    painter.fillRect(rect(), Qt::black);
    return;
  }
  painter.drawImage(rect(), frame);
  ++_painted;
}
