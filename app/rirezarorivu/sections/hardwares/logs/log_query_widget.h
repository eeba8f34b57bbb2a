#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "pdu_log_outlet_summary.h"

class DetailTabController;
class QStackedWidget;
class WakeupDeviceItem;

// The log query of a PDU: a tab for the whole device and one per outlet, each with the first
// alarms and switches of that outlet under headers that open the full logs.
class LogQueryWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::shared_ptr<WakeupDeviceItem> hardware;
    bool isPortrait = false;
    bool showHeader = true;
    std::function<void()> onBack;
    std::function<void(qint64 outlet)> onOpenAlarmLog;
    std::function<void(qint64 outlet)> onOpenSwitchLog;
    // Handed to each tab's summary (tests script them).
    HardwareDetailViewModel* detail = nullptr;
    std::function<QCoro::Task<PlugAlarmLogsPageResult>(QString sn, qint64 index)> fetchAlarms;
  };

  explicit LogQueryWidget(Options options, QWidget* parent = nullptr);
  ~LogQueryWidget() override;

  int _outletSlotCount() const;
  int _subTabCount() const { return _outletSlotCount() + 1; }
  QString _subTabLabel(int index) const;
  DetailTabController* tabController() const { return _controller; }
  QWidget* tabBar() const { return _tabBar; }
  // The tab's summary once it has been shown.
  PduLogOutletSummary* summary(int index) const;

 private:
  void _showTab(int index);

  Options _options;
  DetailTabController* _controller = nullptr;
  QWidget* _tabBar = nullptr;
  QStackedWidget* _views = nullptr;
  QList<PduLogOutletSummary*> _summaries;
};
