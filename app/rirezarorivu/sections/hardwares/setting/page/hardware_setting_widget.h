#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "detail_stack_page_mixin.h"
#include "hardware_baseinfo_section.h"
#include "hardware_setting_parts.h"
#include "power_memory_section.h"
#include "plug_records.h"
#include "plug_status.h"
#include "plug_upgrade_info.h"

class DetailLoadingOverlay;
class HardwareFirmwareUpgradeViewModel;
class QVBoxLayout;
class WakeupDeviceItem;

enum class HWSettingStackPageType { editBaseinfo, about, checkNetwork, electricProtection };

// The settings page of one socket, power strip or PDU: header, name and note, power memory and
// light, network check and about, delete. Pushed (portrait: every sub-page is a route of its
// own) or stacked (landscape: sub-pages slide in over the page, built when shown).
class HardwareSettingWidget final : public QWidget, public DetailStackPageMixin<HWSettingStackPageType> {
  Q_OBJECT

 public:
  struct Options {
    std::shared_ptr<WakeupDeviceItem> device;
    bool isPushed = false;
    std::function<void()> onBack;
    std::function<void()> onDeleted;
  };

  explicit HardwareSettingWidget(Options options, QWidget* parent = nullptr);
  ~HardwareSettingWidget() override;

  // The host's rebuild with a record (another device, or the same one refreshed).
  void setDevice(std::shared_ptr<WakeupDeviceItem> device);

  const std::shared_ptr<WakeupDeviceItem>& device() const { return _options.device; }
  const std::optional<PlugStatus>& status() const { return _status; }
  const std::optional<PlugUpgradeInfo>& upgradeInfo() const { return _upgradeInfo; }
  bool isMainLoading() const { return _mainLoading; }
  bool isDeleting() const { return _deleting; }
  HardwareBaseinfoSection* baseinfoSection() const { return _baseinfo; }
  PowerMemorySection* powerMemorySection() const { return _powerMemory; }
  DetailLoadingOverlay* deletingOverlay() const { return _overlay; }
  PexaMultiStackPage* stackPage() const { return multiStackPage(); }

  bool _showCheckNetwork() const;
  bool _showPowerMemory() const;
  bool _showLedSwitch() const;
  bool _showElectricProtection() const;

  void _openAboutPage();
  void _openCheckNetworkPage();
  void _openBaseinfoEditPage(HardwareBaseinfoEditType type);
  void _openElectricProtectionPage();


 protected:
  Builders stackPageBuilders() const override;

 private:
  QWidget* buildMain();
  void rebuildMain();
  void updateAboutDot();
  void _seedStatusFromCacheIfNeeded();
  QCoro::Task<> _loadStatus();
  QCoro::Task<> _loadFuncList();
  QCoro::Task<> _loadUpgradeInfo();
  QCoro::Task<> _loadVersionForCheckNetwork();
  QCoro::Task<> _loadUpgradeThenVersion();
  void _onStatus(std::optional<PlugStatus> status);
  void _hideStackPage();
  void _reloadSettingMainDataIfNeeded();
  void _onBaseinfoSaved(bool pushed);
  QCoro::Task<void> _runWithDeleteLoading(std::function<QCoro::Task<void>()> action);
  HardwareFirmwareUpgradeViewModel* firmwareModel() const;
  QWidget* _buildAboutWidget(bool pushed, std::function<void()> onBack);
  QWidget* _buildCheckNetworkWidget(std::function<void()> onBack);
  QWidget* _buildBaseinfoEditWidget(bool pushed, HardwareBaseinfoEditType type, std::function<void()> onBack);
  QWidget* _buildElectricProtectionWidget(bool pushed, std::function<void()> onBack);
  void pushSubPage(QWidget* page, const QString& routeName, bool inheritModel);

  Options _options;
  std::optional<PlugStatus> _status;
  std::optional<FuncListInfo> _funcList;
  std::optional<PlugUpgradeInfo> _upgradeInfo;
  bool _mainLoading = false;
  bool _deleting = false;
  HardwareBaseinfoEditType _editType = HardwareBaseinfoEditType::name;
  QWidget* _main = nullptr;
  QVBoxLayout* _mainLayout = nullptr;
  QPointer<HardwareBaseinfoSection> _baseinfo;
  QPointer<PowerMemorySection> _powerMemory;
  QPointer<HardwareSettingCell> _networkRow;
  QPointer<QWidget> _aboutTrailing;
  DetailLoadingOverlay* _overlay = nullptr;
  QPointer<HardwareFirmwareUpgradeViewModel> _watchedModel;
};
