#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

#include "time_picker/time_range.h"

class AppLocalizations;
class IVNRcConfigListener;
class PexaTimeRangePicker;
class QVBoxLayout;
class SetpCheckboxItemWidget;

// The do-not-disturb periods of the security page: the switch and the daily ranges, read and
// written through the settings facade.
class NoDisturbViewModel final : public QObject {
  Q_OBJECT

 public:
  // What the picker's verify callback answers: whether the pick is taken, and the toast shown
  // when it is not (empty for none).
  struct Verdict {
    bool accepted = false;
    QString message;
  };

  explicit NoDisturbViewModel(QObject* parent = nullptr);
  ~NoDisturbViewModel() override;

  // "HH:MM:00-HH:MM:00"; none while either side lacks its hour or minute.
  static std::optional<QString> formatRange(const TimeRange& range);
  static Verdict verify(const TimeRange& candidate, bool isChangeStartTime, const AppLocalizations& texts);

  bool timeFilterEnable() const;
  QStringList timeLimit() const;

  void updateTimeFilterEnable(bool enabled);
  void addTime(const QString& range);
  void deleteTime(const QString& range);

 Q_SIGNALS:
  void changed();

 private:
  std::shared_ptr<IVNRcConfigListener> _listener;
};

// The block: the switch and, while it is on, the range picker with its Add link and the list of
// stored periods.
class NoDisturbWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit NoDisturbWidget(QWidget* parent = nullptr);

  NoDisturbViewModel* viewModel() const { return _viewModel; }
  SetpCheckboxItemWidget* checkBox() const { return _box; }
  PexaTimeRangePicker* picker() const { return _picker; }
  QWidget* body() const { return _body; }
  QWidget* addLink() const { return _add; }
  QList<QWidget*> rows() const { return _rows; }

  void add();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void refresh();
  // Closes the picker's open pop-up once no part of the picker is in sight.
  void dismissWhenOutOfSight();
  void rebuildBox();
  void rebuildList();

  NoDisturbViewModel* _viewModel = nullptr;
  QVBoxLayout* _layout = nullptr;
  SetpCheckboxItemWidget* _box = nullptr;
  QWidget* _body = nullptr;
  PexaTimeRangePicker* _picker = nullptr;
  QWidget* _add = nullptr;
  QWidget* _listBox = nullptr;
  QVBoxLayout* _listLayout = nullptr;
  QList<QWidget*> _rows;
  QList<QPointer<QWidget>> _watchedAncestors;
};
