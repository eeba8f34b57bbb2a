#pragma once

#include "host_detail_item_view_model.h"

class VNHost;

// The row lists of a host's detail panel, built anew for each redraw.
namespace HostDetailViewModelExtension {
// The device name (editable; left out for a partner-ID host), the remark (editable) and the
// partner ID (copyable).
HostDetailItems getDetailTopList(const VNHost& host);
// What the host reports about itself; none of it editable.
HostDetailItems getDetailBottomList(const VNHost& host);
}  // namespace HostDetailViewModelExtension
