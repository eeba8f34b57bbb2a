/*
 * Scrolls a column of text rows past a fixed middle row and reports which row is there. The state
 * is one pixel offset, where 0 puts the first row in the middle and each further row adds one row
 * height. Wheel and drag input changes it directly or through a short animation, and both ways end
 * in setOffset(), which clamps, updates the selection, notifies and repaints. The panel at the end
 * is a separate frame around a child, with two lines marking the middle row.
 */
#include "time_picker/pexa_wheel_scroll_picker.h"

#include <QtCore/QEasingCurve>
#include <QtCore/QVariantAnimation>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QHBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr QRgb kWheelSelected = 0xFF3773F5;
constexpr int kWheelPadding = 16;

QFont wheelRowFont(const QWidget* widget, bool selected) {
  QFont font = widget->font();
  font.setPixelSize(16);
  font.setWeight(selected ? QFont::Medium : QFont::Normal);
  return font;
}

}  // namespace

PexaWheelScrollPicker::PexaWheelScrollPicker(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(QStringLiteral("pexaWheelScrollPicker"));
  // An empty list gives 0 here, which keeps the clamp's range valid; the selection is then 0
  // although no row exists.
  const int last = int(std::max<qsizetype>(_options.items.size() - 1, 0));
  _selected = std::clamp(_options.initialIndex, 0, last);
  _offset = double(_selected) * kRowHeight;
  _animation = new QVariantAnimation(this);
  _animation->setDuration(100);
  _animation->setEasingCurve(QEasingCurve::InOutCubic);
  // Animation frames take the same route as direct scrolling, so rows passed on the way are
  // reported as well.
  connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { setOffset(value.toDouble()); });
  setFixedHeight(kRowHeight * visibleCount());
  // Centred text lets the wheel fill the width it is offered; otherwise the width is fixed once,
  // from the items and font at construction.
  if (_options.textAlign & Qt::AlignHCenter) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  } else {
    setFixedWidth(measuredWidth());
  }
}

PexaWheelScrollPicker::~PexaWheelScrollPicker() = default;

double PexaWheelScrollPicker::rowOpacity(int distance, int visibleCount) {
  // At least 1, so that a wheel showing a single row does not divide by zero.
  const int half = std::max(oddCount(visibleCount) / 2, 1);
  // With two rows on each side of the middle, distance 0 gives 1.0, distance 1 gives 1 - 0.5 * 0.8
  // = 0.6, and distance 2 or more stays at 0.2.
  return std::clamp(1.0 - (double(std::abs(distance)) / half) * 0.8, 0.2, 1.0);
}

QString PexaWheelScrollPicker::rowText(int index) const {
  // value() returns an empty string for an index outside the list, so such a row shows just its
  // suffixes.
  QString text = _options.items.value(index) + _options.itemSuffix;
  if (index == _selected) text += _options.selectedSuffix;
  return text;
}

int PexaWheelScrollPicker::measuredWidth() const {
  const QFontMetrics normal(wheelRowFont(this, false));
  const QFontMetrics selected(wheelRowFont(this, true));
  // Uses the initial row, not the current one, so the size hint does not change while the wheel
  // turns.
  const int initial = std::clamp(_options.initialIndex, 0, int(std::max<qsizetype>(_options.items.size() - 1, 0)));
  int widest = 0;
  for (qsizetype i = 0; i < _options.items.size(); ++i) {
    const QString text = _options.items.at(i) + _options.itemSuffix;
    widest = std::max(widest, normal.horizontalAdvance(text));
    if (i == initial) widest = std::max(widest, selected.horizontalAdvance(text + _options.selectedSuffix));
  }
  return widest + 2 * kWheelPadding;
}

QSize PexaWheelScrollPicker::sizeHint() const { return {measuredWidth(), kRowHeight * visibleCount()}; }

bool PexaWheelScrollPicker::isAnimating() const { return _animation->state() == QAbstractAnimation::Running; }

void PexaWheelScrollPicker::setOffset(double offset) {
  _offset = std::clamp(offset, 0.0, maxOffset());
  // The nearest row counts as selected: an offset of 2.4 rows selects row 2, and 2.5 rows selects
  // row 3.
  const int row = int(std::lround(_offset / kRowHeight));
  // The callback runs only on a change, so neither the initial row nor small moves within a row
  // are reported. The bound on the item count keeps an empty list silent.
  if (row != _selected && row >= 0 && row < _options.items.size()) {
    // Stored before the callback, so an owner that asks for the selection from inside it sees the
    // new row.
    _selected = row;
    if (_options.onChanged) _options.onChanged(row);
  }
  update();
}

void PexaWheelScrollPicker::animateTo(double offset) {
  _animation->stop();
  // Starting from the present offset lets a new target take over a running animation without a
  // jump.
  _animation->setStartValue(_offset);
  _animation->setEndValue(std::clamp(offset, 0.0, maxOffset()));
  _animation->start();
}

