/*
 * Draws an hour and a minute column as scrolling rows and turns taps, wheel notches and drags into
 * one committed time. A column paints itself and reports raw input through its callbacks;
 * CountDownWidget decides which row is meant and moves the column. Pixel offset, highlighted
 * visual row and committed time are separate state, and commit() settles them before it reports a
 * choice. Input is ignored until firstJump() has run from the event loop.
 */
#include "count_down_widget.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QHBoxLayout>

#include <cmath>

#include "app_localizations.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QRgb kSelected = 0xFF3773F5;
// Empty space above row 0 that lets the first and last rows reach the middle: (44 * 5 - 44) / 2 =
// 88. A row's top is 88 + row * 44 - offset, so offset = row * 44 puts that row exactly in the
// band.
constexpr double kPad = (CountDownColumn::kRowHeight * CountDownColumn::kVisibleRows - CountDownColumn::kRowHeight) / 2.0;

QFont rowFont(const QWidget* widget, bool selected) {
  return vn::kit::KitTextLook{.size = 16, .color = std::nullopt, .weight = selected ? QFont::Medium : QFont::Normal,
                              .height = 1.0}
      .font(widget);
}

QStringList twoDigits(int count) {
  QStringList labels;
  for (int i = 0; i < count; ++i) labels << u"%1"_s.arg(i, 2, 10, QChar(u'0'));
  return labels;
}

// The two band lines over both columns; they take no pointer input.
class BandLines final : public QWidget {
 public:
  explicit BandLines(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QColor line = PexaThemeFunction::theme(this).fill1;
    const int half = CountDownColumn::kRowHeight * CountDownColumn::kVisibleRows / 2;
    painter.fillRect(QRect(0, half - 22, width(), 1), line);
    painter.fillRect(QRect(0, half + 22, width(), 1), line);
  }
};

}  // namespace

CountDownColumn::CountDownColumn(QStringList labels, QWidget* parent) : QWidget(parent), _labels(std::move(labels)) {
  setFixedHeight(kRowHeight * kVisibleRows);
  setCursor(Qt::PointingHandCursor);
}

// An offset of 65 is 1.48 rows and gives row 1; 66 is 1.5 and gives row 2. The inner qMax keeps
// the bounds in order if there are no labels.
int CountDownColumn::middleRow() const {
  const int row = int(std::lround(_offset / kRowHeight));
  return qBound(0, row, qMax(0, largestIndex()));
}

void CountDownColumn::jumpTo(int row) { setOffset(double(qBound(0, row, qMax(0, largestIndex()))) * kRowHeight); }

void CountDownColumn::setOffset(double offset) {
  // The range ends at the last row's offset, 23 * 44 = 1012 for 24 hours. The visual row is left
  // alone; the owner sets it separately.
  _offset = qBound(0.0, offset, maxOffset());
  update();
}

void CountDownColumn::setVisualRow(int row) {
  if (_visualRow == row) return;
  _visualRow = row;
  update();
}

void CountDownColumn::setUnit(const QString& unit, double digitWidth) {
  _unit = unit;
  _digitWidth = digitWidth;
  // The column paints its rows: assistive tools know it by its unit (the never row has none).
  if (!unit.isEmpty()) setAccessibleName(unit);
  update();
}

QRect CountDownColumn::rowRect(int row) const {
  return QRect(0, int(std::lround(kPad + double(row) * kRowHeight - _offset)), width(), kRowHeight);
}

// With five visible rows half is 2: distance 1 gives 1 - 0.5 * 0.8 = 0.6, distance 2 gives 0.2,
// and rows further off stay at 0.2.
double CountDownColumn::rowOpacity(int distance) {
  const double half = qMax(1, kVisibleRows / 2);
  return qBound(0.2, 1.0 - double(std::abs(distance)) / half * 0.8, 1.0);
}

