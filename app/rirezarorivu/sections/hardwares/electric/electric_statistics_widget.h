#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include <qcoro/qcorotask.h>

#include "data_overview_widget.h"
#include "plug_records.h"

class ElectricSectionCard;
class HardwareDetailViewModel;
class DetailTabController;
class LogPreviewSectionCard;
class PduElectricTabPage;
class WakeupDeviceItem;

// The full pages the statistics page opens, in this order.
enum class ElectricStatisticsSubPage { electricDetail, electricLog, pduVoltageLog, alarmLog };

// The electricity statistics of one socket or power strip: the overview, the detailed chart card,
// the switch-log card and, for a device with electric protection, the alarm card. Each card's
// header opens its full page through the parent, which stacks it over itself.
class ElectricStatisticsWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::function<void()> onBack;
    std::shared_ptr<WakeupDeviceItem> hardware;
    bool isPortrait = false;
    bool showHeader = true;
    // Required in the landscape layout: the parent opens the sub-page as a stacked page of its own.
    std::function<void(ElectricStatisticsSubPage page, std::optional<qint64> outletIndex)> onOpenFullscreenOnParent;
    // None: the one on the provider scope.
    HardwareDetailViewModel* detail = nullptr;
    DataOverviewWidget::Services overviewServices = DataOverviewWidget::defaultServices();
    // None on any failure.
    std::function<QCoro::Task<std::optional<FuncListInfo>>(QString sn)> loadFuncList;
    // The first alarm entry (a page of one); none: the device operation.
    std::function<QCoro::Task<PlugAlarmLogsPageResult>(QString sn)> loadAlarmPreview;
    // A PDU tab's figures of today; none: the device operation.
    std::function<QCoro::Task<SmartPlugElectricInfo>(QString date, QString sn)> loadPduTodayAll;
  };

  explicit ElectricStatisticsWidget(Options options, QWidget* parent = nullptr);
  ~ElectricStatisticsWidget() override;

  static const QString& missingParentMessage();

  DataOverviewWidget* overview() const { return _overview; }
  ElectricSectionCard* detailCard() const { return _detailCard; }
  LogPreviewSectionCard* switchLogCard() const { return _switchLogCard; }
  // None until the function list says the device watches a threshold.
  LogPreviewSectionCard* alarmCard() const { return _alarmCard; }
  const std::optional<FuncListInfo>& funcList() const { return _funcList; }
  // A PDU's tabs (none for a socket or power strip) and a tab's page once shown.
  DetailTabController* pduTabs() const { return _pduTabs; }
  QWidget* pduTabBar() const { return _pduTabBar; }
  PduElectricTabPage* pduTab(int index) const;
  const std::optional<HardwareLog>& previewSwitchLog() const { return _previewSwitchLog; }
  const std::optional<PlugAlarmLog>& previewAlarmLog() const { return _previewAlarmLog; }

  // Opens a sub-page; in the landscape layout without a parent callback it throws
  // std::logic_error with missingParentMessage() and opens nothing.
  void _openPortraitRouteOrParent(ElectricStatisticsSubPage subPage, std::optional<qint64> outletIndex);
  void _openElectricDetail(std::optional<qint64> outletIndex = std::nullopt);
  void _onElectricLogHeaderTap();
  void _onAlarmLogHeaderTap();
  bool _showAlarmLogEntry() const;

 private:
  static QCoro::Task<> _loadFuncListAndAlarmPreview(QPointer<ElectricStatisticsWidget> self);
  static QCoro::Task<> _getElectricLogList(QPointer<ElectricStatisticsWidget> self);
  static QCoro::Task<> _getAlarmLogPreview(QPointer<ElectricStatisticsWidget> self);
  void _tapSafely(ElectricStatisticsSubPage subPage, std::optional<qint64> outletIndex);
  void _updateSwitchLogCard();
  QWidget* _pduMainWidget();
  void _updateAlarmCard();
  // The routed page of a sub-page in the portrait layout; none for a page the parent opens.
  QWidget* _portraitSubPage(ElectricStatisticsSubPage subPage, QString* routeName);

  Options _options;
  DataOverviewWidget* _overview = nullptr;
  ElectricSectionCard* _detailCard = nullptr;
  // The outlet of the detailed chart being opened in the portrait layout.
  std::optional<int> _pendingOutletIndex;
  LogPreviewSectionCard* _switchLogCard = nullptr;
  LogPreviewSectionCard* _alarmCard = nullptr;
  class QVBoxLayout* _column = nullptr;
  std::optional<FuncListInfo> _funcList;
  std::optional<HardwareLog> _previewSwitchLog;
  std::optional<PlugAlarmLog> _previewAlarmLog;
  DetailTabController* _pduTabs = nullptr;
  QWidget* _pduTabBar = nullptr;
};