void PexaWheelScrollPicker::wheelEvent(QWheelEvent* event) {
  // Touchpads can supply pixel distances; an ordinary wheel gives only an angle, usually 120 per
  // notch, which free scrolling then uses as pixels.
  const int dy = event->pixelDelta().y() != 0 ? event->pixelDelta().y() : event->angleDelta().y();
  // Accepted even when nothing moves, so a scroll area around the wheel does not scroll at its
  // ends.
  event->accept();
  if (dy == 0 || _options.items.isEmpty()) return;
  if (!_options.useStepScroll) {
    setOffset(_offset - dy);
    return;
  }
  // Turning the wheel towards the user (a negative Qt delta) moves to the next row.
  const int last = int(_options.items.size()) - 1;
  // Counts from the selected row, not from the running target: at row 3, a second notch before the
  // offset passes 3.5 rows aims at row 4 again.
  const int target = std::clamp(_selected + (dy < 0 ? 1 : -1), 0, last);
  animateTo(double(target) * kRowHeight);
}

void PexaWheelScrollPicker::mousePressEvent(QMouseEvent* event) {
  // Holds a value only during a drag begun with the left button; mouse moves without it are
  // ignored.
  if (event->button() == Qt::LeftButton) _lastDragY = event->position().y();
}

void PexaWheelScrollPicker::mouseMoveEvent(QMouseEvent* event) {
  if (!_lastDragY) return;
  const double dy = event->position().y() - *_lastDragY;
  // Each move is measured from the previous event, so the position is renewed before any return
  // below.
  _lastDragY = event->position().y();
  if (dy == 0) return;
  if (!_options.useStepScroll) {
    setOffset(_offset - dy);
    return;
  }
  // Each step of a drag moves one row, from wherever the wheel is at that moment.
  animateTo(_offset + (dy > 0 ? kRowHeight : -kRowHeight));
}

void PexaWheelScrollPicker::mouseReleaseEvent(QMouseEvent* event) {
  Q_UNUSED(event);
  _lastDragY.reset();
  // Free scrolling can stop between rows, so releasing settles on the nearest one: 2.3 rows goes
  // back to 2.
  if (!_options.useStepScroll) animateTo(std::round(_offset / kRowHeight) * kRowHeight);
}

void PexaWheelScrollPicker::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // The top of the middle row, two row heights down when five rows show. An item whose index times
  // the row height equals the offset is drawn exactly there.
  const int middleTop = (visibleCount() / 2) * kRowHeight;
  const bool centre = _options.textAlign & Qt::AlignHCenter;
  for (qsizetype i = 0; i < _options.items.size(); ++i) {
    const double top = middleTop + double(i) * kRowHeight - _offset;
    // Rows wholly above or below the widget are skipped; those partly visible at the edges are
    // still drawn.
    if (top + kRowHeight < 0 || top > height()) continue;
    const bool selected = i == _selected;
    // The fade follows whole rows from the selection, not pixels, so it changes in steps as the
    // selection moves.
    painter.setOpacity(rowOpacity(int(i) - _selected, visibleCount()));
    painter.setFont(wheelRowFont(this, selected));
    painter.setPen(selected ? QColor::fromRgba(kWheelSelected) : _options.textColor);
    const QRectF box(kWheelPadding, top, width() - 2 * kWheelPadding, kRowHeight);
    painter.drawText(box, Qt::AlignVCenter | (centre ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::TextSingleLine,
                     rowText(int(i)));
  }
}

// ---- panel ----

PexaWheelScrollPickerPanel::PexaWheelScrollPickerPanel(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(QStringLiteral("pexaWheelScrollPickerPanel"));
  // The lines frame the child's middle row only if the child shows the same number of rows as this
  // panel.
  setFixedHeight(PexaWheelScrollPicker::kRowHeight * PexaWheelScrollPicker::oddCount(_options.visibleCount));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kWheelPadding, 0, kWheelPadding, 0);
  // Adding the child to the layout makes the panel its parent, and so its owner; without a child
  // the panel shows just the lines.
  if (_options.child) row->addWidget(_options.child);
}

std::pair<int, int> PexaWheelScrollPickerPanel::dividerPositions() const {
  // For five rows the half is 2, which puts the lines at two and three row heights, the top and
  // bottom of the middle row.
  const int half = PexaWheelScrollPicker::oddCount(_options.visibleCount) / 2;
  return {PexaWheelScrollPicker::kRowHeight * half, PexaWheelScrollPicker::kRowHeight * (half + 1)};
}

void PexaWheelScrollPickerPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const auto [upper, lower] = dividerPositions();
  painter.fillRect(QRect(0, upper, width(), 1), _options.dividerColor);
  painter.fillRect(QRect(0, lower, width(), 1), _options.dividerColor);
}
