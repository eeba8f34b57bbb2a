#pragma once

#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "detail_stack_page_mixin.h"
#include "firmware_upgrade_at_detail_entry_mixin.h"
#include "multi_countdown_ticker.h"
#include "plug_cnt_down_ops_mixin.h"
#include "plug_records.h"
#include "plug_status.h"
#include "socket_detail_widget.h"
#include "wakeup_switch_widget.h"

class DetailLoadingOverlay;
class DetailTabController;
class DetailUnderlineTabBar;
class PowerboardBottomToolbar;
class QStackedWidget;
enum class ElectricStatisticsSubPage;
class HardwareDetailViewModel;
class PowerboardAllPowerNavIconWidget;
class PowerboardOutletCard;
class QVBoxLayout;
class VNHost;
class WakeupDeviceItem;

enum class PowerboardStackPageType {
  setting,
  firmwareUpgrade,
  bindDevice,
  unbindDevice,
  timingList,
  electricQuantity,
  electricLog,
  temperatureHumidity,
  electricStatisticsChart,
  pduVoltageLog,
  pduLogQuery,
  hardwareAlarmLog,
};

// The detail page of a power strip or PDU: one card per outlet with its switch, remark, bound
// host and countdown. A full route in the portrait layout; the 296-wide side panel in the
// landscape layout, where the settings, firmware and binding pages slide in over it.
class PowerboardDetailWidget final : public QWidget,
                                     public PortraitRoutePopMixin,
                                     public DetailSubPageOpenMixin,
                                     public HardwareSettingOpenMixin,
                                     public DetailStackPageMixin<PowerboardStackPageType>,
                                     public FirmwareUpgradeAtDetailEntryMixin {
  Q_OBJECT

 public:
  // A record may claim any number of outlets: the page shows and reads at most this many.
  static constexpr qint64 kMaxOutlets = 64;
  // How soon the cards are looked at again while a switch on one of them runs.
  static constexpr int kCardsRefreshRetryMs = 200;

  struct Options {
    std::shared_ptr<WakeupDeviceItem> device;
    std::function<void()> onBack;
    bool isPortrait = false;
    bool openedBySn = false;
    std::function<void()> onFirstLoad;
    // None: the engine's.
    HardwareDetailViewModel* detail = nullptr;
    std::optional<WakeupSwitchWidget::Services> switchServices;
    // Countdown reads and deletes (the add call is not used here).
    PlugCntDownOpsMixin::Ops cntDownOps = PlugCntDownOpsMixin::defaultOps();
    // None: the status read that also keeps the online state.
    std::function<QCoro::Task<std::optional<PlugStatus>>(std::shared_ptr<WakeupDeviceItem>)> fetchStatus;
    // None: the back end's switch of every outlet (true: on).
    std::function<QCoro::Task<void>(bool on, QString sn)> switchAll;
    // How long a switch of every outlet may take.
    qint64 switchAllLimitMs = 30'000;
    // None: the device's readings.
    std::function<QCoro::Task<PlugElectricInfo>(QString sn)> fetchElectric;
    // Builds every stacked sub-page at every build (the measure the benchmark compares with).
    bool buildAllStackPages = false;
    // None: the remark request of the device record.
    std::function<QCoro::Task<std::optional<QString>>(std::shared_ptr<WakeupDeviceItem>, qint64, QString)> saveRemark;
  };

  explicit PowerboardDetailWidget(Options options, QWidget* parent = nullptr);
  ~PowerboardDetailWidget() override;

  const std::shared_ptr<WakeupDeviceItem>& device() const { return _options.device; }
  void setDevice(std::shared_ptr<WakeupDeviceItem> device);
  bool isOnline() const;
  static qint64 shownOutletCount(const WakeupDeviceItem& device);
  QList<PowerboardOutletCard*> cards() const;
  DetailLoadingOverlay* loadingOverlay() const { return _overlay; }
  PexaMultiStackPage* stackPage() const { return multiStackPage(); }
  // Running countdowns only, by outlet.
  const QMap<qint64, PlugCntDown>& outletCntDowns() const { return _outletCntDowns; }
  const MultiCountdownTicker<qint64>& cntDownTicker() const { return *_cntDownTicker; }
  qint64 selectedOutletIndex() const { return _selectedOutletIndex; }

  QString _getOutletCntDownTip(qint64 index) const;
  std::optional<double> _getOutletCntDownProgress(qint64 index) const;
  // The device has switched the expired outlets itself: shown without a read.
  void _applyLocalUpdatesAfterCountdownExpired(const QSet<qint64>& expired);
  std::shared_ptr<VNHost> _getBindedHostForOutlet(qint64 index) const;
  void _editOutletRemark(qint64 index);
  QCoro::Task<> _onOutletSwitchFinished(qint64 index);
  QCoro::Task<> _cancelOutletCntDownAfterManualSwitchIfNeeded(qint64 index);
  QCoro::Task<> _getPlugStatus();
  // Every outlet's countdown, read at once; one failed read keeps the countdowns shown.
  QCoro::Task<> _getPlugCntDowns();
  void _openHardwareSetting(bool animateWhenExpanded = false);
  void _onTapBind(qint64 index, bool bound);
  void _onTapTiming(qint64 index);
  // Every outlet at once (PDU): asked first, then switched under the overlay.
  void _showAllOperateConfirmDialog(bool on);
  QCoro::Task<> _operateAllPlug(bool on);
  bool allOperating() const { return _allOperating; }

  // The layouts.
  DetailTabController* tabController() const { return _tabController; }
  DetailUnderlineTabBar* tabBar() const { return _tabBar; }
  QStackedWidget* tabViews() const { return _tabViews; }
  PowerboardBottomToolbar* bottomToolbar() const { return _toolbar; }
  QWidget* electricSummary() const { return _summary; }
  QWidget* ledBanner() const { return _ledBanner; }
  QWidget* tempHumBanner() const { return _tempHumBanner; }
  bool showTempHumBanner() const { return _showTempHumBanner; }
  int _landscapePowerboardTabCount() const;
  QStringList landscapeTabTitles() const;
  bool _shouldShowElectricCensusEntry() const;
  bool _shouldShowElectricLogEntry() const;
  bool _showTemperatureHumidityEntry() const;
  bool _supportTemperatureHumidity() const;
  bool _showPduLogQueryEntry() const;
  // The summary's whole numbers: (thousandths + 500) / 1000, "--" when missing.
  static QString summaryValue(std::optional<qint64> thousandths);

  // The sub-pages.
  void _openElectricCensus();
  void _openElectricLog();
  void _openPduLogQuery();
  void _onTapTemperatureHumidity();
  void _openElectricStatisticsSubpageOnParent(ElectricStatisticsSubPage subPage, std::optional<qint64> outletIndex);
  QCoro::Task<> _getPlugElectric();
  QCoro::Task<> _restoreTempHumWarningBannerIfNeeded();
  QCoro::Task<> _loadDataWithEntryLoading();
  std::optional<qint64> alarmLogOutletIndex() const { return _alarmLogOutletIndex; }
  std::optional<qint64> chartOutletIndex() const { return _chartOutletIndex; }
  PowerboardAllPowerNavIconWidget* allPowerIcon() const { return _allPowerIcon; }

 protected:
  Builders stackPageBuilders() const override;
  QWidget* offerPage() override { return this; }
  void rebuildForEntryInfo() override {}
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuildMain();
  void refreshShape();
  QString shapeKey() const;
  QString bannersKey() const;
  void rebuildBanners();
  void _syncLandscapeTabController();
  QWidget* buildColumn(bool portraitForm, QWidget* parent);
  QWidget* buildLandscapeTabs(QWidget* parent);
  QWidget* buildCardsScroll(int inset, bool withSummary, QWidget* parent);
  QWidget* _buildPowerboardTopBannersColumn(int inset, QWidget* parent);
  QWidget* _buildElectricSummary(QWidget* parent);
  QWidget* buildTabView(int index, QWidget* parent);
  void refreshSummary();
  QString summaryKey() const;
  bool ledOff() const;
  QWidget* electricStatisticsPage(bool showHeader, std::function<void()> onBack);
  // The sensor pages' entry: with its own bar and `onClose` as a page, without a bar as a tab.
  QWidget* temperatureHumidityEntry(bool withNavigationBar, std::function<void()> onClose, QWidget* parent = nullptr);

 public:
  // The stacked sub-pages' back action: the countdowns are read again once it has slid out.
  void _hideStackPage();
  // A sub-page whose page lands later: names it and the device.
  static QWidget* powerboardSubPagePlaceholder(const QString& pageName, const std::shared_ptr<WakeupDeviceItem>& device,
                                               std::function<void()> onBack, QWidget* parent = nullptr);

 private:
  void rebuildCards();
  void refreshCardsIfChanged();
  QString cardsKey() const;
  void updateOverlay();
  QCoro::Task<> enter();
  QWidget* buildHeader(QWidget* parent);
  std::optional<PlugSocketStatus> outletStatus(qint64 index) const;
  void setOutletCntDowns(QMap<qint64, PlugCntDown> cntDowns);
  void refreshCardProgress();

  Options _options;
  QPointer<HardwareDetailViewModel> _detail;
  QMap<qint64, PlugCntDown> _outletCntDowns;
  std::unique_ptr<MultiCountdownTicker<qint64>> _cntDownTicker;
  qint64 _selectedOutletIndex = 0;
  bool _allOperating = false;
  bool _cardsRefreshPending = false;
  bool _showTempHumBanner = false;
  std::optional<qint64> _justBoundOutletIndex;
  std::optional<qint64> _chartOutletIndex;
  std::optional<qint64> _alarmLogOutletIndex;
  QString _shape;
  QString _bannersShape;
  QPointer<QWidget> _bannersBox;
  int _bannersInset = 8;
  QString _summaryKey;
  DetailTabController* _tabController = nullptr;
  DetailUnderlineTabBar* _tabBar = nullptr;
  QStackedWidget* _tabViews = nullptr;
  PowerboardBottomToolbar* _toolbar = nullptr;
  QWidget* _summary = nullptr;
  QWidget* _ledBanner = nullptr;
  QWidget* _tempHumBanner = nullptr;
  PowerboardAllPowerNavIconWidget* _allPowerIcon = nullptr;
  bool _firstLoadDone = false;
  QString _cardsKey;
  QWidget* _main = nullptr;
  QVBoxLayout* _mainLayout = nullptr;
  QWidget* _content = nullptr;
  QWidget* _cardsBox = nullptr;
  QVBoxLayout* _cardsLayout = nullptr;
  DetailLoadingOverlay* _overlay = nullptr;
};
