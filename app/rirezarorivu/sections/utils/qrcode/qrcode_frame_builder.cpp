#include "qrcode_frame_builder.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QWidget>

#include <cmath>

#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"

namespace {

// A rounded rectangle filled with one colour and an optional border; the border colour of the
// theme is read at paint time so a switch of the look recolours it.
class QrcodeCardLayer final : public QWidget {
 public:
  QrcodeCardLayer(QWidget* parent, QColor fill, double radius, std::optional<QColor> border, double borderWidth)
      : QWidget(parent), _fill(fill), _radius(radius), _border(border), _borderWidth(borderWidth) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double inset = _borderWidth / 2.0;
    const QRectF area = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    path.addRoundedRect(area, _radius, _radius);
    painter.fillPath(path, _fill);
    if (_borderWidth > 0) {
      const QColor color = _border ? *_border : PexaThemeFunction::theme(this).border2;
      painter.setPen(QPen(color, _borderWidth));
      painter.drawPath(path);
    }
  }

 private:
  QColor _fill;
  double _radius;
  std::optional<QColor> _border;
  double _borderWidth;
};

int px(double logical) { return static_cast<int>(std::lround(logical)); }

}  // namespace

QWidget* QrcodeFrameBuilder::buildQrFrame(double radius, QWidget* context, std::optional<QColor> borderColor,
                                          double borderWidth, double height, QWidget* child, double opacity,
                                          double padding, double width) {
  auto* frame = new QrcodeCardLayer(context, Qt::white, radius, borderColor, borderWidth);
  frame->setObjectName(QStringLiteral("qrcodeFrame"));
  frame->setFixedSize(px(width), px(height));
  auto* layout = new QHBoxLayout(frame);
  layout->setContentsMargins(px(padding), px(padding), px(padding), px(padding));
  if (child != nullptr) layout->addWidget(child);
  if (opacity < 1.0) {
    auto* effect = new QGraphicsOpacityEffect(frame);
    effect->setOpacity(opacity);
    frame->setGraphicsEffect(effect);
  }
  return frame;
}

QWidget* QrcodeFrameBuilder::buildOverlayBackdrop(double radius, double height, double width) {
  auto* backdrop = new QrcodeCardLayer(nullptr, QColor(0x42, 0x42, 0x42), radius, std::nullopt, 0);
  backdrop->setObjectName(QStringLiteral("qrcodeBackdrop"));
  backdrop->setFixedSize(px(width), px(height));
  return backdrop;
}
