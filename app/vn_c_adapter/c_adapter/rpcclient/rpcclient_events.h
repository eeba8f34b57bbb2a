#pragma once

#include <QtCore/QVariant>
#include <QtCore/QVariantList>

#include <memory>
#include <stdexcept>

#include "i_vn_rpc_listeners.h"
#include "vn_msg_header_view.h"
#include "weak_listener_list.h"

// A posted service message that cannot be read: item 0 is not an integer address, or a value
// that must be a text is not one. The dispatcher does not catch it; it reaches the engine's
// uncaught-error handler, and nothing is logged or told for that message.
class RpcClientMessageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Turns every message the RPC library posts into a log line, a change of the link's connection
// state or a call on the registered listeners. Listeners are held weakly and told newest first;
// those added with the "back" form come after all others. Used on the engine's event loop only.
class VNRpcClientEvents final {
 public:
  void dispatchEvents(const QVariant& message);
  // Scope 0: the library's own log lines, level in the first argument.
  void dispatchGlobalMsg(const vn::core_link::VNMsgHeaderView& header, const QVariantList& message);
  // Scope 10: the service's messages, id in the first argument's h32.
  void disptchRpcClientMsg(const vn::core_link::VNMsgHeaderView& header,
                           const QVariantList& message);

  void addListener(const std::shared_ptr<IVNRPCMsgListener>& listener);
  void removelistener(const IVNRPCMsgListener* listener);
  void addRpcStateListener(const std::shared_ptr<IVNRPCStateListener>& listener);
  void addRpcStateListenerBack(const std::shared_ptr<IVNRPCStateListener>& listener);
  void removeRpcStateListener(const IVNRPCStateListener* listener);

  // True once a status message said 1 and no later one said otherwise.
  bool isConnected() const { return _connected; }
  // Off in an engine whose link only carries its own calls (a notice window's): the service posts
  // every message to each of its clients, and only the main window acts on them. The link state
  // and the log lines still follow; no listener is told anything, of the state neither.
  void setRelaysServiceMessages(bool relays) { _relaysServiceMessages = relays; }
  bool relaysServiceMessages() const { return _relaysServiceMessages; }
  size_t listenerCount() const { return _listeners.size(); }
  size_t statusListenerCount() const { return _statusListeners.size(); }

 private:
  void _notifyListeners(int id, const QVariantList& message,
                        const vn::core_link::VNMsgHeaderView& header);
  void _notifyStatusListeners(int status, const QVariantList& message);

  WeakListenerList<IVNRPCMsgListener> _listeners;
  WeakListenerList<IVNRPCStateListener> _statusListeners;
  bool _connected = false;
  bool _relaysServiceMessages = true;
};

// The engine's registry, created at first use.
VNRpcClientEvents& gVnRpcClientEvents();

// What the library's receive port listens with.
void vNRpcClientEventDispatch(const QVariant& message);

void vNAddListener(const std::shared_ptr<IVNRPCMsgListener>& listener);
void vnRemoveListener(const IVNRPCMsgListener* listener);
void vnAddStatusListener(const std::shared_ptr<IVNRPCStateListener>& listener);
void vnAddStatusListenerBack(const std::shared_ptr<IVNRPCStateListener>& listener);
void vnRemoveStatusListener(const IVNRPCStateListener* listener);
bool getConnectStatus();
