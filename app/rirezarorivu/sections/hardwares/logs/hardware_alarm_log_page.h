#pragma once

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "plug_records.h"

class LogEntryListView;
class WakeupDeviceItem;

// The alarm log of a device, or of one of its outlets, 20 entries a page as the list nears its
// end, under the switch log's headings with danger-coloured dots.
class HardwareAlarmLogPage final : public QWidget {
  Q_OBJECT

 public:
  struct Services {
    std::function<QCoro::Task<PlugAlarmLogsPageResult>(QString sn, qint64 index, qint64 page)> fetchAlarms;
    // The account's devices, read once per build; none found shows the serial number.
    std::function<QList<std::shared_ptr<WakeupDeviceItem>>()> devices;
  };
  static Services defaultServices();

  struct Options {
    QString sn;
    // 0: the whole device.
    qint64 index = 0;
    // None: the back control pops the page.
    std::function<void()> onBack;
    Services services = defaultServices();
  };

  explicit HardwareAlarmLogPage(Options options, QWidget* parent = nullptr);
  ~HardwareAlarmLogPage() override;

  bool loaded() const { return _loaded; }
  const QList<PlugAlarmLog>& entries() const { return _entries; }
  qint64 currentPage() const { return _currentPage; }
  qint64 totalPages() const { return _totalPages; }
  bool hasMore() const { return _hasMore; }
  const QSet<qint64>& inFlight() const { return _inFlight; }
  LogEntryListView* listView() const { return _listView; }
  // The name the entries show: the device's, else the serial number.
  QString shownName() const;

  void _loadPage(qint64 page);
  void _mergeFromCache();
  void _scrollListener();
  std::shared_ptr<WakeupDeviceItem> _hardwareOrNull() const;

 private:
  static QCoro::Task<> _fetch(QPointer<HardwareAlarmLogPage> self, qint64 page);
  void _render();

  Options _options;
  LogEntryListView* _listView = nullptr;
  bool _loaded = false;
  QList<PlugAlarmLog> _entries;
  qint64 _currentPage = 1;
  qint64 _totalPages = 1;
  bool _hasMore = true;
  QSet<qint64> _inFlight;
  QHash<qint64, QList<PlugAlarmLog>> _pageCache;
};
