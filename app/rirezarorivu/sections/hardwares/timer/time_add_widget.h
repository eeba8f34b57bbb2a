#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "timing_model.h"

class CountDownWidget;
class PexaCell;
class PexaLink;
class PexaSwitch;
class WakeupDeviceItem;
namespace vn::kit {
class KitAnimationController;
class KitText;
}

// One day row of the repeat page: the label and, when the day is chosen, a check.
class WeekItemWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString label;
    std::function<void()> onTap;
    WeekType week = WeekType::Sunday;
    QSet<WeekType> selectedWeeks;
  };

  explicit WeekItemWidget(Options options, QWidget* parent = nullptr);

  bool checked() const { return _options.selectedWeeks.contains(_options.week); }
  void setSelectedWeeks(QSet<WeekType> days);
  QWidget* check() const { return _check; }

 protected:
  // QWidget
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Options _options;
  QWidget* _check = nullptr;

  Q_DISABLE_COPY_MOVE(WeekItemWidget)
};

// The seven days, Sunday first; each tap changes the set at once and reports it.
class TimingAddRepeatWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::function<void()> onBack;
    std::function<void(const QSet<WeekType>&)> onChanged;
    QSet<WeekType> selectedWeeks;
  };

  explicit TimingAddRepeatWidget(Options options, QWidget* parent = nullptr);

  void selectWeek(WeekType day);
  // The editor's days again (the page restarts from the edited model).
  void restart(QSet<WeekType> days);
  const QSet<WeekType>& selectedWeeks() const { return _selected; }
  const QList<WeekItemWidget*>& rows() const { return _rows; }

 private:
  Options _options;
  QSet<WeekType> _selected;
  QList<WeekItemWidget*> _rows;

  Q_DISABLE_COPY_MOVE(TimingAddRepeatWidget)
};

// Creates a timer for one outlet or changes one: time of day, repeat days, on or off. A change is
// the deletion of the old timer followed by the addition of the new one.
class TimeAddWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::shared_ptr<WakeupDeviceItem> hardware;
    qint64 index = 0;
    std::function<void()> onBack;
    std::function<void(const TimingModel&)> onAddSuccess;
    std::optional<TimingModel> timing;
    std::function<void(const TimingModel&)> onEditSuccess;
  };

  explicit TimeAddWidget(Options options, QWidget* parent = nullptr);
  ~TimeAddWidget() override;

  // The host's rebuild: a timer that is not equal to the last one starts the edit again.
  void setTiming(std::optional<TimingModel> timing);

  const TimingModel& timingModel() const { return _timingModel; }
  bool saving() const { return _saving; }
  PexaLink* saveLink() const { return _save; }
  CountDownWidget* picker() const { return _picker; }
  PexaCell* repeatCell() const { return _repeatCell; }
  PexaSwitch* actionSwitch() const { return _switch; }
  TimingAddRepeatWidget* repeatPage() const { return _repeatPage; }
  bool repeatPageOpen() const { return _repeatOpen; }

  void _changeTime(int hour, int minute);
  void _changeSwitch(bool on);
  void _changeRepeat(const QSet<WeekType>& days);
  void showRepeatPage();
  void hideStackPage();
  QCoro::Task<> _saveTiming();
  static QCborMap _buildTimerParams(int time, int action, int repeat);

 private:
  void _initTimingModel();
  void refreshRows();
  void refreshSave();
  QString sn() const;

  Options _options;
  TimingModel _timingModel;
  bool _saving = false;
  bool _repeatOpen = false;
  vn::kit::KitAnimationController* _pageController = nullptr;
  PexaLink* _save = nullptr;
  CountDownWidget* _picker = nullptr;
  PexaCell* _repeatCell = nullptr;
  vn::kit::KitText* _repeatValue = nullptr;
  PexaSwitch* _switch = nullptr;
  TimingAddRepeatWidget* _repeatPage = nullptr;

  Q_DISABLE_COPY_MOVE(TimeAddWidget)
};
