#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "detail_stack_page_mixin.h"
#include "plug_upgrade_info.h"

class HardwareFirmwareUpgradeViewModel;
class QVBoxLayout;
class WakeupDeviceItem;

namespace vn::kit {
class KitText;
}

enum class AboutStackPageType { firmwareUpgrade };

// The about page of one device: MAC address, serial number and model, the firmware version with
// the upgrade dot, and the maker's notice. Its firmware row opens the firmware page (a route when
// pushed, slid in over the page otherwise). Loads degrade silently.
class HardwareSettingAboutDetailWidget final : public QWidget, public DetailStackPageMixin<AboutStackPageType> {
  Q_OBJECT

 public:
  struct Options {
    std::shared_ptr<WakeupDeviceItem> device;
    std::function<void()> onBack;
    bool isPushed = false;
    std::optional<PlugUpgradeInfo> upgradeInfo;
  };

  explicit HardwareSettingAboutDetailWidget(Options options, QWidget* parent = nullptr);
  ~HardwareSettingAboutDetailWidget() override;

  static QString _firmwareVersionFromHardware(const WakeupDeviceItem& device);
  const QString& versionText() const { return _versionText; }
  const std::optional<PlugUpgradeInfo>& upgradeInfo() const { return _upgradeInfo; }
  bool showsDot() const;
  void _onTapFirmwareUpgrade();

 protected:
  Builders stackPageBuilders() const override;

 private:
  QWidget* buildMain();
  void updateTrailing();
  QCoro::Task<> _loadDataIfNeeded();
  QCoro::Task<> _loadFirmwareVersion();
  QCoro::Task<> _loadUpgradeInfo();
  void _syncFirmwareUpgradePrefetchToViewModel(std::optional<PlugUpgradeInfo> info = std::nullopt);
  void _onFirmwareUpgradePageClosed(bool pushed);
  QWidget* _buildFirmwareUpgradeWidget(bool pushed);
  HardwareFirmwareUpgradeViewModel* model() const;

  Options _options;
  QString _versionText = QStringLiteral("-");
  std::optional<PlugUpgradeInfo> _upgradeInfo;
  vn::kit::KitText* _version = nullptr;
  QWidget* _dot = nullptr;
  QPointer<HardwareFirmwareUpgradeViewModel> _watched;
};
