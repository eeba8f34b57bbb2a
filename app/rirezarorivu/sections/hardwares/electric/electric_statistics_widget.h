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
  };

  explicit ElectricStatisticsWidget(Options options, QWidget* parent = nullptr);
  ~ElectricStatisticsWidget() override;

  static const QString& missingParentMessage();

  DataOverviewWidget* overview() const { return _overview; }
  ElectricSectionCard* detailCard() const { return _detailCard; }
  ElectricSectionCard* switchLogCard() const { return _switchLogCard; }
  // None until the function list says the device watches a threshold.
  ElectricSectionCard* alarmCard() const { return _alarmCard; }
  const std::optional<FuncListInfo>& funcList() const { return _funcList; }

  // Opens a sub-page; in the landscape layout without a parent callback it throws
  // std::logic_error with missingParentMessage() and opens nothing.
  void _openPortraitRouteOrParent(ElectricStatisticsSubPage subPage, std::optional<qint64> outletIndex);
  void _openElectricDetail(std::optional<qint64> outletIndex = std::nullopt);
  void _onElectricLogHeaderTap();
  void _onAlarmLogHeaderTap();
  bool _showAlarmLogEntry() const;

 private:
  static QCoro::Task<> _loadFuncListAndAlarmPreview(QPointer<ElectricStatisticsWidget> self);
  void _tapSafely(ElectricStatisticsSubPage subPage, std::optional<qint64> outletIndex);
  void _updateAlarmCard();

  Options _options;
  DataOverviewWidget* _overview = nullptr;
  ElectricSectionCard* _detailCard = nullptr;
  ElectricSectionCard* _switchLogCard = nullptr;
  ElectricSectionCard* _alarmCard = nullptr;
  class QVBoxLayout* _column = nullptr;
  std::optional<FuncListInfo> _funcList;
};
