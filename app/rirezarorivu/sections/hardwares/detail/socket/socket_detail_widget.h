#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "detail_stack_page_mixin.h"
#include "firmware_upgrade_at_detail_entry_mixin.h"
#include "plug_cnt_down_ops_mixin.h"
#include "plug_records.h"
#include "plug_status.h"
#include "time_list_widget.h"
#include "timing_model.h"
#include "wakeup_switch_widget.h"

class DetailLoadingOverlay;
enum class ElectricStatisticsSubPage;
class PlugOutletCountdownPanel;
class DetailOperateListWidget;
class DetailTabController;
class DetailUnderlineTabBar;
class HardwareDetailViewModel;
class QStackedWidget;
class QVBoxLayout;
class SocketDetailBaseInfoWidget;
class WakeupDeviceItem;
struct DetailTabItem;

// Opens the device settings: a route of its own with its own firmware model in the portrait
// layout, the landscape action (the page's stacked settings page) otherwise.
class HardwareSettingOpenMixin {
 public:
  virtual ~HardwareSettingOpenMixin() = default;
  static void openHardwareSettingPage(QWidget* context, const std::shared_ptr<WakeupDeviceItem>& device,
                                      bool isPortrait, const std::function<void()>& onRouteBack,
                                      const std::function<void()>& landscapeAction,
                                      HardwareDetailViewModel* detail = nullptr);
  // After a delete: while the detail page is there, no device is selected, the list is loaded
  // again and the routes pop back to the hardware page.
  static std::function<void()> deletedCallback(QWidget* detailPage, HardwareDetailViewModel* detail = nullptr);
};

enum class SocketStackPageType {
  setting,
  firmwareUpgrade,
  bindDevice,
  unbindDevice,
  timingList,
  electricQuantity,
  electricLog,
  timingAdd,
  electricStatisticsChart,
  pduVoltageLog,
  hardwareAlarmLog,
};

