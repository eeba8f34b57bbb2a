#pragma once

#include <QtCore/QVariant>
#include <QtCore/QVariantList>

#include <memory>

#include "vn_msg_header_view.h"
#include "weak_listener_list.h"

// A receiver of the server half's connection (type 0) and data (type 1) notifications.
class IVNRPCServerMsgListener {
 public:
  virtual ~IVNRPCServerMsgListener() = default;
  virtual void callbackVNRPCServerMsgNotify(const QVariantList& message,
                                            const vn::core_link::VNMsgHeaderView& header) = 0;
};

// The engine's registry of server listeners, held weakly, told newest first.
class VNRpcServerEvents final {
 public:
  void addListener(const std::shared_ptr<IVNRPCServerMsgListener>& listener);
  // Drops anything that is not a list; scope 11 goes on, other scopes are printed and dropped.
  // A list whose item 0 is not a header address is dropped (never read through).
  void dispatchEvents(const QVariant& message);
  size_t listenerCount() const { return _listeners.size(); }

 private:
  void disptchRpcServerMsg(const vn::core_link::VNMsgHeaderView& header, const QVariantList& message);
  void _notifyListeners(const vn::core_link::VNMsgHeaderView& header, const QVariantList& message);

  WeakListenerList<IVNRPCServerMsgListener> _listeners;
};

VNRpcServerEvents& gVnRpcServerEvents();

void vNAddListener(const std::shared_ptr<IVNRPCServerMsgListener>& listener);
void vNRpcServerEventDispatch(const QVariant& message);
