// What the host did with a resolution request, told to the user: the size it reports once a
// chosen setting had time to apply, and the answer to a follow-display request whose status event
// never came.
#include <QtCore/QString>

#include <optional>

#include "app_localizations.h"
#include "l10n.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"
#include "time_source.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A changed mode takes the host a moment; it is read back after it.
constexpr qint64 kResolutionReadBackMs = 3000;
// The core answers a follow-display request with its status event within seconds.
constexpr qint64 kFollowDisplayAnswerWaitMs = 10000;

}  // namespace

void RemoteDesktopVM::_readBackResolution(RDisplaySettingItem asked) {
  const quint64 request = ++resolutionRequestSerial;
  _switchDelay(kResolutionReadBackMs, [asked, request](RemoteDesktopVM& vm) {
    if (request != vm.resolutionRequestSerial) return;
    const auto connector = vm._interface();
    const std::optional<RDisplaySettingItem> now =
        connector ? connector->getCurrentDisplaySetting(asked.channelId) : std::nullopt;
    if (!now || now->width <= 0 || now->height <= 0) return;
    if (now->width == asked.width && now->height == asked.height) {
      vm.showToast(l10n().rdMenuResolutionNow(now->width, now->height), {}, 350);
      return;
    }
    VnLogger::warning(u"[remote_desktop_vm_resolution_answers] [_readBackResolution] asked %1x%2, the host kept %3x%4"_s
                          .arg(asked.width)
                          .arg(asked.height)
                          .arg(now->width)
                          .arg(now->height));
    // The menu shows what the host runs at, not what was asked of it.
    RdPropertyData& p = vm.propertyData;
    if (!(p.splitScreenEnable && asked.isSplitScreen)) {
      RDisplaySettingItem kept = asked;
      kept.width = now->width;
      kept.height = now->height;
      kept.hiDPI = now->hiDPI;
      p.currentDisplaySetting = kept;
      RDisplaySettingType type = toRDisplaySettingType(kept);
      type.followType = RdisplayFollowSettingType::followVnrcDisplay;
      p.currentDisplaySettingType = type;
      RemoteDesktopVMServices::instance().buildRdMenuList(vm);
    }
    vm.showToast(l10n().rdMenuResolutionKept(now->width, now->height), {}, 350);
  });
}

void RemoteDesktopVM::_watchFollowDisplayAnswer() {
  const quint64 request = ++followDisplayRequestSerial;
  _switchDelay(kFollowDisplayAnswerWaitMs, [request](RemoteDesktopVM& vm) {
    // Answered by the status event meanwhile, switched again, or switched off.
    if (request != vm.followDisplayRequestSerial || !vm.isFollowDisplayOn ||
        !vm.propertyData.currentDisplayWithControl) {
      return;
    }
    VnLogger::warning(u"[remote_desktop_vm_resolution_answers] [_watchFollowDisplayAnswer] no status event from the core, reading the status"_s);
    vm.isFollowDisplayOn = false;
    vm.followDisplayTimer.reset();
    vm.updateFollowDisplayOnStatus();
  });
}
