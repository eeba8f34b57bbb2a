/*
 * Builds one list row from an Options value and rebuilds its children whenever setOptions() brings
 * a new set. The constructor and setOptions() both end in build(), which fills _row with icon,
 * title part, value and marks; painting asks _interaction for the hover, press and focus flags.
 * Two lifetimes meet here: the made parts in _built are deleted by the next build, while a widget
 * given by the caller lives on until new options drop it. The window's size picks the default
 * padding, so the cell watches the window it sits in.
 */
#include "cell/pexa_cell.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <numbers>

#include "icon/pexa_icon_fonts.h"
#include "k_color.h"
#include "kit/kit_interaction.h"
#include "kit/kit_paint.h"
#include "kit/kit_text.h"
#include "kit/kit_theme.h"
#include "layout/sizing_information.h"

using vn::kit::KitInteraction;
using vn::kit::KitText;

namespace {

constexpr int kMarkSize = 16;
constexpr double kBadgeDot = 6;

// A trailing mark in text2 (read when painted), turned about its centre.
class CellMark final : public QWidget {
 public:
  CellMark(int codePoint, double angle, QWidget* parent) : QWidget(parent), _codePoint(codePoint), _angle(angle) {
    PexaIconFonts::ensureLoaded();
    setFixedSize(kMarkSize, kMarkSize);
  }
  double angle() const { return _angle; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // With the origin moved to the centre, the mark turns in place. _angle is in radians and
    // rotate() takes degrees, so pi / 2 becomes 90, a clockwise quarter turn.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(_angle * 180.0 / std::numbers::pi);
    PexaIconFonts::paint(painter, QRectF(-kMarkSize / 2.0, -kMarkSize / 2.0, kMarkSize, kMarkSize),
                         PexaIconData(_codePoint), vn::kit::theme(this).text2);
  }

 private:
  int _codePoint;
  double _angle;
};

// The value with the danger dot on its top-right corner.
class CellBadge final : public QWidget {
 public:
  CellBadge(QWidget* value, QWidget* parent) : QWidget(parent), _value(value) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 8, 0);
    row->addWidget(value);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // For a value 30 wide at the origin the dot starts at x = 30 - 3 = 27, and its y of -3 is
    // clamped to 0.
    const QRectF value = _value->geometry();
    // On the value's top-right corner, kept inside this widget (an empty value has no width).
    const QRectF dot(std::clamp(value.right() - kBadgeDot / 2, 0.0, width() - kBadgeDot),
                     std::clamp(value.top() - kBadgeDot / 2, 0.0, height() - kBadgeDot), kBadgeDot, kBadgeDot);
    vn::kit::fillRoundedRect(painter, dot, kBadgeDot / 2, vn::kit::theme(this).danger);
  }

 private:
  QWidget* _value;
};

}  // namespace

PexaCell::PexaCell(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::ArrowCursor);
  _interaction = new KitInteraction(this, {.takesTaps = true, .activateOnReturn = true});
  _interaction->onTap = [this] {
    if (_options.onTap) {
      // The copy keeps the callback alive while it runs, since a tap may lead to setOptions(),
      // which replaces _options.onTap.
      const std::function<void()> tap = _options.onTap;
      tap();
    }
  };
  _row = new QHBoxLayout(this);
  _row->setSpacing(0);
  build();
}

PexaCell::~PexaCell() {
  if (_window) _window->removeEventFilter(this);
}

void PexaCell::setOptions(Options options) {
  const Options old = std::exchange(_options, std::move(options));
  // _options must already hold the new set, because releaseDropped() compares the old widgets with
  // it.
  releaseDropped(old);
  build();
}

void PexaCell::releaseDropped(const Options& old) {
  const QWidget* kept[] = {_options.titleWidget, _options.valueWidget, _options.expendValueWidget, _options.icon};
  for (QWidget* given : {old.titleWidget, old.valueWidget, old.expendValueWidget, old.icon}) {
    // All four new slots are checked, so a widget that moves, say from icon to titleWidget,
    // survives. Deleting a widget also takes it out of its parent and layout.
    if (given != nullptr && std::find(std::begin(kept), std::end(kept), given) == std::end(kept)) delete given;
  }
}

bool PexaCell::hasRightWidget() const {
  return _options.showBadge || _options.value.has_value() || _options.valueWidget != nullptr;
}

bool PexaCell::isHovered() const { return _interaction->hovered() && !_options.disableHover; }
bool PexaCell::isPressed() const { return _interaction->pressed(); }
bool PexaCell::isFocusVisible() const { return _interaction->hasFocus() && _interaction->keyboardFocus(); }

double PexaCell::arrowAngle() const {
  return _options.rotateArrow && _options.isActive ? std::numbers::pi / 2 : 0.0;
}

QColor PexaCell::bgColor() const {
  const PexaThemeExtension& colors = vn::kit::theme(this);
  const bool hovered = isHovered();
  const bool pressed = isPressed();
  // Selection wins unless hoverOverridesSelected is set and the row is hovered or pressed. With
  // that flag a selected row shows selectedColor at rest and hoverColor under the pointer; with
  // disableHover as well, it keeps selectedColor until pressed.
  if (_options.isSelected && (!_options.hoverOverridesSelected || (!pressed && !hovered))) {
    return _options.selectedColor.value_or(colors.primaryLight);
  }
  if (pressed) return _options.activeColor.value_or(colors.primaryLight);
  if (hovered) return _options.hoverColor.value_or(colors.fill1);
  return _options.color.value_or(colors.bg2);
}

bool PexaCell::isPcView() const { return isLandscapeWindow(window()->size()); }

