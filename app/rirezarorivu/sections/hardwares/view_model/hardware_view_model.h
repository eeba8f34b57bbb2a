#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "type_view_model.h"

class VNHardwareMgr;
class WakeupDeviceItem;
class IHardwareMgrListener;

enum class HardwareListShowType { grid, list };

// The state behind the hardware page: the shown tab, that tab's sorted devices and its paging. It
// reads the manager's records (never copies them) and reloads through the manager. One per engine,
// made by the provider registry. UI thread only.
class HardwareViewModel final : public QObject {
  Q_OBJECT

 public:
  using DeviceList = QList<std::shared_ptr<WakeupDeviceItem>>;

  // Where the stored show type is read and written; the defaults are the account's settings.
  struct ShowTypeStore {
    std::function<QCoro::Task<std::optional<bool>>()> read;
    std::function<QCoro::Task<>(bool grid)> write;
  };
  static ShowTypeStore defaultShowTypeStore();

  explicit HardwareViewModel(VNHardwareMgr& manager, ShowTypeStore store = defaultShowTypeStore(),
                             QObject* parent = nullptr);
  // The engine's manager.
  HardwareViewModel();
  ~HardwareViewModel() override;

  static constexpr int kDefaultPageSize = 20;

  const ShowTypeStore& showTypeStore() const { return _store; }
  bool isLoaded() const { return _isLoaded; }
  const std::optional<HardwareTypeViewModel>& selectedHardwareType() const { return _selectedHardwareType; }
  void setSelectedHardwareType(std::optional<HardwareTypeViewModel> tab);
  // The same without a notification, for the callers that notify themselves.
  void setSelectedHardwareTypeSilently(std::optional<HardwareTypeViewModel> tab) {
    _selectedHardwareType = std::move(tab);
  }
  void notifyListeners() { Q_EMIT changed(); }
  HardwareNavType selectedNavType() const {
    return _selectedHardwareType ? _selectedHardwareType->type : HardwareNavType::all;
  }

  DeviceList wakeupDeviceList() const;
  DeviceList allHardwareList() const;
  DeviceList socketHardwareList() const;
  DeviceList boxHardwareList() const;
  QList<HardwareTypeViewModel> typeList() const { return TypeViewModel::getTypeLists(); }
  DeviceList currentHardwareList() const;
  DeviceList sortedAllHardwareList() const;

  int hardwarePageSize() const;
  void setHardwarePageSize(int size);
  int hardwareCurrentPage() const;
  void setHardwareCurrentPage(int page);
  int hardwareTotalPages() const;
  DeviceList currentPageHardwareList() const;

  // Reloads the list; every reload returns to the all tab and marks the list loaded, also after
  // a failed load.
  QCoro::Task<> updateHarwareListData();
  // A sign-in or account switch: not loaded, back to the all tab; the pagers stay.
  void changeInit();
  void hardwareMgrHardwaresDidChanged();

  // Enabled first; then by the first character's group (other, digit, Latin, Chinese), the
  // pinyin sort key and the trimmed name. Each record's key is built once per sort.
  static DeviceList sortWakeupDeviceList(const DeviceList& list);
  // 1 digit, 2 Latin letter, 3 CJK ideograph, 0 anything else and the empty text.
  static int groupRankFor(const QString& firstCharacter);
  static QString buildSortKey(const QString& trimmedName);

 Q_SIGNALS:
  void changed();

 private:
  struct _HardwarePager {
    int pageSize = kDefaultPageSize;
    int currentPage = 1;
  };
  _HardwarePager& _pagerFor(HardwareNavType type);
  const _HardwarePager& _currentPager() const;
  DeviceList _listOf(HardwareNavType type) const;
  static int _totalPages(qsizetype count, int pageSize);
  void _initTypeList();
  QCoro::Task<> _initListShowType();

  VNHardwareMgr& _manager;
  ShowTypeStore _store;
  bool _isLoaded = false;
  std::optional<HardwareTypeViewModel> _selectedHardwareType;
  mutable QHash<int, _HardwarePager> _pagers;
  std::shared_ptr<IHardwareMgrListener> _listener;

  Q_DISABLE_COPY_MOVE(HardwareViewModel)
};
