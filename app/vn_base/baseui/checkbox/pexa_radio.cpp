/*
 * Paints a round mark whose dot depends on comparing two values held in the options, with an
 * optional child widget to its right. A tap only calls onChanged; the dot changes when the owner
 * passes new values to setOptions(). sizeHint() and resizeEvent() use the same rounding and child
 * size, so the child fits the space reserved for it.
 */
#include "pexa_radio.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

#include "k_color.h"
#include "kit/kit_interaction.h"

using vn::kit::KitInteraction;

namespace {

constexpr double kDotShare = 0.6;

QSize childSize(const QWidget* child) {
  return child != nullptr ? child->sizeHint().expandedTo(child->minimumSize()) : QSize(0, 0);
}

}  // namespace

PexaRadio::PexaRadio(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  auto* interaction = new KitInteraction(this, {.takesTaps = true});
  interaction->onTap = [this] {
    if (_options.onChanged) _options.onChanged();
  };
  apply();
}

PexaRadio::~PexaRadio() = default;

void PexaRadio::setOptions(Options options) {
  if (_options.child != nullptr && _options.child != options.child) delete _options.child;
  _options = std::move(options);
  apply();
}

void PexaRadio::apply() {
  if (_options.child != nullptr) {
    _options.child->setParent(this);
    // Clicks on the child fall through to the radio, so the whole row takes the tap.
    _options.child->setAttribute(Qt::WA_TransparentForMouseEvents);
    _options.child->show();
  }
  updateGeometry();
  update();
}

QSize PexaRadio::sizeHint() const {
  // Size 12 with a child of 50 by 16 gives 62 by 16; no gap is added between them.
  const int mark = int(std::ceil(_options.size));
  const QSize child = childSize(_options.child);
  return {mark + child.width(), std::max(mark, child.height())};
}

QRectF PexaRadio::markRect() const {
  return QRectF(0, (height() - _options.size) / 2, _options.size, _options.size);
}

void PexaRadio::resizeEvent(QResizeEvent*) {
  if (_options.child == nullptr) return;
  const QSize child = childSize(_options.child);
  const int left = int(std::ceil(_options.size));
  _options.child->setGeometry(left, (height() - child.height()) / 2, child.width(), child.height());
}

void PexaRadio::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  const QColor blue = QColor::fromRgba(KColor::kBlue);
  const QRectF mark = markRect();
  painter.setPen(QPen(blue, 1));
  painter.setBrush(Qt::NoBrush);
  // The pen is 1 wide and centred on its path, so the inset of 0.5 keeps the whole ring inside
  // markRect().
  painter.drawEllipse(mark.adjusted(0.5, 0.5, -0.5, -0.5));
  if (!isChosen()) return;
  // At size 12 the dot is 7.2 across.
  const double dot = _options.size * kDotShare;
  painter.setPen(Qt::NoPen);
  painter.setBrush(blue);
  painter.drawEllipse(QRectF(mark.center().x() - dot / 2, mark.center().y() - dot / 2, dot, dot));
}
