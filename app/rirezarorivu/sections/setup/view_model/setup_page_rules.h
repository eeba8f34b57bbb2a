#pragma once

#include <QtCore/QVariant>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "i_vn_rpc_listeners.h"
#include "setup_anchor.h"

class VNRcConfigRpc;

// Where an anchor places the settings content: an offset to jump to, or the end of the scroll
// range (reached by a short animation once the page is built).
struct SetupAnchorScroll {
  int offset = 0;
  bool toEnd = false;
};
SetupAnchorScroll setupAnchorScroll(SetupAnchorNames name);

// The selected page is at most 700 px wide, followed by a right margin of the width left over,
// kept between 0 and 240 px; the two are centred together.
struct SetupContentWidths {
  int page = 0;
  int margin = 0;
};
SetupContentWidths setupContentWidths(int available);

// While the settings page lives: each time the service link connects, an unset
// base/needHideHiddenFile becomes true, so hidden files are hidden by default.
class SetupLinkDefaults final : public IVNRPCStateListener, public std::enable_shared_from_this<SetupLinkDefaults> {
 public:
  explicit SetupLinkDefaults(VNRcConfigRpc& rpc) : _rpc(rpc) {}

  void callbackVNRPCStateNotify(int status, const QVariantList& message) override;
  // The check the connect runs (tests await it).
  QCoro::Task<> applyDefaults();
  int defaultsApplied() const { return _applied; }

 private:
  VNRcConfigRpc& _rpc;
  int _applied = 0;
};
