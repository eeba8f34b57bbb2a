#pragma once

#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "plug_upgrade_info.h"

class QVBoxLayout;
class WakeupDeviceItem;

enum class _FirmwareUpgradeStatus { init, upgrading, success, failed };

// The firmware page of one device: the version it runs and the one offered with its notes, the
// upgrade started on request and followed every 2 s until it ends. The back callback is the only
// way out; closing the page does not stop an upgrade, and reopening picks it up. The poll has no
// time or attempt limit: a failed status read keeps the bar and asks again.
class FirmwareUpgradeWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr qint64 kPollMs = 2000;

  FirmwareUpgradeWidget(std::shared_ptr<WakeupDeviceItem> device, std::function<void()> onBack,
                        std::optional<PlugUpgradeInfo> info = std::nullopt, QWidget* parent = nullptr);
  ~FirmwareUpgradeWidget() override;

  void setDevice(std::shared_ptr<WakeupDeviceItem> device, std::optional<PlugUpgradeInfo> info);

  const std::shared_ptr<WakeupDeviceItem>& device() const { return _device; }
  _FirmwareUpgradeStatus status() const { return _status; }
  double progress() const { return _progress; }
  bool isLoaded() const { return _loaded; }
  bool _canUpgrade() const;
  bool _isShowUpgradeButton() const;
  bool _isShowLogContent() const;
  QStringList logContent() const;
  QWidget* button() const { return _button; }

  QCoro::Task<> _onUpdateNow();
  QCoro::Task<> _onRetry();

 private:
  bool _hasUpgradeInfo() const;
  QCoro::Task<> _bootstrap();
  void _schedulePoll();
  QCoro::Task<> _pollAfter(quint64 generation);
  QCoro::Task<> _pollOnce();
  void rebuild();
  QWidget* statusArea();

  std::shared_ptr<WakeupDeviceItem> _device;
  std::function<void()> _onBack;
  std::optional<PlugUpgradeInfo> _givenInfo;
  std::optional<PlugUpgradeInfo> _info;
  _FirmwareUpgradeStatus _status = _FirmwareUpgradeStatus::init;
  double _progress = 0;
  bool _loaded = false;
  // Each scheduling starts a new generation: a wait of an older one ends doing nothing.
  quint64 _pollGeneration = 0;
  quint64 _bootGeneration = 0;
  QVBoxLayout* _body = nullptr;
  QVBoxLayout* _footer = nullptr;
  QWidget* _button = nullptr;
};