void CountDownColumn::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const QColor normal = property("vnTextColor").value<QColor>().isValid()
                            ? property("vnTextColor").value<QColor>()
                            : PexaThemeFunction::theme(this).text1;
  for (int i = 0; i < _labels.size(); ++i) {
    const QRect box = rowRect(i);
    if (box.bottom() < 0 || box.top() > height()) continue;
    const bool selected = i == _visualRow;
    painter.setOpacity(rowOpacity(i - _visualRow));
    painter.setFont(rowFont(this, selected));
    painter.setPen(selected ? QColor(kSelected) : normal);
    painter.drawText(box.adjusted(16, 0, -16, 0), Qt::AlignCenter | Qt::TextSingleLine, _labels.at(i));
    if (selected && !_unit.isEmpty()) {
      // Placed by the widest label and not by the current one, so the unit does not shift sideways
      // as the selection changes.
      const double left = width() / 2.0 + _digitWidth / 2.0 + 2;
      painter.drawText(QRectF(left, box.top(), width(), box.height()), Qt::AlignLeft | Qt::AlignVCenter, _unit);
    }
  }
}

void CountDownColumn::wheelEvent(QWheelEvent* event) {
  // Qt's positive angle is a notch away from the user: the list moves back.
  const double deltaY = -event->angleDelta().y();
  if (onWheel) onWheel(deltaY);
  event->accept();
}

void CountDownColumn::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  _pressAt = event->position();
  _lastDragY = event->position().y();
  _dragging = false;
}

void CountDownColumn::mouseMoveEvent(QMouseEvent* event) {
  if (!_pressAt) return;
  // Less than 4 pixels of movement still counts as a tap. _lastDragY is not moved on meanwhile, so
  // the first reported delta covers the whole way from the press.
  if (!_dragging && std::abs(event->position().y() - _pressAt->y()) < 4) return;
  _dragging = true;
  const double delta = event->position().y() - _lastDragY;
  _lastDragY = event->position().y();
  if (onDragUpdate) onDragUpdate(delta);
}

void CountDownColumn::mouseReleaseEvent(QMouseEvent* event) {
  if (!_pressAt || event->button() != Qt::LeftButton) return;
  const bool dragged = _dragging;
  _pressAt.reset();
  _dragging = false;
  if (dragged) {
    if (onDragEnd) onDragEnd();
    return;
  }
  // floor and not a plain cast, because a press above row 0 must give a negative row: y 40 at
  // offset 44 is -4 / 44 and gives -1, which is ignored. y 100 at the same offset is 56 / 44 and
  // gives row 1.
  const int row = int(std::floor((event->position().y() + _offset - kPad) / kRowHeight));
  if (row >= 0 && row <= largestIndex() && onRowTap) onRowTap(row);
}

