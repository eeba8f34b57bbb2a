/*
 * Lays out one clickable item per option and holds the chosen string they share. An item keeps its
 * own option and a pointer to the group, and reads the group's value and options whenever it
 * measures or paints itself. A tap goes from the item's interaction to setValue(), which stores
 * the value, schedules a repaint of the items and then reports it.
 */
#include "radio_group.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

#include "checkbox/radio_group_item_p.h"
#include "kit/kit_flow_layout.h"
#include "kit/kit_interaction.h"
#include "kit/kit_theme.h"

using vn::kit::KitInteraction;

namespace {

// The toolkit's radio button: a ring of radius 8 drawn 2 wide, a dot of radius 4.5 when chosen.
constexpr double kOuterRadius = 8;
constexpr double kRingWidth = 2;
constexpr double kDotRadius = 4.5;
// The hover reaction: a soft disc around the button.
constexpr double kHoverRadius = 12;
constexpr double kHoverOpacity = 0.16;

}  // namespace

RadioGroup::RadioGroup(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  // The initial value does not go through setValue(), so onChanged is not called for it.
  if (_options.initialValue) _groupValue = *_options.initialValue;
  auto* flow = new vn::kit::KitFlowLayout(_options.direction, this);
  for (const RadioOption& option : _options.options) {
    auto* item = new RadioGroupItem(this, option);
    flow->addWidget(item);
    _items.append(item);
  }
}

RadioGroup::~RadioGroup() = default;

void RadioGroup::setValue(const QString& value) {
  // The value is stored first, so the items and onChanged find it in place. Choosing the value
  // already chosen reports again.
  _groupValue = value;
  for (QWidget* item : _items) item->update();
  if (_options.onChanged) _options.onChanged(value);
}

RadioGroupItem::RadioGroupItem(RadioGroup* group, RadioOption option)
    : QWidget(group), _group(group), _option(std::move(option)) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  _interaction = new KitInteraction(this, {.takesTaps = true});
  _interaction->onTap = [this] { _group->setValue(_option.value); };
}

RadioGroupItem::~RadioGroupItem() = default;

// Options with equal values show as chosen together.
bool RadioGroupItem::isChosen() const { return _group->groupValue() == _option.value; }

QMargins RadioGroupItem::margin() const {
  // The option's own margin wins, even when it is zero; next comes the group's, then none.
  return _option.margin.value_or(_group->options().itemMargin.value_or(QMargins()));
}

QMargins RadioGroupItem::padding() const {
  return _option.padding.value_or(_group->options().itemPadding.value_or(QMargins()));
}

// An empty label counts as given and stays empty; only a missing one falls back to the value.
QString RadioGroupItem::text() const { return _option.label.value_or(_option.value); }

QFont RadioGroupItem::labelFont() const {
  const KitTextStyle& style = _group->options().textStyle;
  return vn::kit::font(this, style.fontSize.value_or(14), style.weight.value_or(QFont::Normal));
}

QSize RadioGroupItem::sizeHint() const {
  const RadioGroup::Options& o = _group->options();
  const QFontMetrics metrics(labelFont());
  const QSize label(vn::kit::textWidth(labelFont(), text()), metrics.height());
  const QMargins m = margin() + padding();
  // With radioWidth 20, spacing 8, a label 40 wide and 4 of margin on each side, the width is 28 +
  // 40 + 8 = 76; a minWidth of 100 raises the whole item to 100.
  const int width = int(std::ceil(o.radioWidth + o.spacing)) + label.width() + m.left() + m.right();
  const int height = std::max(int(std::ceil(o.radioHeight)), label.height()) + m.top() + m.bottom();
  return {std::max(width, int(std::ceil(o.minWidth.value_or(0)))), height};
}

QRectF RadioGroupItem::radioBox() const {
  const RadioGroup::Options& o = _group->options();
  const QRect content = rect().marginsRemoved(margin() + padding());
  return QRectF(content.left(), content.top() + (content.height() - o.radioHeight) / 2, o.radioWidth, o.radioHeight);
}

void RadioGroupItem::paintEvent(QPaintEvent*) {
  const RadioGroup::Options& o = _group->options();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  const PexaThemeExtension& theme = vn::kit::theme(this);
  const bool chosen = isChosen();
  const auto state = vn::kit::kitState(false, _interaction->pressed(), _interaction->hovered(), false);
  const QColor fill = o.fillColor ? o.fillColor(state, chosen) : theme.primary;
  const QRectF box = radioBox();
  // With the origin at the box's centre, scale resizes halo, ring and dot in place; the room they
  // get in the layout still comes from radioWidth and radioHeight.
  painter.translate(box.center());
  painter.scale(o.scale, o.scale);
  if (_interaction->hovered()) {
    QColor halo = theme.primaryHover;
    halo.setAlphaF(kHoverOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(halo);
    painter.drawEllipse(QPointF(0, 0), kHoverRadius, kHoverRadius);
  }
  painter.setPen(QPen(fill, kRingWidth));
  painter.setBrush(Qt::NoBrush);
  // The pen straddles its path: radius 7 drawn 2 wide covers 6 to 8, which leaves 1.5 between the
  // ring and the dot.
  const double ring = kOuterRadius - kRingWidth / 2;
  painter.drawEllipse(QPointF(0, 0), ring, ring);
  if (chosen) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(QPointF(0, 0), kDotRadius, kDotRadius);
  }
  // The label must not be moved or scaled with the mark.
  painter.resetTransform();
  const QRect content = rect().marginsRemoved(margin() + padding());
  const int left = content.left() + int(std::ceil(o.radioWidth + o.spacing));
  painter.setFont(labelFont());
  painter.setPen(o.textStyle.color.value_or(theme.text1));
  painter.drawText(QRect(left, content.top(), std::max(0, content.right() + 1 - left), content.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}
