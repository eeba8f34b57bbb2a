#pragma once

#include <QtWidgets/QWidget>

#include <functional>

#include "time_picker/time_range.h"

class PexaButton;
class TimePickerList;

// The time picker's popup: an hour column and a minute column side by side over a bar with two
// buttons, "this moment" and confirm, in a 128 by 264 box. Taps in the columns change the
// selector's own copy of the value and report nothing; confirm reports that copy as it is (an
// entry never chosen stays none), "this moment" reports the current local hour and minute at once.
class PexaTimeSelector final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    TimeSelectorPopupSize size;
    TimeValue values;
    std::function<void(TimeValue)> onSelected;
    QString thisMomentText;
    QString confirmText;
  };

  static constexpr int kBarHeight = 40;

  explicit PexaTimeSelector(Options options, QWidget* parent = nullptr);
  ~PexaTimeSelector() override;

  // The selector's own value, as the columns have changed it.
  const TimeValue& value() const { return _value; }
  TimePickerList* hourList() const { return _hours; }
  TimePickerList* minuteList() const { return _minutes; }
  PexaButton* thisMomentButton() const { return _thisMoment; }
  PexaButton* confirmButton() const { return _confirm; }

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void setEntry(int index, int number);
  void selectTime();
  void selectThisMoment();
  void applyColumns();
  // Inside the 1-px border.
  QRect innerRect() const;

  Options _options;
  TimeValue _value;
  TimePickerList* _hours = nullptr;
  TimePickerList* _minutes = nullptr;
  PexaButton* _thisMoment = nullptr;
  PexaButton* _confirm = nullptr;

  Q_DISABLE_COPY_MOVE(PexaTimeSelector)
};