CountDownWidget::CountDownWidget(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"countDownWidget"_s);
  if (_options.neverLabel.isEmpty()) _options.neverLabel = getLocalizations(this).never();
  QStringList minutes = twoDigits(60);
  // The extra row shifts the minutes by one, so row 31 is minute 30; valueFor() and minuteRowFor()
  // convert between the two.
  if (_options.includeNeverOption) minutes.prepend(_options.neverLabel);
  _hours = new CountDownColumn(twoDigits(24), this);
  _minutes = new CountDownColumn(minutes, this);
  for (CountDownColumn* column : {_hours, _minutes}) {
    if (_options.textColor) column->setProperty("vnTextColor", *_options.textColor);
  }
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 0, 16, 0);
  row->setSpacing(4);
  row->addWidget(_hours, 1);
  row->addWidget(_minutes, 1);
  setFixedHeight(CountDownColumn::kRowHeight * CountDownColumn::kVisibleRows);
  _band = new BandLines(this);
  _band->setObjectName(u"countDownBand"_s);

  for (const bool selected : {false, true}) {
    const QFontMetricsF metrics(rowFont(this, selected));
    for (int i = 0; i < 100; ++i) {
      _digitWidth = qMax(_digitWidth, metrics.horizontalAdvance(u"%1"_s.arg(i, 2, 10, QChar(u'0'))));
    }
    if (_options.includeNeverOption) _digitWidth = qMax(_digitWidth, metrics.horizontalAdvance(_options.neverLabel));
  }

  _hours->onRowTap = [this](int r) { onRowTap(Column::hour, r); };
  _minutes->onRowTap = [this](int r) { onRowTap(Column::minute, r); };
  _hours->onWheel = [this](double d) { onWheel(Column::hour, d); };
  _minutes->onWheel = [this](double d) { onWheel(Column::minute, d); };
  _hours->onDragUpdate = [this](double d) { onDragUpdate(Column::hour, d); };
  _minutes->onDragUpdate = [this](double d) { onDragUpdate(Column::minute, d); };
  _hours->onDragEnd = [this] { onDragEnd(Column::hour); };
  _minutes->onDragEnd = [this] { onDragEnd(Column::minute); };

  // Set before the rows and units below, because neverSelected() reads the committed values.
  _committedHour = qBound(0, _options.initialHour, 23);
  _committedMinute = qBound(0, _options.initialMinute, 59);
  _hours->setVisualRow(neverSelected() ? 0 : _committedHour);
  _minutes->setVisualRow(minuteRowFor(_committedHour, _committedMinute));
  refreshUnits();
  // The first jump waits for the event loop, as the columns are laid out by then.
  QMetaObject::invokeMethod(this, [this] { firstJump(); }, Qt::QueuedConnection);
}

bool CountDownWidget::neverSelected() const {
  return _options.includeNeverOption && _committedHour == 0 && _committedMinute == 0;
}

// With the never option, minute row 0 overrides the hour: rows (5, 0) give (0, 0), while rows (5,
// 31) give (5, 30).
std::pair<int, int> CountDownWidget::valueFor(int hourRow, int minuteRow) const {
  if (!_options.includeNeverOption) return {hourRow, minuteRow};
  if (minuteRow == 0) return {0, 0};
  return {hourRow, minuteRow - 1};
}

// With the never option 5:30 is row 31 and 5:00 is row 1; only 0:00 goes to the never row.
int CountDownWidget::minuteRowFor(int hour, int minute) const {
  if (!_options.includeNeverOption) return minute;
  return hour == 0 && minute == 0 ? 0 : minute + 1;
}

void CountDownWidget::firstJump() {
  _committedHour = qBound(0, _options.initialHour, 23);
  _committedMinute = qBound(0, _options.initialMinute, 59);
  const int hourRow = neverSelected() ? 0 : _committedHour;
  const int minuteRow = minuteRowFor(_committedHour, _committedMinute);
  _hours->jumpTo(hourRow);
  _minutes->jumpTo(minuteRow);
  _hours->setVisualRow(hourRow);
  _minutes->setVisualRow(minuteRow);
  _initializing = false;
  refreshUnits();
  // The starting value is reported too, so the owner hears a time even if the user touches
  // nothing.
  if (_options.onChanged) _options.onChanged(_committedHour, _committedMinute);
}

void CountDownWidget::setInitial(int hour, int minute) {
  hour = qBound(0, hour, 23);
  minute = qBound(0, minute, 59);
  // Stored before the early return, so that a first jump still pending starts from these values.
  _options.initialHour = hour;
  _options.initialMinute = minute;
  if (hour == _committedHour && minute == _committedMinute) return;
  _committedHour = hour;
  _committedMinute = minute;
  _hours->setVisualRow(neverSelected() ? 0 : hour);
  _minutes->setVisualRow(minuteRowFor(hour, minute));
  refreshUnits();
  if (_initializing) return;
  _hours->jumpTo(_hours->visualRow());
  _minutes->jumpTo(_minutes->visualRow());
}

void CountDownWidget::onRowTap(Column column, int row) {
  if (_initializing) return;
  CountDownColumn* target = columnOf(column);
  row = qBound(0, row, target->largestIndex());
  target->jumpTo(row);
  commit(column, column == Column::hour ? row : _hours->visualRow(), column == Column::minute ? row : _minutes->visualRow());
}

