#pragma once

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "plug_records.h"

class HardwareDetailViewModel;
class LogEntryListView;
class WakeupDeviceItem;

// The switch log of a socket, power strip or PDU, in the order the back end gives it, 20 entries
// a page, the next page asked for as the list nears its end, under year and day headings.
class ElectricLogWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPageSize = 20;

  struct Options {
    std::shared_ptr<WakeupDeviceItem> hardware;
    std::function<void()> onBack;
    // Pages the detail view model holds are taken from it; otherwise each page is fetched.
    bool useCache = true;
    bool showHeader = true;
    // None: the one on the provider scope.
    HardwareDetailViewModel* detail = nullptr;
  };

  explicit ElectricLogWidget(Options options, QWidget* parent = nullptr);
  ~ElectricLogWidget() override;

  // The page rebuilt for another device starts over when its device id differs.
  void setHardware(std::shared_ptr<WakeupDeviceItem> hardware);

  bool loaded() const { return _loaded; }
  const QList<HardwareLog>& entries() const { return _entries; }
  qint64 totalCount() const { return _totalCount; }
  qint64 currentPage() const { return _currentPage; }
  bool hasMore() const { return _hasMore; }
  const QSet<qint64>& inFlight() const { return _inFlight; }
  LogEntryListView* listView() const { return _listView; }

  void _loadDataWithCache(qint64 page);
  void _updateListFromCache(qint64 page);
  void _resetData();
  void _scrollListener();
  bool _shouldPreload() const;
  void _preloadNextPage();

 private:
  static QCoro::Task<> _fetchPageData(QPointer<ElectricLogWidget> self, qint64 page, quint64 generation);
  void _applyFetched(qint64 page, const HardwareLogsPageResult& result);
  // From `appendedFrom` on, the entries are new after those shown; -1 shows them all afresh.
  void _render(qsizetype appendedFrom = -1);

  Options _options;
  QPointer<HardwareDetailViewModel> _detail;
  LogEntryListView* _listView = nullptr;
  bool _loaded = false;
  QList<HardwareLog> _entries;
  qint64 _totalCount = 0;
  qint64 _currentPage = 1;
  bool _hasMore = true;
  QHash<qint64, QList<HardwareLog>> _pageCache;
  QSet<qint64> _inFlight;
  // Moves on at each reset: a page of an earlier device is dropped.
  quint64 _generation = 0;
};
