#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "protect_records.h"
#include "protection_tables.h"

class HardwareSettingCell;
class PexaNotice;
class PexaWheelScrollPicker;

// The editor of one voltage or current limit: a wheel of values, the trigger type and a save that
// checks the value against the record's other limit and asks first when the trigger cuts the
// power. It never talks to the device cloud: the result goes to the save callback (the page
// stays), or, without one, back to whoever pushed the page (the page pops).
class ElectricProtectThresholdEditPage : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    bool lower = true;
    std::function<void()> onBack;
    std::function<void(const ElectricProtectThresholdEditResult&)> onSave;
  };

  qint64 chosenValue() const { return _value; }
  qint64 chosenTriggerType() const { return _triggerType; }
  bool isLower() const { return _options.lower; }
  const ProtectionWheel& wheel() const { return _wheel; }
  PexaWheelScrollPicker* picker() const { return _picker; }
  PexaNotice* notice() const { return _notice; }
  HardwareSettingCell* triggerCell() const { return _triggerCell; }
  QWidget* saveLink() const { return _saveLink; }
  QString noticeText() const;
  QString _triggerTitle() const;

  QCoro::Task<> _pickTrigger();
  QCoro::Task<> _save();

 protected:
  ElectricProtectThresholdEditPage(ElectricProtectThresholdKind kind, const PduThresholdProtect& record,
                                   Options options, QWidget* parent);

 private:
  void build();
  void refreshChoice();

  ElectricProtectThresholdKind _kind;
  PduThresholdProtect _record;
  Options _options;
  ProtectionWheel _wheel;
  qint64 _value = 0;
  qint64 _triggerType = 1;
  bool _on = false;
  PexaWheelScrollPicker* _picker = nullptr;
  PexaNotice* _notice = nullptr;
  HardwareSettingCell* _triggerCell = nullptr;
  QWidget* _saveLink = nullptr;
};

class EditVdcThresholdPage final : public ElectricProtectThresholdEditPage {
  Q_OBJECT

 public:
  EditVdcThresholdPage(const PduVdcProtect& record, Options options, QWidget* parent = nullptr);
};

class EditCurrentThresholdPage final : public ElectricProtectThresholdEditPage {
  Q_OBJECT

 public:
  EditCurrentThresholdPage(const PduCurrentProtect& record, Options options, QWidget* parent = nullptr);
};

Q_DECLARE_METATYPE(ElectricProtectThresholdEditResult)
