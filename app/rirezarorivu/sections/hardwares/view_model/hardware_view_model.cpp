#include "hardware_view_model.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <utility>

#include "vn_config.h"
#include "vn_hardware_mgr.h"
#include "vn_logger.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Held by the manager weakly; forwards while the view model lives.
class ListListener final : public IHardwareMgrListener {
 public:
  explicit ListListener(HardwareViewModel* owner) : _owner(owner) {}
  void hardwareMgrHardwaresDidChanged() override {
    if (_owner) _owner->hardwareMgrHardwaresDidChanged();
  }

 private:
  QPointer<HardwareViewModel> _owner;
};

}  // namespace

HardwareViewModel::ShowTypeStore HardwareViewModel::defaultShowTypeStore() {
  return {[]() -> QCoro::Task<std::optional<bool>> { co_return co_await VNConfig::share().getHardwareListShowType(); },
          [](bool grid) -> QCoro::Task<> { co_await VNConfig::share().setHardwareListShowType(grid); }};
}

HardwareViewModel::HardwareViewModel(VNHardwareMgr& manager, ShowTypeStore store, QObject* parent)
    : QObject(parent), _manager(manager), _store(std::move(store)), _listener(std::make_shared<ListListener>(this)) {
  _manager.addWeakListener(_listener);
}

HardwareViewModel::HardwareViewModel() : HardwareViewModel(VNHardwareMgr::share()) {}

HardwareViewModel::~HardwareViewModel() { _manager.removeListener(_listener); }

void HardwareViewModel::setSelectedHardwareType(std::optional<HardwareTypeViewModel> tab) {
  _selectedHardwareType = std::move(tab);
  Q_EMIT changed();
}

HardwareViewModel::DeviceList HardwareViewModel::wakeupDeviceList() const {
  return _manager.wakeupDevices.value_or(DeviceList{});
}

HardwareViewModel::DeviceList HardwareViewModel::_listOf(HardwareNavType type) const {
  DeviceList result;
  if (!_manager.wakeupDevices) return result;
  for (const auto& item : *_manager.wakeupDevices) {
    if (item && hardwareNavTypeContains(type, item->type)) result.append(item);
  }
  return result;
}

HardwareViewModel::DeviceList HardwareViewModel::allHardwareList() const { return _listOf(HardwareNavType::all); }
HardwareViewModel::DeviceList HardwareViewModel::socketHardwareList() const { return _listOf(HardwareNavType::socket); }
HardwareViewModel::DeviceList HardwareViewModel::boxHardwareList() const { return _listOf(HardwareNavType::box); }

HardwareViewModel::DeviceList HardwareViewModel::currentHardwareList() const {
  return sortWakeupDeviceList(_listOf(selectedNavType()));
}

HardwareViewModel::DeviceList HardwareViewModel::sortedAllHardwareList() const {
  return sortWakeupDeviceList(allHardwareList());
}

HardwareViewModel::_HardwarePager& HardwareViewModel::_pagerFor(HardwareNavType type) {
  return _pagers[static_cast<int>(type)];
}

const HardwareViewModel::_HardwarePager& HardwareViewModel::_currentPager() const {
  return _pagers[static_cast<int>(selectedNavType())];
}

int HardwareViewModel::hardwarePageSize() const { return _currentPager().pageSize; }
int HardwareViewModel::hardwareCurrentPage() const { return _currentPager().currentPage; }

int HardwareViewModel::_totalPages(qsizetype count, int pageSize) {
  if (count <= 0 || pageSize <= 0) return 1;
  return std::max<int>(1, static_cast<int>((count + pageSize - 1) / pageSize));
}

int HardwareViewModel::hardwareTotalPages() const {
  return _totalPages(_listOf(selectedNavType()).size(), hardwarePageSize());
}

void HardwareViewModel::setHardwarePageSize(int size) {
  _HardwarePager& pager = _pagerFor(selectedNavType());
  if (size <= 0 || size == pager.pageSize) return;
  pager.pageSize = size;
  const int total = hardwareTotalPages();
  if (total < pager.currentPage) pager.currentPage = total;
  Q_EMIT changed();
}

void HardwareViewModel::setHardwareCurrentPage(int page) {
  const int clamped = std::clamp(page, 1, hardwareTotalPages());
  _HardwarePager& pager = _pagerFor(selectedNavType());
  if (clamped == pager.currentPage) return;
  pager.currentPage = clamped;
  Q_EMIT changed();
}

HardwareViewModel::DeviceList HardwareViewModel::currentPageHardwareList() const {
  const DeviceList list = currentHardwareList();
  if (list.isEmpty()) return {};
  const int size = hardwarePageSize();
  const int page = std::clamp(hardwareCurrentPage(), 1, _totalPages(list.size(), size));
  const qsizetype from = static_cast<qsizetype>(page - 1) * size;
  const qsizetype to = std::min<qsizetype>(static_cast<qsizetype>(page) * size, list.size());
  return list.mid(from, to - from);
}

void HardwareViewModel::_initTypeList() {
  const QList<HardwareTypeViewModel> tabs = TypeViewModel::getTypeLists();
  setSelectedHardwareType(tabs.first());
}

QCoro::Task<> HardwareViewModel::updateHarwareListData() {
  const QPointer<HardwareViewModel> self(this);
  co_await _manager.loadWakeupDevices();
  if (!self) co_return;
  _initTypeList();
  QCoro::Task<> storing = _initListShowType();
  Q_UNUSED(storing);
  _isLoaded = true;
}

QCoro::Task<> HardwareViewModel::_initListShowType() {
  // The store lives on; the count is taken now, before the first wait.
  const bool grid = allHardwareList().size() < 6;
  const ShowTypeStore store = _store;
  try {
    const std::optional<bool> stored = co_await store.read();
    if (!stored) co_await store.write(grid);
  } catch (const std::exception& error) {
    VnLogger::debug(u"[hardware_view_model] [_initListShowType] "_s + QString::fromUtf8(error.what()));
  }
}

void HardwareViewModel::changeInit() {
  _isLoaded = false;
  _selectedHardwareType = TypeViewModel::getTypeLists().first();
}

void HardwareViewModel::hardwareMgrHardwaresDidChanged() {
  _isLoaded = true;
  Q_EMIT changed();
}
