/*
 * Lays out and paints a button with a label and an optional widget on either side of it. Options
 * enter through the constructor or setOptions(), and both end in apply(), which brings the
 * interaction, size limits and affixes into line with them. One box model serves sizing, placing
 * and painting: margin, body with its border, padding, content; so sizeHint(), contentRect() and
 * paintEvent() have to be changed together. The look is worked out at each paint from _options,
 * _stateColors, the theme and the state held by KitInteraction.
 */
#include "pexa_button.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

#include "kit/kit_interaction.h"
#include "kit/kit_paint.h"
#include "kit/kit_theme.h"

using vn::kit::KitInteraction;

namespace {

// Every button has a 1-pixel border on all sides, transparent or not.
constexpr int kBorder = 1;
constexpr int kFocusRing = 2;

// A plain widget with a fixed size has no size hint of its own.
QSize affixSize(const QWidget* affix) { return affix->sizeHint().expandedTo(affix->minimumSize()); }

}  // namespace

// _stateColors is computed from the member _options, not from the moved-from argument; this relies
// on _options being declared before it in the class.
PexaButton::PexaButton(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)), _stateColors(PexaButtonStateColors::initColor(_options)) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover, false);
  _interaction = new KitInteraction(this, KitInteraction::Options::button());
  _interaction->onTap = [this] {
    if (_options.onTap) _options.onTap();
  };
  apply();
}

PexaButton::~PexaButton() = default;

void PexaButton::setOptions(Options options) {
  // Affixes the owner no longer passes belong to this button and go with the old parameters.
  if (_options.prefix != nullptr && _options.prefix != options.prefix) delete _options.prefix;
  // An affix passed again in the same slot is kept. The deletes come before the assignment below,
  // which overwrites the old pointers.
  if (_options.suffix != nullptr && _options.suffix != options.suffix) delete _options.suffix;
  _options = std::move(options);
  apply();
}

void PexaButton::apply() {
  _interaction->setDisabled(_options.disabled);
  setCursor(_options.disabled ? Qt::ForbiddenCursor : Qt::ArrowCursor);
  for (QWidget* affix : {_options.prefix, _options.suffix}) {
    if (affix == nullptr) continue;
    // setParent() hides a widget, hence the show() below. Mouse events pass through the affix, so
    // the button under it receives them.
    affix->setParent(this);
    affix->setAttribute(Qt::WA_TransparentForMouseEvents);
    affix->show();
  }
  if (fixedSize()) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  } else {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  // The limit is meant for the body, so the margins are added: maxWidth 120.7 with side margins of
  // 8 gives 120 + 16 = 136. With no maxWidth, Qt's own maximum lifts a limit left by earlier
  // options.
  setMaximumWidth(_options.maxWidth ? int(std::floor(*_options.maxWidth)) + margin().left() + margin().right()
                                    : QWIDGETSIZE_MAX);
  updateGeometry();
  placeAffixes();
  update();
}

bool PexaButton::isHovered() const { return _interaction->hovered(); }
bool PexaButton::isPressed() const { return _interaction->pressed(); }
bool PexaButton::hasKeyboardFocus() const { return _interaction->keyboardFocus() && _interaction->hasFocus(); }

PexaButtonLook PexaButton::currentLook() const {
  const auto state = vn::kit::kitState(_options.disabled, _interaction->pressed(), _interaction->hovered(),
                                       hasKeyboardFocus());
  return pexaButtonLook(_options, _stateColors, vn::kit::theme(this), state);
}

QFont PexaButton::labelFont() const {
  const double size = _options.fontSize.value_or(btnFontSize(_options.size)) * _options.textScaleFactor.value_or(1.0);
  return vn::kit::font(this, size);
}

QMargins PexaButton::padding() const { return _options.padding.value_or(btnPadding(_options.size)); }
QMargins PexaButton::margin() const { return _options.margin.value_or(QMargins()); }
bool PexaButton::fixedSize() const { return _options.width.has_value() && _options.height.has_value(); }

// Widths add up and the tallest part gives the height. No gap is added, so space between affix and
// label has to come from the affix itself.
QSize PexaButton::contentSize() const {
  const QFontMetrics metrics(labelFont());
  int width = vn::kit::textWidth(labelFont(), _options.text);
  int height = metrics.height();
  for (const QWidget* affix : {_options.prefix, _options.suffix}) {
    if (affix == nullptr) continue;
    const QSize hint = affixSize(affix);
    width += hint.width();
    height = std::max(height, hint.height());
  }
  return {width, height};
}

