#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "plug_records.h"

class HardwareDetailViewModel;
class LogPreviewSectionCard;
class WakeupDeviceItem;

// One tab of a PDU's log query: the first two alarms and the first two switches of one outlet
// (or of the whole device), each under a header that opens the full log.
class PduLogOutletSummary final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::shared_ptr<WakeupDeviceItem> hardware;
    // 0: the whole device; n: outlet n.
    qint64 index = 0;
    std::function<void()> onAlarmLogTap;
    std::function<void()> onSwitchLogTap;
    // None: the one on the provider scope.
    HardwareDetailViewModel* detail = nullptr;
    // None: the device operation (a page of 5).
    std::function<QCoro::Task<PlugAlarmLogsPageResult>(QString sn, qint64 index)> fetchAlarms;
  };

  explicit PduLogOutletSummary(Options options, QWidget* parent = nullptr);
  ~PduLogOutletSummary() override;

  bool loading() const { return _loading; }
  const QList<PlugAlarmLog>& alarms() const { return _alarms; }
  const QList<HardwareLog>& switches() const { return _switches; }
  LogPreviewSectionCard* alarmCard() const { return _alarmCard; }
  LogPreviewSectionCard* switchCard() const { return _switchCard; }

  static QList<HardwareLog> _filterSwitchLogsForOutlet(const QList<HardwareLog>& logs, qint64 index);

 private:
  static QCoro::Task<> _loadPreview(QPointer<PduLogOutletSummary> self);
  void _rebuild();

  Options _options;
  QPointer<HardwareDetailViewModel> _detail;
  bool _loading = true;
  QList<PlugAlarmLog> _alarms;
  QList<HardwareLog> _switches;
  QWidget* _body = nullptr;
  LogPreviewSectionCard* _alarmCard = nullptr;
  LogPreviewSectionCard* _switchCard = nullptr;
};