// The detail page of a single-outlet socket: picture and power switch, the bound host, a running
// countdown and the entries for binding, the countdown, the timers and (metering models) the
// electricity. A full route with an operation list in the portrait layout; the 296-wide side
// panel with tabs in the landscape layout, where sub-pages slide in over it.
class SocketDetailWidget final : public QWidget,
                                 public PortraitRoutePopMixin,
                                 public DetailSubPageOpenMixin,
                                 public HardwareSettingOpenMixin,
                                 public DetailStackPageMixin<SocketStackPageType>,
                                 public PlugCntDownOpsMixin,
                                 public FirmwareUpgradeAtDetailEntryMixin {
  Q_OBJECT

 public:
  struct Options {
    std::shared_ptr<WakeupDeviceItem> device;
    std::function<void()> onBack;
    bool isPortrait = false;
    bool openedBySn = false;
    std::function<void()> onFirstLoad;
    // None: the engine's.
    HardwareDetailViewModel* detail = nullptr;
    std::optional<WakeupSwitchWidget::Services> switchServices;
    PlugCntDownOpsMixin::Ops cntDownOps = PlugCntDownOpsMixin::defaultOps();
    // Builds every stacked sub-page at every build (the measure the benchmark compares with).
    bool buildAllStackPages = false;
  };

  explicit SocketDetailWidget(Options options, QWidget* parent = nullptr);
  ~SocketDetailWidget() override;

  // The host's rebuild with a new device record (another device, or the same one refreshed).
  void setDevice(std::shared_ptr<WakeupDeviceItem> device);

  const std::shared_ptr<WakeupDeviceItem>& device() const { return _options.device; }
  bool isOnline() const;
  bool isPortrait() const { return _options.isPortrait; }
  DetailTabController* tabController() const { return _tabController; }
  DetailUnderlineTabBar* tabBar() const { return _tabBar; }
  QStackedWidget* tabViews() const { return _tabViews; }
  DetailOperateListWidget* operateList() const { return _operateList; }
  SocketDetailBaseInfoWidget* baseInfo() const { return _baseInfo; }
  DetailLoadingOverlay* loadingOverlay() const { return _overlay; }
  QWidget* ledNotice() const { return _ledNotice; }
  QWidget* navSubtitle() const { return _subtitle; }
  PexaMultiStackPage* stackPage() const { return multiStackPage(); }
  // The bound-host page was shown right after a bind (it then opens the guide first).
  bool afterBind() const { return _afterBind; }
  QList<DetailTabItem> operateItems() const;
  int landscapeTabCount() const;
  static QStringList landscapeTabTitles(const WakeupDeviceItem& device, bool online, const AppLocalizations& texts);

  // The entries.
  void _onTapBind();
  void _onTapCountDown();
  void _onTapTiming();
  // The landscape timer tab's editor: the timer to change, or none for a new one.
  void _openTimingFullscreenOnParent(std::optional<TimingModel> edit);
  TimeListController& timeListController() { return *_timeListController; }
  TimeListWidget* timingTab() const { return _timingTab; }
  PlugOutletCountdownPanel* countdownTab() const { return _countdownTab; }
  void _onTapElectricLog();
  // The statistics page's full pages, stacked over this page.
  void _openElectricStatisticsSubpageOnParent(ElectricStatisticsSubPage subPage, std::optional<qint64> outletIndex);
  void _openHardwareSetting(bool animateWhenExpanded = false);
  QCoro::Task<> _prefetchStatusForSettingCache();
  QCoro::Task<> _refreshDetailWithEntryLoading();

  QWidget* _electricStatisticsPage(bool showHeader, bool isPortrait, std::function<void()> onBack);

 protected:
  Builders stackPageBuilders() const override;
  std::shared_ptr<WakeupDeviceItem> cntDownHardware() const override { return _options.device; }
  qint64 cntDownOutletIndex() const override { return 0; }
  std::optional<PlugCntDown> currentCntDown() const override;
  void applyCntDownChange(const std::optional<PlugCntDown>& record) override;
  QWidget* cntDownContext() override { return this; }
  QWidget* offerPage() override { return this; }
  void rebuildForEntryInfo() override {}
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuildMain();
  void refreshParts();
  void updateOverlay();
  void _syncLandscapeTabController();
  void _loadOnlineDependentData();
  QCoro::Task<> _pullPlugCntDownIntoVm();
  QCoro::Task<> _pullH6PlugDeviceStatusIfNeeded();
  QWidget* buildHeader(QWidget* subtitle, QWidget* parent);
  QWidget* buildBindSubtitle(QWidget* parent);
  // The portrait layout's bound-host page (none in the landscape layout, which slides its own in).
  QWidget* portraitUnbindPage(bool afterBind);
  QWidget* buildScrollStack(bool portrait, QWidget* parent);
  QWidget* buildLandscape(QWidget* parent);
  QWidget* buildPortrait(QWidget* parent);
  bool ledOff() const;
  QString shapeKey() const;

  Options _options;
  QPointer<HardwareDetailViewModel> _detail;
  std::optional<PlugDeviceStatusInfo> _deviceStatus;
  bool _afterBind = false;
  std::shared_ptr<TimeListController> _timeListController = std::make_shared<TimeListController>();
  std::optional<TimingModel> _editedTiming;
  TimeListWidget* _timingTab = nullptr;
  PlugOutletCountdownPanel* _countdownTab = nullptr;
  bool _firstLoadDone = false;
  QString _shape;
  QWidget* _main = nullptr;
  QVBoxLayout* _mainLayout = nullptr;
  QWidget* _content = nullptr;
  DetailTabController* _tabController = nullptr;
  DetailUnderlineTabBar* _tabBar = nullptr;
  QStackedWidget* _tabViews = nullptr;
  DetailOperateListWidget* _operateList = nullptr;
  SocketDetailBaseInfoWidget* _baseInfo = nullptr;
  QWidget* _ledNotice = nullptr;
  QWidget* _subtitle = nullptr;
  DetailLoadingOverlay* _overlay = nullptr;
};