QMargins PexaCell::padding() const {
  if (_options.padding) return *_options.padding;
  return isPcView() ? QMargins(8, 8, 8, 8) : QMargins(8, 11, 8, 11);
}

QRect PexaCell::boxRect() const { return rect().marginsRemoved(_options.margin.value_or(QMargins())); }

// The layout margins hold margin and padding together, while boxRect() removes only the margin, so
// the fill reaches under the padding. A margin of 4 left and right with the padding 8, 11, 8, 11
// gives 12, 11, 12, 11.
void PexaCell::applyPadding() { _row->setContentsMargins(_options.margin.value_or(QMargins()) + padding()); }

void PexaCell::build() {
  // Deleting a layout item frees the item or spacing but not the widget in it, so the given
  // widgets survive this loop.
  while (_row->count() > 0) {
    QLayoutItem* item = _row->takeAt(0);
    delete item;
  }
  // The given widgets sit inside parts this cell made (the title part, the badge); they are the
  // caller's and outlive the parts, so they step out before the parts go.
  for (QWidget* given : {_options.titleWidget, _options.valueWidget, _options.expendValueWidget, _options.icon}) {
    if (given != nullptr && given->parentWidget() != this) given->setParent(this);
  }
  // The order matters: a made value text was appended before the badge around it, so it leaves the
  // badge first and is not deleted again with it. The title and subtitle texts are not listed, as
  // they die with titlePart.
  qDeleteAll(_built);
  _built.clear();
  auto made = [this](QWidget* widget) {
    _built.append(widget);
    return widget;
  };

  if (_options.icon != nullptr) {
    _row->addWidget(_options.icon, 0, Qt::AlignVCenter);
    _row->addSpacing(8);
  }

  // The title part and the value part, pushed apart.
  auto* titlePart = made(new QWidget(this));
  auto* titleRow = new QHBoxLayout(titlePart);
  titleRow->setContentsMargins(0, 0, hasRightWidget() ? 8 : 0, 0);
  titleRow->setSpacing(0);
  auto* titleColumn = new QVBoxLayout;
  titleColumn->setSpacing(0);
  if (_options.titleWidget != nullptr) {
    titleColumn->addWidget(_options.titleWidget);
  } else {
    vn::kit::KitTextLook look{.size = 14, .color = std::nullopt, .weight = QFont::Normal, .height = 20.0 / 14.0};
    // Only the fields the caller set replace the defaults, so a style with just a weight keeps
    // size 14.
    if (const std::optional<KitTextStyle>& over = _options.titleTextStyle) {
      if (over->fontSize) look.size = *over->fontSize;
      if (over->weight) look.weight = *over->weight;
      look.color = over->color;
    }
    titleColumn->addWidget(new KitText({.text = _options.title, .style = look, .maxLines = 2,
                                        .colorRole = &PexaThemeExtension::text2},
                                       titlePart));
  }
  if (!_options.subtitle.isEmpty()) {
    titleColumn->addWidget(new KitText({.text = _options.subtitle, .style = {.size = 12, .height = 20.0 / 12.0},
                                        .colorRole = &PexaThemeExtension::text3},
                                       titlePart));
  }
  // Without expendValueWidget the title column takes all the width; with it, the column keeps its
  // own width and that widget gets the rest.
  titleRow->addLayout(titleColumn, _options.expendValueWidget != nullptr ? 0 : 1);
  if (_options.expendValueWidget != nullptr) {
    titleRow->addSpacing(8);
    titleRow->addWidget(_options.expendValueWidget, 1);
  }
  _row->addWidget(titlePart, 1);

  QWidget* value = _options.valueWidget;
  // A value part is built even when no value was given; its text is then empty, and a badge still
  // has a widget to sit on.
  if (value == nullptr) {
    value = made(new KitText({.text = _options.value.value_or(QString()), .style = {.size = 14},
                              .wrap = false, .colorRole = &PexaThemeExtension::danger},
                             this));
  }
  if (_options.showBadge) {
    auto* badge = made(new CellBadge(value, this));
    _row->addWidget(badge, 0, Qt::AlignVCenter);
  } else {
    _row->addWidget(value, 0, Qt::AlignVCenter);
  }

  if (_options.showArrow) {
    _row->addSpacing(8);
    _row->addWidget(made(new CellMark(0xE659, arrowAngle(), this)), 0, Qt::AlignVCenter);
  }
  if (_options.isWebLink) {
    _row->addSpacing(8);
    _row->addWidget(made(new CellMark(0xE76B, 0, this)), 0, Qt::AlignVCenter);
  }
  applyPadding();
  update();
}

void PexaCell::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The cell may be built before it has a parent, so its window is looked up at each show, and the
  // filter moves along when the window has changed.
  QWidget* top = window();
  if (top != _window && top != this) {
    if (_window) _window->removeEventFilter(this);
    _window = top;
    top->installEventFilter(this);
  }
  applyPadding();
}

bool PexaCell::eventFilter(QObject* watched, QEvent* event) {
  // The window already has its new size when this event arrives, so padding() picks by the new
  // shape.
  if (watched == _window && event->type() == QEvent::Resize) applyPadding();
  return QWidget::eventFilter(watched, event);
}

void PexaCell::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRectF box = boxRect();
  if (isFocusVisible()) {
    vn::kit::strokeRoundedRect(painter, box, 4, QColor::fromRgba(KColor::kBlue), 1);
    return;
  }
  // The transparent 1-pixel border of the normal look keeps the content where the focus border
  // would be.
  vn::kit::fillRoundedRect(painter, box, 6, bgColor());
}
