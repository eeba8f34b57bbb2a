/*
 * Builds a column of number rows inside a scroll area and keeps them in step with the options. A
 * changed count makes a new set of rows; otherwise the present rows get fresh options. Taps go
 * from a row to onSelected, and the highlight changes when the owner calls setOptions with another
 * value.
 */
#include "time_picker/time_picker_list.h"

#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include "time_picker/time_picker_list_item.h"

TimePickerList::TimePickerList(Options options, QWidget* parent)
    : QScrollArea(parent), _options(std::move(options)) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidgetResizable(true);
  viewport()->setAutoFillBackground(false);
  rebuild();
}

TimePickerList::~TimePickerList() = default;

QString TimePickerList::addZero(int number) {
  return number < 10 ? QStringLiteral("0") + QString::number(number) : QString::number(number);
}

void TimePickerList::setOptions(Options options) {
  // Compared before the move, because afterwards _options already holds the new count.
  const bool recount = options.count != _options.count;
  _options = std::move(options);
  if (recount) {
    rebuild();
  } else {
    apply();
  }
}

void TimePickerList::rebuild() {
  auto* content = new QWidget;
  content->setAutoFillBackground(false);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // These pointers belong to the old content, which setWidget deletes below. A count of 0 leaves
  // the list empty.
  _items.clear();
  for (int number = 0; number < _options.count; ++number) {
    auto* item = new TimePickerListItem({.text = addZero(number)}, content);
    layout->addWidget(item);
    _items << item;
  }
  // Takes up the spare height, so a few rows in a tall viewport stay at the top instead of
  // spreading out.
  layout->addStretch(1);
  setWidget(content);
  apply();
}

void TimePickerList::apply() {
  for (int number = 0; number < _items.size(); ++number) {
    // An unset value, or one past the last row (30 with a count of 24), equals no number, so no
    // row is highlighted.
    _items[number]->setOptions({.text = addZero(number),
                                .onTap =
                                    [this, number] {
                                      if (_options.onSelected) _options.onSelected(number);
                                    },
                                .selected = _options.value == number});
  }
}