void CountDownWidget::onWheel(Column column, double deltaY) {
  if (_initializing || deltaY == 0) return;
  const qint64 now = vn::toolkit::monotonicMs();
  // At most one step per 60 ms over both columns, so a burst of small touchpad events does not
  // race through the rows. Dropped events do not renew the time.
  if (_lastWheelMs && now - *_lastWheelMs < kWheelGapMs) return;
  _lastWheelMs = now;
  CountDownColumn* target = columnOf(column);
  const int middle = target->middleRow();
  const int next = qBound(0, middle + (deltaY > 0 ? 1 : -1), target->largestIndex());
  if (next != middle) onRowTap(column, next);
}

void CountDownWidget::onDragUpdate(Column column, double deltaY) {
  if (_initializing) return;
  CountDownColumn* target = columnOf(column);
  // Rows follow the pointer: dragging down by 10 from offset 88 gives 78, towards earlier rows.
  target->setOffset(target->offset() - deltaY);
  // The highlight follows the drag, but the committed time and onChanged wait for onDragEnd().
  if (target->middleRow() != target->visualRow()) target->setVisualRow(target->middleRow());
}

void CountDownWidget::onDragEnd(Column column) {
  if (_initializing) return;
  CountDownColumn* target = columnOf(column);
  const int middle = target->middleRow();
  if (std::abs(target->offset() - double(middle) * CountDownColumn::kRowHeight) > 0.5) target->jumpTo(middle);
  commit(column, column == Column::hour ? middle : _hours->visualRow(),
         column == Column::minute ? middle : _minutes->visualRow());
}

// Turns the rows left by a tap, notch or drag into a committed time. With the never option, a tap
// on the never row at 5:30 arrives as rows (5, 0), valueFor() makes it (0, 0), and the hour column
// is scrolled back to 00 as well.
void CountDownWidget::commit(Column column, int hourRow, int minuteRow) {
  if (column == Column::hour && neverSelected()) {
    // No hour before a minute: the column goes back to 00.
    if (std::abs(_hours->offset()) > 0.5) _hours->jumpTo(0);
    _hours->setVisualRow(0);
    if (_options.onChanged) _options.onChanged(0, 0);
    return;
  }
  // Leaving never starts from the committed hour, which is 0 there, and not from the row the hour
  // column highlights.
  if (column == Column::minute && neverSelected()) hourRow = _committedHour;
  const auto [hour, minute] = valueFor(hourRow, minuteRow);
  const bool toNever = _options.includeNeverOption && hour == 0 && minute == 0;
  const int visualHour = toNever ? 0 : hourRow;
  // Visual rows are compared too, because a drag moves the highlight before anything is committed.
  if (hour != _committedHour || minute != _committedMinute || visualHour != _hours->visualRow() ||
      minuteRow != _minutes->visualRow()) {
    _committedHour = hour;
    _committedMinute = minute;
    _hours->setVisualRow(visualHour);
    _minutes->setVisualRow(minuteRow);
    refreshUnits();
  }
  const double hourOffset = double(visualHour) * CountDownColumn::kRowHeight;
  if (std::abs(_hours->offset() - hourOffset) > 0.5) _hours->jumpTo(visualHour);
  // Reported even when nothing changed, so a listener can get the same time twice.
  if (_options.onChanged) _options.onChanged(hour, minute);
}

void CountDownWidget::refreshUnits() {
  const AppLocalizations& texts = getLocalizations(this);
  _hours->setUnit(_options.hourUnitLabel.value_or(texts.hwHourUnit()), _digitWidth);
  _minutes->setUnit(neverSelected() ? QString() : _options.minuteUnitLabel.value_or(texts.hwMinuteUnit()), _digitWidth);
}

void CountDownWidget::resizeEvent(QResizeEvent*) {
  // The band is outside the layout, so it is sized by hand here and raised to stay visible above
  // the columns.
  _band->setGeometry(rect());
  _band->raise();
}
