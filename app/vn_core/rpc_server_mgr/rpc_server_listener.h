#pragma once

#include "vn_rpc_server_events.h"

class RpcServerManager;

// Routes the server half's notices: a connection (type 0) to the owner's rcCloneInteractive, data
// (type 1) to its startCloudSwitch, each by the service id of the header to the owner that
// published that service. Ids not running and notices whose item 1 is negative are ignored.
class RpcServerListener final : public IVNRPCServerMsgListener {
 public:
  explicit RpcServerListener(RpcServerManager& manager) : _manager(manager) {}

  void callbackVNRPCServerMsgNotify(const QVariantList& message,
                                    const vn::core_link::VNMsgHeaderView& header) override;

  // Item 1 as a decimal integer: 0 for a text that is not one or an item that is not a text;
  // none for a list of fewer than two items.
  static std::optional<int> resultOf(const QVariantList& message);

 private:
  RpcServerManager& _manager;
};
