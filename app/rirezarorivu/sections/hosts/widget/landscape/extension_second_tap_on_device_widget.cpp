#include "device_widget_open.h"
#include "host_detail_item_view_model.h"
#include "host_detail_view_model_extension.h"
#include "host_list_services.h"
#include "host_second_tap_menu_mgr.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

bool followsSecondTapHost(std::optional<DrawerNames> drawer) {
  return !drawer || *drawer == DrawerNames::hostEditName || *drawer == DrawerNames::hostEditMeno ||
         *drawer == DrawerNames::hostDetail;
}

bool keepsSecondTapHost(std::optional<DrawerNames> drawer) { return drawer && followsSecondTapHost(drawer); }

}  // namespace

void IDeviceOpenPage::hideListExpandInfo() {
  HostManagerVm& vm = hostManagerVm();
  vm.setShowHostDetailPopup(false);
  vm.setShowHostDetailPopup2(false);
  vm.setSelectedHost(nullptr);
  vm.setCurrentSecondTapHost(nullptr);
  vm.setDrawerNames(std::nullopt);
  HostListServices::instance().track(u"设备_设备详情"_s, u"收起"_s, QString());
}

void IDeviceOpenPage::setHostDetailItem(const std::shared_ptr<VNHost>& host, bool nameRow) {
  HostManagerVm& vm = hostManagerVm();
  vm.selectedDetailItem = nullptr;
  if (!host) return;
  const HostDetailItemValueType wanted = nameRow ? HostDetailItemValueType::name : HostDetailItemValueType::description;
  for (const HostDetailItemViewModel& row : HostDetailViewModelExtension::getDetailTopList(*host)) {
    if (row.valueType != wanted) continue;
    vm.selectedDetailItem = std::make_shared<HostDetailItemViewModel>(row);
    return;
  }
}

void DeviceWidgetOpen::_handSecondTapEvent(const std::shared_ptr<VNHost>& host, QPoint globalPosition) {
  if (!host) return;
  HostManagerVm& vm = _page.hostManagerVm();
  const std::optional<DrawerNames> drawer = vm.drawerNames();
  if (vm.currentSecondTapHost() != host && followsSecondTapHost(drawer)) {
    vm.setCurrentSecondTapHost(host);
    if (drawer == DrawerNames::hostEditName) _handleHostEdit(host, DeviceListSecondtapMenuType::modifyName);
    if (drawer == DrawerNames::hostEditMeno) _handleHostEdit(host, DeviceListSecondtapMenuType::modifyMeno);
    if (drawer == DrawerNames::hostDetail) _openHostDetail();
  }
  HostSecondTapMenuOptions options;
  options.context = _page.pageContext();
  options.globalPosition = globalPosition;
  options.group = vm.getCurrentGroupItem();
  options.host = host;
  const std::weak_ptr<bool> alive = _alive;
  options.onDismiss = [this, alive] {
    if (alive.expired()) return;
    HostManagerVm& model = _page.hostManagerVm();
    if (!keepsSecondTapHost(model.drawerNames())) model.setCurrentSecondTapHost(nullptr);
  };
  options.onItemSelected = [this, alive](const std::shared_ptr<VNHost>& chosen, const DeviceListSecondtapMenuItemModel& item) {
    if (alive.expired()) return;
    using Type = DeviceListSecondtapMenuType;
    if (item.type != Type::modifyName && item.type != Type::modifyMeno && item.type != Type::openDetail) return;
    HostManagerVm& model = _page.hostManagerVm();
    model.setCurrentSecondTapHost(chosen);
    model.setSelectedHost(nullptr);
    model.setShowHostDetailPopup(false);
    if (item.type == Type::openDetail) {
      _openHostDetail();
    } else {
      _handleHostEdit(chosen, item.type);
    }
  };
  options.onItemFinished = [this, alive](const std::shared_ptr<VNHost>& done, const DeviceListSecondtapMenuItemModel& item) {
    if (alive.expired()) return;
    if (item.type != DeviceListSecondtapMenuType::unbind && item.type != DeviceListSecondtapMenuType::delete_) return;
    HostManagerVm& model = _page.hostManagerVm();
    if (model.selectedHost() != done) return;
    _page.hideListExpandInfo();
    model.setSelectedHost(nullptr);
  };
  HostSecondTapMenuMgr::showMenus(std::move(options));
}

void DeviceWidgetOpen::_handleHostEdit(const std::shared_ptr<VNHost>& host, DeviceListSecondtapMenuType menuType) {
  const bool nameRow = menuType == DeviceListSecondtapMenuType::modifyName;
  _page.hostManagerVm().setSelectedHost(nullptr);
  _page.setHostDetailItem(host, nameRow);
  _page.showListExpandInfo(nameRow ? DrawerNames::hostEditName : DrawerNames::hostEditMeno);
}

void DeviceWidgetOpen::_openHostDetail() {
  _page.hostManagerVm().setSelectedHost(nullptr);
  _page.showListExpandInfo(DrawerNames::hostDetail);
}
