#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "plug_status.h"

class HardwareSwitchRow;
class QVBoxLayout;
class WakeupDeviceItem;

// Power memory and the indicator light of a device, switched at once: the new state shows before
// the device cloud answers and the old one comes back on a refusal. While one request runs both
// switches take no change. The status belongs to the settings page; the section proposes it.
class PowerMemorySection final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    bool showPowerMemory = false;
    bool showLed = false;
    bool showElectricProtection = false;
    std::shared_ptr<WakeupDeviceItem> device;
    std::optional<PlugStatus> status;
    std::function<void(std::optional<PlugStatus>)> onStatus;
    std::function<void()> onOpenElectricProtection;
  };

  explicit PowerMemorySection(Options options, QWidget* parent = nullptr);

  // The page's status after a callback or a reload.
  void setStatus(std::optional<PlugStatus> status);

  bool _powerMemoryEnabled() const;
  bool _ledEnabled() const;
  bool isBusy() const { return _ledBusy || _powerMemoryBusy; }
  HardwareSwitchRow* powerMemoryRow() const { return _powerMemoryRow; }
  HardwareSwitchRow* ledRow() const { return _ledRow; }

  QCoro::Task<> _togglePowerMemory(bool on);
  QCoro::Task<> _toggleLed(bool on);

 private:
  void rebuild();
  QString _sn() const;
  QCoro::Task<> _toggleOptimistic(PlugStatus next, std::function<QCoro::Task<void>()> request, PlugStatus old);

  Options _options;
  bool _ledBusy = false;
  bool _powerMemoryBusy = false;
  QVBoxLayout* _column = nullptr;
  HardwareSwitchRow* _powerMemoryRow = nullptr;
  HardwareSwitchRow* _ledRow = nullptr;
};
