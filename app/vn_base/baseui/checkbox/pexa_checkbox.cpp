/*
 * Paints a small toggle box with one label beside it and leaves the ticked state to its owner.
 * Options enter through the constructor or setOptions(), and apply() turns them into a label
 * widget, a fresh size hint and a repaint. Taps and keys arrive through _interaction, whose
 * changed signal also drives showRing(). The size methods, boxRect() and placeLabel() share the
 * same box and label measures, so the space asked of the layout agrees with what is drawn.
 */
#include "pexa_checkbox.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QLabel>

#include <algorithm>
#include <cmath>

#include "checkbox_focus_ring_p.h"
#include "kit/kit_interaction.h"
#include "kit/kit_paint.h"
#include "kit/kit_theme.h"

using vn::kit::CheckboxFocusRing;
using vn::kit::KitInteraction;

namespace {

constexpr double kCheckBox = 14;
constexpr double kBoxRadius = 2;
constexpr double kLabelGap = 4;
constexpr double kFrameRadius = 4;

}  // namespace

PexaCheckbox::PexaCheckbox(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  _interaction = new KitInteraction(this, {.takesTaps = true,
                                           .activateOnReturn = true,
                                           .activateOnKeypadEnter = false,
                                           .freezeWhenDisabled = true,
                                           .autoFocus = true});
  _interaction->onTap = [this] {
    if (_options.onChanged) _options.onChanged();
  };
  connect(_interaction, &KitInteraction::changed, this, &PexaCheckbox::showRing);
  apply();
}

PexaCheckbox::~PexaCheckbox() {
  // The interaction outlives this part of the object (it is a child): the pointer and focus
  // leaving while the widget goes must not reach showRing.
  disconnect(_interaction, nullptr, this, nullptr);
  // The ring is a child of the checkbox's parent, so it would outlive the checkbox. If the parent
  // has deleted it already, the QPointer is null and this does nothing.
  delete _ring;
}

void PexaCheckbox::showRing() {
  const bool shown = showsFocusRing() && parentWidget() != nullptr;
  // The ring is made on first need and then reused; setShown(false) only hides it.
  if (shown && _ring == nullptr) _ring = new CheckboxFocusRing(this, kFrameRadius);
  if (_ring != nullptr) _ring->setShown(shown, vn::kit::theme(this).primary);
}

void PexaCheckbox::setOptions(Options options) {
  // The same label may come back in the new options; only a different one, or none, deletes the
  // old.
  if (_options.label != nullptr && _options.label != options.label) delete _options.label;
  _options = std::move(options);
  apply();
}

