/*
 * Fills a page with key widgets made by a caller's builder. The constructor calls the builder once
 * per key, and place() sizes the results at construction and on each resize, turning weights into
 * shares and shares into pixel spans. _slots mirrors the rows in _options index by index, gaps
 * included.
 */
#include "rd_portrait_keyboard_flex_rows_widget.h"

#include <cmath>

// Both ends of a piece are rounded from running sums, so neighbours meet without a hole: 100 split
// by 333, 333, 333 gives 33, 34 and 33. When the parts sum to 0, all pieces are empty and sit at
// the start.
QList<std::pair<int, int>> RdPortraitKeyboardFlexRowsWidget::spans(int start, int length,
                                                                   const QList<int>& parts) {
  qint64 total = 0;
  for (int part : parts) total += part;
  QList<std::pair<int, int>> pieces;
  qint64 sum = 0;
  for (int part : parts) {
    const int from = total > 0 ? int(std::lround(double(length) * double(sum) / double(total))) : 0;
    sum += part;
    const int to = total > 0 ? int(std::lround(double(length) * double(sum) / double(total))) : 0;
    pieces.append({start + from, to - from});
  }
  return pieces;
}

QList<int> RdPortraitKeyboardFlexRowsWidget::shares(const QList<double>& weights) {
  double total = 0;
  for (double weight : weights) total += weight;
  QList<int> result;
  for (double weight : weights) result << (total > 0 ? int(std::round(weight / total * 1000)) : 1000);
  return result;
}

RdPortraitKeyboardFlexRowsWidget::RdPortraitKeyboardFlexRowsWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  for (const RdKeyboardRowModel& row : _options.rows) {
    QList<QWidget*> widgets;
    for (const auto& key : row.keys) {
      QWidget* widget = key && _options.keyBuilder ? _options.keyBuilder(this, *key) : nullptr;
      // Geometry is set in this widget's coordinates, so a key built under another parent is moved
      // here.
      if (widget != nullptr && widget->parentWidget() != this) widget->setParent(this);
      widgets << widget;
    }
    _slots << widgets;
  }
  place();
}

RdPortraitKeyboardFlexRowsWidget::~RdPortraitKeyboardFlexRowsWidget() = default;

void RdPortraitKeyboardFlexRowsWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

void RdPortraitKeyboardFlexRowsWidget::place() {
  QList<double> heights;
  for (const RdKeyboardRowModel& row : _options.rows) heights << row.height.value_or(1);
  const QList<std::pair<int, int>> rowSpans = spans(0, height(), shares(heights));
  for (int r = 0; r < _options.rows.size(); ++r) {
    const QRect rowBox = QRect(0, rowSpans[r].first, width(), rowSpans[r].second).marginsRemoved(_options.rowMargin);
    QList<double> widths;
    for (const auto& key : _options.rows[r].keys) widths << (key ? key->width().value_or(0) : 0);
    const QList<std::pair<int, int>> slotSpans = spans(rowBox.left(), rowBox.width(), shares(widths));
    for (int s = 0; s < _slots[r].size(); ++s) {
      QWidget* widget = _slots[r][s];
      if (widget == nullptr) continue;
      // Margins can exceed a very low row; the size then stops at 0.
      widget->setGeometry(slotSpans[s].first, rowBox.top(), qMax(0, slotSpans[s].second), qMax(0, rowBox.height()));
    }
  }
}
