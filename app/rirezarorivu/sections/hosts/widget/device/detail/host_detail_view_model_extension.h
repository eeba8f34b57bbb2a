#pragma once

#include <qcoro/qcorotask.h>

#include "desktop_setting_enums.h"
#include "host_detail_item_view_model.h"

#include <functional>
#include <memory>

class VNHost;

// The row lists of a host's detail panel, built anew for each redraw.
namespace HostDetailViewModelExtension {
// The device name (editable; left out for a partner-ID host), the remark (editable) and the
// partner ID (copyable).
HostDetailItems getDetailTopList(const VNHost& host);
// What the host reports about itself, none of it editable: IP, login time, name, system, MAC,
// processor, mainboard (computers that report one), memory and, for computers, disk, graphics and
// network card; "-" stands for a value the host did not report.
HostDetailItems getDetailBottomList(const VNHost& host);
// The host's desktop settings: the resolution saved for its remote id, the online notice (a
// switch) and the device timer (a further page, "Disabled"). `readResolution` reads the saved
// resolution choice; empty: the main window's host store.
using ResolutionReader = std::function<QCoro::Task<DesktopResolutionType>(QString remoteId)>;
QCoro::Task<HostDetailItems> getSetupList(std::shared_ptr<VNHost> host, ResolutionReader readResolution = {});
}  // namespace HostDetailViewModelExtension
