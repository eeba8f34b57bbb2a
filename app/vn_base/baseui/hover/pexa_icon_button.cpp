/*
 * Hosts one content widget centred in a square and fills that square under the pointer. The
 * interaction's change signal leads to a repaint and, when a builder is given, to new content
 * through build(). A palette change also rebuilds, so content() can return a different widget
 * after either event.
 */
#include "pexa_icon_button.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>

#include <cmath>

#include "kit/kit_interaction.h"
#include "kit/kit_paint.h"
#include "kit/kit_theme.h"

using vn::kit::KitInteraction;

namespace {

constexpr double kIconButtonRadius = 6;

}  // namespace

PexaIconButton::PexaIconButton(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  _interaction = new KitInteraction(this, {.takesTaps = bool(_options.onTap)});
  _interaction->onTap = [this] {
    if (_options.onTap) _options.onTap();
  };
  connect(_interaction, &KitInteraction::changed, this, [this] {
    // The signal can arrive without the hover state having changed; comparing with the state last
    // built for avoids recreating the content needlessly.
    if (_options.builder && _builtHovered != _interaction->hovered()) build();
    update();
  });
  build();
}

PexaIconButton::~PexaIconButton() = default;

// With a builder, the old content is deleted before the new one is made, so pointers to it must
// not be kept. Without one, the icon is adopted on the first call and kept. Null content is
// allowed and leaves just the background.
void PexaIconButton::build() {
  if (_options.builder) {
    _builtHovered = _interaction->hovered();
    delete _content;
    _content = _options.builder(_builtHovered);
  } else if (_content == nullptr) {
    _content = _options.icon;
  }
  if (_content == nullptr) return;
  _content->setParent(this);
  // Lets pointer events pass through the content to the button, which would otherwise not receive
  // presses made on its icon.
  _content->setAttribute(Qt::WA_TransparentForMouseEvents);
  _content->show();
  // Replacing a child does not resize the button, so no resize event would place the new content.
  // The handler ignores its argument, which makes null acceptable here.
  resizeEvent(nullptr);
}

void PexaIconButton::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A theme switch: what the builder drew in the old theme's colours is drawn again in the new.
  if (event->type() == QEvent::PaletteChange && _options.builder && _content != nullptr) build();
}

bool PexaIconButton::isHovered() const { return _interaction->hovered(); }

QRect PexaIconButton::boxRect() const {
  const int side = int(std::round(_options.size));
  const QMargins margin = _options.margin.value_or(QMargins());
  return QRect(margin.left(), margin.top(), side, side);
}

QSize PexaIconButton::sizeHint() const {
  const QMargins margin = _options.margin.value_or(QMargins());
  return boxRect().size() + QSize(margin.left() + margin.right(), margin.top() + margin.bottom());
}

void PexaIconButton::resizeEvent(QResizeEvent*) {
  if (_content == nullptr) return;
  const QSize hint = _content->sizeHint().expandedTo(_content->minimumSize());
  const QRect box = boxRect();
  // Content of 16 in a box of 32 starts 8 in. Content of 40 is not shrunk: its offset is -4 and it
  // overhangs evenly.
  _content->setGeometry(box.left() + (box.width() - hint.width()) / 2, box.top() + (box.height() - hint.height()) / 2,
                        hint.width(), hint.height());
}

void PexaIconButton::paintEvent(QPaintEvent*) {
  if (!_interaction->hovered()) return;
  QPainter painter(this);
  vn::kit::fillRoundedRect(painter, boxRect(), kIconButtonRadius, _options.hoverBgColor.value_or(vn::kit::theme(this).primaryLight));
}
