#pragma once

#include <QtWidgets/QWidget>

#include <functional>

#include "time_picker/time_range.h"

class GlyphIcon;

// A one-line field with a start and an end time of day; a tap on either half opens the time
// selector for it next to that half. A chosen value is kept when the owner's verify callback
// answers true (always, without one); the picker itself imposes no order and accepts incomplete
// values. The owner reads the values with getValues(). The widget is its own state: owners keep
// a pointer to it where the description keeps a key.
class PexaTimeRangePicker final : public QWidget {
  Q_OBJECT

 public:
  // Whether the candidate range may be taken; `isChangeStartTime` tells which half changes.
  using Verify = std::function<bool(const TimeRange& candidate, bool isChangeStartTime)>;

  struct Options {
    Verify verifyCallback;
    QString startPlaceholder;
    QString endPlaceholder;
    QString thisMomentText;
    QString confirmText;
  };

  static constexpr int kHeight = 34;

  explicit PexaTimeRangePicker(Options options, QWidget* parent = nullptr);
  ~PexaTimeRangePicker() override;

  void setOptions(Options options);

  const TimeValue& startValues() const { return _startValues; }
  const TimeValue& endValues() const { return _endValues; }
  // Fresh copies of both values.
  TimeRange getValues() const;
  // What the two halves show: "HH:MM" when both entries are set, else the placeholder.
  QString startTimeStr() const;
  QString endTimeStr() const;
  // The two tappable halves.
  QWidget* startHalf() const { return _startHalf; }
  QWidget* endHalf() const { return _endHalf; }

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  class Half;

  void open(bool start);
  void selectStartTime(TimeValue value);
  void selectEndTime(TimeValue value);
  QString textOf(const TimeValue& value, const QString& placeholder) const;
  // The dash between the halves, in the field's coordinates.
  QRect dashRect() const;

  Options _options;
  TimeValue _startValues;
  TimeValue _endValues;
  QWidget* _startHalf = nullptr;
  QWidget* _endHalf = nullptr;
  GlyphIcon* _clock = nullptr;

  Q_DISABLE_COPY_MOVE(PexaTimeRangePicker)
};
