/*
 * Draws a link through a child KitSpanText and takes its hover, press, focus and tap state from a
 * KitInteraction. A state change that alters the text colour runs rebuild(), which makes the runs
 * anew in that colour and passes them to the view. A tap goes to activate(), which picks between
 * the handler and the address. The link itself paints just the hover background and the focus
 * border, around and behind the view.
 */
#include "pexa_link.h"

#include <QtGui/QPainter>

#include "k_color.h"
#include "kit/kit_interaction.h"
#include "kit/kit_paint.h"
#include "text/kit_span_text.h"
#include "text/kit_url_opener.h"

namespace {

// Corner radius of the hover background; the focus border adds kLinkBorder to it.
constexpr double kLinkRadius = 4;
// The focus border lies outside the link's box; a widget cannot paint outside itself, so the link
// keeps one pixel around its content for it.
constexpr int kLinkBorder = 1;

// A part of no width: a builder that gave nothing keeps its place without moving the text.
QWidget* emptyLinkPart() {
  auto* part = new QWidget;
  part->setFixedSize(0, 0);
  return part;
}

}  // namespace

PexaLink::PexaLink(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  _view = new KitSpanText({}, this);
  // The link reacts as a whole; its text only draws.
  _view->setAttribute(Qt::WA_TransparentForMouseEvents);
  _interaction = new vn::kit::KitInteraction(this, {.takesTaps = true,
                                                    .pressHoldMs = 0,
                                                    .focusOnRelease = true,
                                                    .activateOnReturn = true,
                                                    .activateOnKeypadEnter = false,
                                                    .freezeWhenDisabled = true,
                                                    .autoFocus = true});
  _interaction->onTap = [this] { activate(); };
  // A rebuild calls the part builders again, so it is skipped while the colour stays the same, as
  // when just the focus moves.
  connect(_interaction, &vn::kit::KitInteraction::changed, this, [this] {
    if (fontColor() != _builtFor) rebuild();
  });
  if (_options.prefix != nullptr) _options.prefix->setParent(this);
  rebuild();
}

PexaLink::~PexaLink() = default;

void PexaLink::setOptions(Options options) {
  // The view owns the parts it shows; a prefix the new options drop goes with the rebuild.
  _options = std::move(options);
  rebuild();
}

bool PexaLink::isHovered() const { return _interaction->hovered(); }

bool PexaLink::isPressed() const { return _interaction->pressed(); }

bool PexaLink::isFocusVisible() const {
  return !_options.disabled && _interaction->hasFocus() && _interaction->keyboardFocus();
}

// The order decides: disabled beats pressed, and pressed beats hovered, since a link being pressed
// is normally hovered as well.
QColor PexaLink::fontColor() const {
  if (_options.disabled) return _options.disabledColor.value_or(KColor::pexablueLight());
  if (isPressed()) return _options.activeColor.value_or(QColor::fromRgba(kActiveColor));
  if (isHovered()) return _options.hoverColor.value_or(QColor::fromRgba(kHoverColor));
  return _options.color.value_or(QColor::fromRgba(kColor));
}

void PexaLink::activate() {
  if (_options.disabled) return;
  if (_options.onTap) {
    // Run from a copy, as the handler may call setOptions() and so replace the stored function
    // during its own call.
    const std::function<void()> tap = _options.onTap;
    tap();
    return;
  }
  // The result can be dropped because openInBrowser() logs a failure itself. With neither handler
  // nor address a tap does nothing.
  if (_options.url) vn::kit::openInBrowser(*_options.url);
}

void PexaLink::rebuild() {
  // Comes first so that the interaction knows the new disabled flag before fontColor() reads its
  // hover and press state.
  _interaction->setDisabled(_options.disabled);
  setCursor(_options.cursor.value_or(_options.disabled ? Qt::ForbiddenCursor : Qt::PointingHandCursor));
  const QColor color = fontColor();
  _builtFor = color;
  const KitSpanStyle style = _options.styleBuilder
                                 ? _options.styleBuilder(color)
                                 : KitSpanStyle{.color = color, .fontSize = _options.fontSize,
                                                .height = _options.height.value_or(1.0)};
  QList<KitSpan> runs;
  // The prefix is the same widget on each rebuild, so the view keeps it. Builder parts are new
  // each time, and the view deletes the ones they replace.
  if (_options.prefix != nullptr) {
    runs.append({.widget = _options.prefix});
  } else if (_options.prefixBuilder) {
    QWidget* part = _options.prefixBuilder(color);
    runs.append({.widget = part != nullptr ? part : emptyLinkPart()});
  }
  runs.append({.text = _options.title, .style = style});
  if (_options.suffixBuilder) {
    QWidget* part = _options.suffixBuilder(color);
    runs.append({.widget = part != nullptr ? part : emptyLinkPart()});
  }
  _view->setOptions({.spans = std::move(runs), .maxLines = _options.maxLines, .overflow = _options.overflow,
                     .wrap = true});
  updateGeometry();
  // Qt sends no resize event while the link's size is unchanged, so the view is placed by hand;
  // the handler ignores its argument, which makes null fine here.
  resizeEvent(nullptr);
  update();
}

// One pixel on each side for the border: a text of 60 by 14 asks for 62 by 16, and resizeEvent()
// takes the same pixels off again.
QSize PexaLink::sizeHint() const { return _view->sizeHint() + QSize(2 * kLinkBorder, 2 * kLinkBorder); }

QSize PexaLink::minimumSizeHint() const { return _view->minimumSizeHint() + QSize(2 * kLinkBorder, 2 * kLinkBorder); }

void PexaLink::resizeEvent(QResizeEvent*) { _view->setGeometry(rect().adjusted(kLinkBorder, kLinkBorder, -kLinkBorder, -kLinkBorder)); }

void PexaLink::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  const QRectF box = QRectF(rect()).adjusted(kLinkBorder, kLinkBorder, -kLinkBorder, -kLinkBorder);
  if (isHovered() && !_options.disabled && _options.hoverBgColor) {
    vn::kit::fillRoundedRect(painter, box, kLinkRadius, *_options.hoverBgColor);
  }
  if (isFocusVisible()) {
    // Follows the outer edge, not `box`; the radius of 4 + 1 = 5 keeps the border's corners
    // parallel to the background's.
    vn::kit::strokeRoundedRect(painter, QRectF(rect()), kLinkRadius + kLinkBorder, QColor::fromRgba(kColor), kLinkBorder);
  }
}