void PexaCheckbox::apply() {
  _interaction->setDisabled(_options.disabled);
  if (_options.label != nullptr) {
    delete _textLabel;
    _textLabel = nullptr;
    _options.label->setParent(this);
    _options.label->show();
  } else if (_options.text) {
    if (_textLabel == nullptr) {
      _textLabel = new QLabel(this);
      _textLabel->setWordWrap(true);
      // Clicks on the text pass through to the checkbox and count as taps on the row. A given
      // label does not get this attribute here.
      _textLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    _textLabel->setText(*_options.text);
    _textLabel->setFont(vn::kit::font(this, _options.fontSize));
    QPalette palette = _textLabel->palette();
    palette.setColor(QPalette::WindowText, _options.disabled ? _options.disabledColor : _options.textColor);
    _textLabel->setPalette(palette);
    _textLabel->show();
  } else {
    delete _textLabel;
    _textLabel = nullptr;
  }
  updateGeometry();
  // The label is placed at once, since the parent's layout may leave the size as it is, and then
  // no resize event comes.
  placeLabel();
  update();
}

QWidget* PexaCheckbox::labelWidget() const {
  return _options.label != nullptr ? _options.label : static_cast<QWidget*>(_textLabel);
}

bool PexaCheckbox::isHovered() const { return _interaction->hovered(); }

bool PexaCheckbox::showsFocusRing() const { return _interaction->hasFocus() && _interaction->keyboardFocus(); }

double PexaCheckbox::boxAreaWidth() const { return kCheckBox + (labelWidget() != nullptr ? kLabelGap : 0); }

double PexaCheckbox::boxAreaHeight() const { return _options.boxTop + kCheckBox; }

int PexaCheckbox::labelHeight(int width) const {
  const QWidget* label = labelWidget();
  if (label == nullptr) return 0;
  // A wrapping label gets taller as it gets narrower, so its height is asked for at this width;
  // the floor of 1 covers widths of zero or less.
  if (label->hasHeightForWidth()) return label->heightForWidth(std::max(1, width));
  return label->sizeHint().expandedTo(label->minimumSize()).height();
}

QSize PexaCheckbox::sizeHint() const {
  const QWidget* label = labelWidget();
  const int labelWidth = label != nullptr ? label->sizeHint().expandedTo(label->minimumSize()).width() : 0;
  const int width = int(std::ceil(boxAreaWidth())) + labelWidth;
  // With the default boxTop, a label of 60 by 17 gives 14 + 4 + 60 = 78 wide and max(16, 17) = 17
  // high, where 16 is 1.6 + 14 rounded up.
  const int height = std::max(int(std::ceil(boxAreaHeight())), labelHeight(labelWidth));
  return {width, height};
}

bool PexaCheckbox::hasHeightForWidth() const { return labelWidget() != nullptr; }

int PexaCheckbox::heightForWidth(int width) const {
  const int labelWidth = width - int(std::ceil(boxAreaWidth()));
  return std::max(int(std::ceil(boxAreaHeight())), labelHeight(labelWidth));
}

namespace {

double alignedTop(Qt::Alignment alignment, double rowTop, double rowHeight, double height) {
  if (alignment & Qt::AlignTop) return rowTop;
  if (alignment & Qt::AlignBottom) return rowTop + rowHeight - height;
  return rowTop + (rowHeight - height) / 2;
}

}  // namespace

QRectF PexaCheckbox::boxRect() const {
  const QRectF row = QRectF(rect());
  // The aligned block includes boxTop, so a centred box sits a little low: in a row 20 high, (20 -
  // 15.6) / 2 = 2.2 and the box starts at 3.8.
  const double top = alignedTop(_options.crossAxisAlignment, row.top(), row.height(), boxAreaHeight());
  return QRectF(row.left(), top + _options.boxTop, kCheckBox, kCheckBox);
}

void PexaCheckbox::placeLabel() {
  QWidget* label = labelWidget();
  if (label == nullptr) return;
  const QRect row = rect();
  const int left = row.left() + int(std::ceil(boxAreaWidth()));
  // QRect::right() is the last pixel inside, hence the + 1: a row 100 wide leaves 100 - 18 = 82
  // for the label.
  const int width = std::max(0, row.right() + 1 - left);
  const int height = std::min(row.height(), labelHeight(width));
  const int top = int(std::round(alignedTop(_options.crossAxisAlignment, row.top(), row.height(), height)));
  label->setGeometry(left, top, width, height);
}

void PexaCheckbox::resizeEvent(QResizeEvent*) { placeLabel(); }

void PexaCheckbox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  const PexaThemeExtension& theme = vn::kit::theme(this);
  // A checkbox that is a window of its own has no parent to hold the ring: it goes over the body.
  if (showsFocusRing() && parentWidget() == nullptr) {
    vn::kit::strokeRoundedRect(painter, rect(), kFrameRadius, theme.primary, CheckboxFocusRing::kWidth);
  }
  const QRectF box = boxRect();
  if (_options.disabled) {
    vn::kit::fillRoundedRect(painter, box, kBoxRadius, _options.disabledFillColor);
    vn::kit::strokeRoundedRect(painter, box, kBoxRadius, _options.disabledColor, 1);
    return;
  }
  if (_options.value) {
    vn::kit::fillRoundedRect(painter, box, kBoxRadius, theme.primary);
    // A tick 10 pixels high, centred.
    QPainterPath tick;
    const QPointF c = box.center();
    // In a box centred at 7, 10.8 the tick runs from 2.8, 11 down to 5.8, 14 and up to 11.2, 8.2.
    tick.moveTo(c.x() - 4.2, c.y() + 0.2);
    tick.lineTo(c.x() - 1.2, c.y() + 3.2);
    tick.lineTo(c.x() + 4.2, c.y() - 2.6);
    QPen pen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tick);
    return;
  }
  // Hover wins over the caller's borderColor.
  const QColor border = isHovered() ? theme.primary : _options.borderColor.value_or(theme.border3);
  vn::kit::strokeRoundedRect(painter, box, kBoxRadius, border, 1);
}
