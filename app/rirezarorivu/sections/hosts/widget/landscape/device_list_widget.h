#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "device_column_type.h"
#include "device_handle_type.h"
#include "device_list_filters.h"

class DeviceListColumnWidget;
class DeviceListFilterWidget;
class DeviceListPager;
class DeviceListShowTypeIconWidget;
class DeviceListStyleWidget;
class HostManagerVm;
class PexaEmptyWidget;
class PexaIconButton;
class QLabel;
class QPushButton;
class QVBoxLayout;
class VNHost;
class VNHostMgr;

// The frame of the desktop device list: the header with the group's title and its buttons, the
// host table or the empty state, and the paging bar. Everything that outlives a rebuild (page,
// size, hover flags, filters) stays in the host list view model; the frame reads it and calls
// its setters, and follows its changes.
class DeviceListWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kEmptyBottom = 100;
  static constexpr int kHistoryInset = 5;

  struct Options {
    std::function<void(std::shared_ptr<VNHost>, DeviceHandleType)> onTap;
    QList<DeviceColumnType> columns;
    QString title;
    bool groupIsEmpty = false;
    std::function<void()> onRefresh;
    bool filtersActive = false;
    std::function<void()> onColumnsChanged;
    bool isFastcode = false;
    bool isHistory = false;
    bool subGroupShown = false;
    std::shared_ptr<VNHost> secondTapHost;
    std::function<void(std::shared_ptr<VNHost>, QPoint)> onSecondaryTap;
    std::function<void(std::shared_ptr<VNHost>)> onDoubleTap;
    DeviceListFilters filters;
    std::function<void(const DeviceListFilters&)> onApplyFilters;
    // The operation cell's "Add to List".
    std::function<void(QWidget*, bool, bool)> addToList;
    QObject* homeNotifier = nullptr;
    VNHostMgr* hostMgr = nullptr;
  };

  DeviceListWidget(HostManagerVm& vm, Options options, QWidget* parent = nullptr);
  ~DeviceListWidget() override;

  // The device page rebuilt the frame: the view model recomputes its lists without notifying.
  void setOptions(Options options);
  const Options& options() const { return _options; }

  // The reset of the filter panel: no filter, page 1, the open panel started again.
  void resetFilters();

  QWidget* content() const { return _content; }
  QLabel* titleLabel() const { return _title; }
  PexaIconButton* refreshButton() const { return _refresh; }
  DeviceListFilterWidget* filterButton() const { return _filter; }
  DeviceListColumnWidget* columnButton() const { return _columnButton; }
  DeviceListShowTypeIconWidget* showTypeButton() const { return _showType; }
  DeviceListStyleWidget* table() const { return _table; }
  PexaEmptyWidget* emptyState() const { return _empty; }
  // The failed load's line over a kept list: its text and its retry.
  QWidget* failureBar() const { return _failureBar; }
  QLabel* failureText() const { return _failureText; }
  QPushButton* failureRetry() const { return _failureRetry; }
  DeviceListPager* pager() const { return _pager; }

 private:
  void rebuild();

  HostManagerVm& _vm;
  Options _options;
  QWidget* _content = nullptr;
  QVBoxLayout* _bodyLayout = nullptr;
  QLabel* _title = nullptr;
  PexaIconButton* _refresh = nullptr;
  DeviceListFilterWidget* _filter = nullptr;
  DeviceListColumnWidget* _columnButton = nullptr;
  DeviceListShowTypeIconWidget* _showType = nullptr;
  QWidget* _body = nullptr;
  DeviceListStyleWidget* _table = nullptr;
  PexaEmptyWidget* _empty = nullptr;
  bool _emptyIsFailure = false;
  QWidget* _failureBar = nullptr;
  QLabel* _failureText = nullptr;
  QPushButton* _failureRetry = nullptr;
  DeviceListPager* _pager = nullptr;
  bool _rebuilding = false;

  Q_DISABLE_COPY_MOVE(DeviceListWidget)
};
