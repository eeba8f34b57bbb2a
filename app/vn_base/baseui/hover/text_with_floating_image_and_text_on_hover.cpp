/*
 * Paints a line of text and fades a picture box in and out above it. Entering creates the box if
 * needed, positions it in the window and runs the fade forward; leaving runs it in reverse. The
 * fade's callback passes each value to the box, which hides itself at zero. The box is the
 * window's child, so this widget tracks it with a QPointer and deletes it explicitly.
 */
#include "text_with_floating_image_and_text_on_hover.h"

#include <QtGui/QImageReader>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <cmath>

#include "kit/box_fit.h"
#include "kit/kit_animation.h"
#include "kit/kit_paint.h"
#include "kit/kit_theme.h"

using vn::kit::KitAnimation;

namespace {

constexpr int kLineHeight = 22;
constexpr int kPictureBox = 180;
constexpr int kBoxPadding = 6;
constexpr int kAboveLineBottom = 26;
constexpr qint64 kFadeMs = 300;
// The box's shadow needs room of its own around the box.
constexpr int kShadowRoom = 6;

}  // namespace

// The picture box: white, a light border, rounded corners and a soft shadow, the picture fitted
// inside; drawn at the fade's opacity and never in the way of the pointer.
class FloatingPictureBox final : public QWidget {
 public:
  // The file is read once, when the box is created. A failed read leaves a null image, and the box
  // is then painted empty.
  FloatingPictureBox(QWidget* window, QString image) : QWidget(window), _image(QImageReader(image).read()) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(kPictureBox + 2 * kShadowRoom, kPictureBox + 2 * kShadowRoom);
  }
  void setOpacity(double opacity) {
    _opacity = opacity;
    // Hiding at zero opacity is also what makes pictureGeometry() return an empty rectangle after
    // a full fade-out.
    setVisible(opacity > 0);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setOpacity(_opacity);
    const QRectF box(kShadowRoom, kShadowRoom, kPictureBox, kPictureBox);
    vn::kit::paintShadow(painter, box, 8, {.color = QColor(0, 0, 0, 0x1F), .offset = QPointF(0, 2), .blurRadius = 4});
    vn::kit::fillRoundedRect(painter, box, 8, Qt::white);
    vn::kit::strokeRoundedRect(painter, box, 8, QColor::fromRgba(0xFFE5E6EB), 1);
    if (_image.isNull()) return;
    // The padding leaves 168 of the 180 pixels for the picture, which is scaled to fit whole with
    // its proportions kept.
    const QRectF inner = box.adjusted(kBoxPadding, kBoxPadding, -kBoxPadding, -kBoxPadding);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(vn::kit::fittedRect(vn::kit::BoxFit::contain, _image.size(), inner), _image);
  }

 private:
  QImage _image;
  double _opacity = 0;
};

TextWithFloatingImageAndTextOnHover::TextWithFloatingImageAndTextOnHover(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  _fade = std::make_unique<KitAnimation>(kFadeMs, KitAnimation::easeInOut(), [this] {
    if (_picture) _picture->setOpacity(_fade->value());
  });
}

TextWithFloatingImageAndTextOnHover::~TextWithFloatingImageAndTextOnHover() {
  // The fade goes first because its callback uses the picture. If the window has already destroyed
  // the box, the QPointer is null and the delete does nothing.
  _fade.reset();
  delete _picture;
}

double TextWithFloatingImageAndTextOnHover::pictureOpacity() const { return _fade->value(); }

QRect TextWithFloatingImageAndTextOnHover::pictureGeometry() const {
  if (!_picture || !_picture->isVisible()) return {};
  // Strips the shadow's room, turning the 192-pixel widget back into the visible 180-pixel box.
  return _picture->geometry().adjusted(kShadowRoom, kShadowRoom, -kShadowRoom, -kShadowRoom);
}

QFont TextWithFloatingImageAndTextOnHover::fontOf(const KitTextStyle& style) const {
  return vn::kit::font(this, style.fontSize.value_or(14), style.weight.value_or(QFont::Normal));
}

// Takes the wider of the two styles, so switching to the hover style neither changes the widget's
// size nor cuts the text.
QSize TextWithFloatingImageAndTextOnHover::sizeHint() const {
  return {std::max(vn::kit::textWidth(fontOf(_options.style), _options.text),
                   vn::kit::textWidth(fontOf(_options.hoverStyle), _options.text)),
          kLineHeight};
}

void TextWithFloatingImageAndTextOnHover::placePicture() {
  QWidget* top = window();
  if (!_picture) _picture = new FloatingPictureBox(top, _options.image);
  // The box's bottom edge lies 26 above the line's bottom.
  const QPoint at = mapTo(top, QPoint(int(std::round(_options.imageLeft)), kLineHeight - kAboveLineBottom - kPictureBox));
  // Shifted back by the shadow's room, so that the visible box and not the widget's corner lands
  // on the computed point.
  _picture->move(at - QPoint(kShadowRoom, kShadowRoom));
  _picture->raise();
}

void TextWithFloatingImageAndTextOnHover::enterEvent(QEnterEvent*) {
  _hovered = true;
  // Placed on each entry, since the line may have moved in the window, and before the fade starts
  // so that its callback has a box to update.
  placePicture();
  _fade->forward();
  update();
}

void TextWithFloatingImageAndTextOnHover::leaveEvent(QEvent*) {
  _hovered = false;
  _fade->reverse();
  update();
}

// Accepting the press and the release stops Qt from passing them on to the parent widget.
void TextWithFloatingImageAndTextOnHover::mousePressEvent(QMouseEvent* event) { event->accept(); }
void TextWithFloatingImageAndTextOnHover::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

void TextWithFloatingImageAndTextOnHover::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const KitTextStyle& style = _hovered ? _options.hoverStyle : _options.style;
  painter.setFont(fontOf(style));
  painter.setPen(style.color.value_or(vn::kit::theme(this).text1));
  // A text longer than the line ends in an ellipsis.
  const QString shown = painter.fontMetrics().elidedText(_options.text, Qt::ElideRight, width());
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, shown);
}
