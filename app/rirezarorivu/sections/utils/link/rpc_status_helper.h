#pragma once

#include <functional>
#include <memory>

#include "i_vn_rpc_listeners.h"
#include "time_source.h"

// Waits for the service link to come online by asking once a second. The engine keeps one,
// registered as a link status listener from its creation.
class RpcStatusHelper final : public IVNRPCStateListener {
 public:
  static RpcStatusHelper& share();
  // Stops the polling of share() (at exit, when the stores close).
  static void dispose();

  // Replaces any earlier polling: every second on which the link is online calls `onOnline`,
  // which is expected to stop the polling.
  void checkRpcStatusIsOnline(std::function<void()> onOnline);
  void closeCheckRpcStatusIsOnline();
  bool isPolling() const { return _timer != nullptr; }
  int state() const { return _state; }

  // IVNRPCStateListener
  void callbackVNRPCStateNotify(int status, const QVariantList& message) override;

 private:
  RpcStatusHelper() = default;
  friend struct RpcStatusHelperFactory;

  std::unique_ptr<vn::toolkit::Timer> _timer;
  int _state = 0;
};