// The default height of 44 has no effect while width is unset: before margins, a middle button
// whose text measures 60 by 17 is 60 + 32 + 2 = 94 by 17 + 10 + 2 = 29. With width 200 it is 200
// by 44 whatever the text.
QSize PexaButton::sizeHint() const {
  const QMargins m = margin();
  QSize body;
  if (fixedSize()) {
    body = QSize(qRound(*_options.width), qRound(*_options.height));
  } else {
    const QMargins p = padding();
    const QSize content = contentSize();
    body = QSize(content.width() + p.left() + p.right() + 2 * kBorder, content.height() + p.top() + p.bottom() + 2 * kBorder);
    if (_options.maxWidth) body.setWidth(std::min(body.width(), int(std::floor(*_options.maxWidth))));
  }
  return body + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize PexaButton::minimumSizeHint() const {
  if (fixedSize()) return sizeHint();
  // Narrower than natural only by cutting the label.
  const QMargins m = margin();
  const QMargins p = padding();
  return {m.left() + m.right() + p.left() + p.right() + 2 * kBorder, sizeHint().height()};
}

QRect PexaButton::bodyRect() const { return rect().marginsRemoved(margin()); }

QRect PexaButton::contentRect() const {
  const QRect inner = bodyRect().marginsRemoved(padding()).adjusted(kBorder, kBorder, -kBorder, -kBorder);
  const QSize content = contentSize();
  // Content wider than the free space is cut to it, which later shortens the label. With 100 free,
  // content 60 wide starts 20 in; content 140 wide starts at 0 and gets 100.
  const int width = std::min(content.width(), inner.width());
  return QRect(inner.x() + (inner.width() - width) / 2, inner.y(), width, inner.height());
}

void PexaButton::placeAffixes() {
  const QRect content = contentRect();
  if (_options.prefix != nullptr) {
    const QSize hint = affixSize(_options.prefix);
    _options.prefix->setGeometry(content.x(), content.center().y() - hint.height() / 2, hint.width(),
                                 hint.height());
  }
  if (_options.suffix != nullptr) {
    const QSize hint = affixSize(_options.suffix);
    // QRect::right() is the last pixel inside, hence the + 1: for content at x 10 and 50 wide,
    // right() is 59 and a suffix 16 wide starts at 44.
    _options.suffix->setGeometry(content.right() + 1 - hint.width(), content.center().y() - hint.height() / 2,
                                 hint.width(), hint.height());
  }
}

void PexaButton::resizeEvent(QResizeEvent*) { placeAffixes(); }

void PexaButton::changeEvent(QEvent* event) {
  // A font change can alter the content width without a resize, so resizeEvent() alone would not
  // move the affixes.
  if (event->type() == QEvent::FontChange) {
    updateGeometry();
    placeAffixes();
  }
  QWidget::changeEvent(event);
}

void PexaButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const PexaButtonLook look = currentLook();
  const QRectF body = bodyRect();
  vn::kit::fillRoundedRect(painter, body, _options.radius, look.fill);
  vn::kit::strokeRoundedRect(painter, body, _options.radius, look.border, kBorder);
  // Drawn after the border so that it lies over it; with no focusBorderColor the ring is
  // transparent.
  if (_options.showFocusRing && hasKeyboardFocus()) {
    // A widget cannot paint outside itself: the ring takes the body's outer two pixels.
    vn::kit::strokeRoundedRect(painter, body, _options.radius, _options.focusBorderColor.value_or(Qt::transparent),
                               kFocusRing);
  }
  QRect text = contentRect();
  if (_options.prefix != nullptr) text.setLeft(text.left() + affixSize(_options.prefix).width());
  if (_options.suffix != nullptr) text.setRight(text.right() - affixSize(_options.suffix).width());
  painter.setFont(labelFont());
  painter.setPen(look.label);
  const QFontMetrics metrics(painter.font());
  painter.drawText(text, Qt::AlignCenter | Qt::TextSingleLine, metrics.elidedText(_options.text, Qt::ElideRight, text.width()));
}
