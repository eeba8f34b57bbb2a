/*
 * Lets the user pick an hour and a minute from two lists and reports the pair through one
 * callback. A tap in a list goes through setEntry() into the selector's own value, and
 * applyColumns() then pushes that value back into both lists. The two buttons are the only way out
 * to the owner: one sends the value as it stands, the other first replaces it with the current
 * time. Resizing and painting derive the divider positions from the same formulas and must be
 * changed together.
 */
#include "time_picker/pexa_time_selector.h"

#include <QtCore/QDateTime>
#include <QtGui/QPainter>

#include "button/pexa_button.h"
#include "kit/kit_paint.h"
#include "kit/kit_theme.h"
#include "time_picker/time_picker_list.h"
#include "time_source.h"

namespace {

PexaButton::Options barButton(BtnType type, QString text, std::function<void()> onTap) {
  return {.height = 44,
          .text = std::move(text),
          .radius = 4,
          .size = BtnSize::mini,
          .type = type,
          .onTap = std::move(onTap)};
}

}  // namespace

PexaTimeSelector::PexaTimeSelector(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)), _value(_options.values) {
  // The lists start with only their row counts; applyColumns() below gives them their values and
  // callbacks.
  _hours = new TimePickerList({.count = 24}, this);
  _minutes = new TimePickerList({.count = 60}, this);
  _thisMoment = new PexaButton(barButton(BtnType::general, _options.thisMomentText, [this] { selectThisMoment(); }), this);
  _confirm = new PexaButton(barButton(BtnType::primary, _options.confirmText, [this] { selectTime(); }), this);
  // The kit's buttons draw their titles; their names carry them for assistive tools.
  _thisMoment->setAccessibleName(_options.thisMomentText);
  _confirm->setAccessibleName(_options.confirmText);
  applyColumns();
  resize(sizeHint());
}

PexaTimeSelector::~PexaTimeSelector() = default;

QSize PexaTimeSelector::sizeHint() const {
  return {qRound(_options.size.width), qRound(_options.size.height)};
}

QRect PexaTimeSelector::innerRect() const { return rect().adjusted(1, 1, -1, -1); }

// Index 0 is the hour and 1 the minute, the order in which the whole value is stored and reported.
void PexaTimeSelector::setEntry(int index, int number) {
  _value[index] = number;
  applyColumns();
}

void PexaTimeSelector::applyColumns() {
  // Options are replaced as a whole, so the count and the callback have to be passed again along
  // with the value.
  _hours->setOptions({.value = _value[0], .count = 24, .onSelected = [this](int hour) { setEntry(0, hour); }});
  _minutes->setOptions({.value = _value[1], .count = 60, .onSelected = [this](int minute) { setEntry(1, minute); }});
}

void PexaTimeSelector::selectTime() {
  if (_options.onSelected) _options.onSelected(_value);
}

void PexaTimeSelector::selectThisMoment() {
  // The clock gives milliseconds since the epoch, so it is converted to local time first; seconds
  // are dropped, and 14:05:59 becomes 14 and 5.
  const QTime now = QDateTime::fromMSecsSinceEpoch(vn::toolkit::nowMs()).toLocalTime().time();
  _value = {now.hour(), now.minute()};
  applyColumns();
  // Reporting comes last because the callback may close this popup.
  if (_options.onSelected) _options.onSelected(_value);
}

void PexaTimeSelector::resizeEvent(QResizeEvent*) {
  const QRect inner = innerRect();
  const int columnsHeight = std::max(0, inner.height() - kBarHeight);
  // Two halves around a 1-px divider.
  const int half = (inner.width() - 1) / 2;
  _hours->setGeometry(inner.left(), inner.top(), half, columnsHeight);
  _minutes->setGeometry(inner.left() + half + 1, inner.top(), inner.width() - half - 1, columnsHeight);

  // The bar's buttons spaced evenly around, below its 1-px top border.
  const QRect bar(inner.left(), inner.top() + columnsHeight + 1, inner.width(), kBarHeight - 1);
  // Bounding by the bar keeps a button whose hint is taller than the bar's 39 pixels from covering
  // the columns.
  const QSize left = _thisMoment->sizeHint().boundedTo(bar.size());
  const QSize right = _confirm->sizeHint().boundedTo(bar.size());
  // A quarter of the spare width goes outside each button and the other half between them: widths
  // of 50 and 56 in 126 leave 20, so 5 at each edge and 10 in the middle.
  const int gap = std::max(0, bar.width() - left.width() - right.width()) / 4;
  _thisMoment->setGeometry(QRect(QPoint(bar.left() + gap, bar.top() + (bar.height() - left.height()) / 2), left));
  // QRect::right() is the last pixel inside the rectangle, hence the + 1 to reach the true edge.
  _confirm->setGeometry(QRect(QPoint(bar.right() + 1 - gap - right.width(), bar.top() + (bar.height() - right.height()) / 2),
                              right));
}

void PexaTimeSelector::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const PexaThemeExtension& colors = vn::kit::theme(this);
  vn::kit::fillRoundedRect(painter, rect(), 6, colors.bg2);
  vn::kit::strokeRoundedRect(painter, rect(), 6, colors.border2, 1);
  // The straight one-pixel lines are filled without antialiasing to stay sharp; only the rounded
  // shape needs it.
  painter.setRenderHint(QPainter::Antialiasing, false);
  const QRect inner = innerRect();
  const int columnsHeight = std::max(0, inner.height() - kBarHeight);
  const int half = (inner.width() - 1) / 2;
  painter.fillRect(QRect(inner.left() + half, inner.top(), 1, columnsHeight), colors.border2);
  painter.fillRect(QRect(inner.left(), inner.top() + columnsHeight, inner.width(), 1), colors.border2);
}
