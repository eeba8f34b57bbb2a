#pragma once

#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "protect_records.h"

class DetailNavWidget;
class HardwareSettingCell;
class PexaNotice;
class PexaWheelScrollPicker;
class QVBoxLayout;
class WakeupDeviceItem;

// One whole-device rule in the list: the wattage large ("800W"), under it the title, " · " and
// the trigger; a chevron at the right. The card answers the pointer and a tap.
class PowerProtectCell final : public QWidget {
  Q_OBJECT

 public:
  PowerProtectCell(const PduPowerProtect& rule, const QString& title, std::function<void()> onTap,
                   QWidget* parent = nullptr);

  const PduPowerProtect& rule() const { return _rule; }
  // "Auto power off" for trigger type 2, "Alarm" otherwise.
  QString _subtitleEmbedded() const;
  QString subtitleLine() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  PduPowerProtect _rule;
  QString _title;
  std::function<void()> _onTap;
  bool _hovered = false;
};

// The power tab: the device's whole-device rules (others are never listed), loaded once; a
// failed or empty load shows "No power protection configured".
class PowerProtectionWidget final : public QWidget {
  Q_OBJECT

 public:
  using EditCallback = std::function<QCoro::Task<>(PduPowerProtect rule, QSet<int> outlets)>;
  PowerProtectionWidget(std::shared_ptr<WakeupDeviceItem> device, EditCallback onEdit, QWidget* parent = nullptr);

  bool isLoading() const { return _loading; }
  const QList<PduPowerProtect>& rules() const { return _rules; }
  QList<PowerProtectCell*> cells() const;
  QWidget* emptyState() const { return _empty; }

  QCoro::Task<> _onPowerItemTap(PduPowerProtect rule);

 private:
  QCoro::Task<> _load();
  void _buildEmbeddedPowerList();

  std::shared_ptr<WakeupDeviceItem> _device;
  EditCallback _onEdit;
  bool _loading = false;
  QList<PduPowerProtect> _rules;
  QVBoxLayout* _column = nullptr;
  QPointer<QWidget> _content;
  QPointer<QWidget> _empty;
};

// The editor of one whole-device rule: a wheel of 100 .. 1100 W and the trigger type, saved to
// the device cloud. While it saves it can neither be left nor changed.
class PowerProtectEditWidget final : public QWidget {
  Q_OBJECT

 public:
  PowerProtectEditWidget(std::shared_ptr<WakeupDeviceItem> device, PduPowerProtect rule, std::function<void()> onBack,
                         std::function<void()> onSaved, QWidget* parent = nullptr);

  qint64 power() const { return _power; }
  qint64 triggerType() const { return _triggerType; }
  bool isSaving() const { return _saving; }
  int _powerPickerIndex() const;
  QString _triggerTitle() const;
  QString noticeText() const;
  PexaWheelScrollPicker* picker() const { return _picker; }
  DetailNavWidget* nav() const { return _nav; }
  QWidget* saveLink() const { return _saveLink; }
  PexaNotice* notice() const { return _notice; }
  HardwareSettingCell* triggerCell() const { return _triggerCell; }

  QCoro::Task<> _pickTrigger();
  QCoro::Task<> _save();

 private:
  void refreshChoice();
  void setSaving(bool saving);

  std::shared_ptr<WakeupDeviceItem> _device;
  PduPowerProtect _rule;
  std::function<void()> _onBack;
  std::function<void()> _onSaved;
  qint64 _power = 0;
  qint64 _triggerType = 1;
  bool _saving = false;
  DetailNavWidget* _nav = nullptr;
  PexaWheelScrollPicker* _picker = nullptr;
  PexaNotice* _notice = nullptr;
  HardwareSettingCell* _triggerCell = nullptr;
  QWidget* _saveLink = nullptr;
};
