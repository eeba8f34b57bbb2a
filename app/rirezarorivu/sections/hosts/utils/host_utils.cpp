#include "host_utils.h"

#include <exception>

#include "destination_handler_type.h"
#include "extension_express_on_vn_host.h"
#include "global.h"
#include "group_item_model.h"
#include "host_manager_vm.h"
#include "navigator_notifier.h"
#include "provider_scope.h"
#include "system_type.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

bool isHostPanel(DrawerNames drawer) {
  switch (drawer) {
    case DrawerNames::hostPlugs:
    case DrawerNames::hostDetail:
    case DrawerNames::hostEditName:
    case DrawerNames::hostEditMeno: return true;
    case DrawerNames::appList:
    case DrawerNames::search: return false;
  }
  return false;
}

}  // namespace

QCoro::Task<bool> HostUtils::openHostPluginsDetail(QPointer<QWidget> context, std::shared_ptr<VNHost> host) {
  try {
    QWidget* at = context ? context.data() : Global::appContextOrNull();
    if (at == nullptr) co_return false;
    NavigatorNotifier::changeTab(at, DestinationHandlerType::device);
    auto* vm = ProviderScope::maybeRead<HostManagerVm>();
    if (vm == nullptr) co_return false;
    if (const auto all = vm->findGroupItemModel(GroupItemType::all)) vm->selectGroupItemModel(all);
    // setSelectedHost recomputes whether it is this PC and notifies; so does each step after it.
    vm->setSelectedHost(std::move(host));
    vm->setCurrentSecondTapHost(nullptr);
    vm->setShowHostDetailPopup(true);
    vm->setDrawerNames(DrawerNames::hostPlugs);
    co_return true;
  } catch (const std::exception& error) {
    VnLogger::error(u"[HostUtils] [openHostPluginsDetail] error: "_s + QString::fromUtf8(error.what()));
  } catch (...) {
    VnLogger::error(u"[HostUtils] [openHostPluginsDetail] error: unknown"_s);
  }
  co_return false;
}

void HostUtils::hostDetailExpand(QWidget* context) {
  Q_UNUSED(context);  // the engine has one host list; the context only names whose it is
  try {
    auto* vm = ProviderScope::maybeRead<HostManagerVm>();
    if (vm == nullptr) return;
    if (const auto drawer = vm->drawerNames(); drawer && isHostPanel(*drawer)) {
      vm->setSelectedHost(nullptr);
      vm->setCurrentSecondTapHost(nullptr);
    }
    vm->setDrawerNames(std::nullopt);
    vm->setShowHostDetailPopup(false);
  } catch (...) {
    // Closing a panel is a courtesy to the caller; a failure leaves the page as it was.
  }
}

bool HostUtils::isKvmType(const VNHost& host) {
  return host.os() == u"pexakvm"_s || ExtensionExpressOnVNHost::platform(host) == SystemType::kvm;
}
