#pragma once

#include <QtWidgets/QScrollArea>

#include <functional>
#include <optional>

class TimePickerListItem;

// A column of a time picker: the numbers 0 to count - 1 written with two digits ("00", "07",
// "23"), scrolling without a scrollbar, the selected one highlighted. A tap reports the number;
// the column moves its highlight only when the owner passes the new value. The column does not
// scroll to the selected number by itself and does not snap.
class TimePickerList final : public QScrollArea {
  Q_OBJECT

 public:
  struct Options {
    std::optional<int> value;
    // 24 for hours, 60 for minutes.
    int count = 24;
    std::function<void(int)> onSelected;
  };

  explicit TimePickerList(Options options, QWidget* parent = nullptr);
  ~TimePickerList() override;

  const Options& options() const { return _options; }
  void setOptions(Options options);
  // The rows, in number order.
  const QList<TimePickerListItem*>& items() const { return _items; }

  // Two digits below 10, the number as it is above.
  static QString addZero(int number);

 private:
  void rebuild();
  void apply();

  Options _options;
  QList<TimePickerListItem*> _items;

  Q_DISABLE_COPY_MOVE(TimePickerList)
};
