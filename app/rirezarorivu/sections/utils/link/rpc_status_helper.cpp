#include "rpc_status_helper.h"

#include <QtCore/QTimer>

#include "rpcclient_events.h"

struct RpcStatusHelperFactory {
  static std::shared_ptr<RpcStatusHelper> create() {
    std::shared_ptr<RpcStatusHelper> helper(new RpcStatusHelper());
    vnAddStatusListener(helper);
    return helper;
  }
};

RpcStatusHelper& RpcStatusHelper::share() {
  // Held for the engine's life: the listener list holds it only weakly.
  static const std::shared_ptr<RpcStatusHelper> helper = RpcStatusHelperFactory::create();
  return *helper;
}

void RpcStatusHelper::dispose() { share().closeCheckRpcStatusIsOnline(); }

void RpcStatusHelper::checkRpcStatusIsOnline(std::function<void()> onOnline) {
  closeCheckRpcStatusIsOnline();
  _timer = vn::toolkit::periodic(1000, [this, onOnline = std::move(onOnline)] {
    if (_state == 1 && onOnline) {
      // The callback usually stops the polling, which destroys this closure: call a copy.
      const auto callback = onOnline;
      callback();
    }
  });
}

void RpcStatusHelper::closeCheckRpcStatusIsOnline() {
  if (!_timer) return;
  _timer->cancel();
  // Usually called from inside the timer's own tick: the timer is freed once that tick is over.
  std::shared_ptr<vn::toolkit::Timer> stopped(std::move(_timer));
  QTimer::singleShot(0, [stopped] {});
}

void RpcStatusHelper::callbackVNRPCStateNotify(int status, const QVariantList&) { _state = status; }
