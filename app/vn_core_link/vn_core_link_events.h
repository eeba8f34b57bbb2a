#pragma once

#include <QtCore/QVariant>
#include <QtCore/QVariantList>

#include <stdexcept>

#include "vn_msg_header_view.h"

namespace vn::toolkit {
class NativePort;
}

// A core message whose element 0 is neither a byte list nor an integer address. The dispatcher
// does not catch it: it reaches the engine's guarded zone.
class CoreMessageTypeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Takes each message that the core posts to the engine's receive port, reads its 48-byte header
// and hands the decoded event to the listener of the feature the message concerns. Holds no state
// that affects dispatch; used on the engine's event loop only.
class VNCoreLinkEvents final {
 public:
  void DispatchEvents(const QVariant& message);
  void dispatchVNMsg(const vn::core_link::VNMsgHeaderView& header, const QVariantList& message);

  void DispatchGlobalMsg(const vn::core_link::VNMsgHeaderView& header, const QVariantList& message);
  void DispatchConnectorMsg(const vn::core_link::VNMsgHeaderView& header,
                            const QVariantList& message);
  void DispatchDesktopMsg(const vn::core_link::VNMsgHeaderView& header, const QVariantList& message);
  void DispatchFileMsg(const vn::core_link::VNMsgHeaderView& header, const QVariantList& message);
  void DispatchSSHMsg(const vn::core_link::VNMsgHeaderView& header, const QVariantList& message);
  void DispatchCMDMsg(const vn::core_link::VNMsgHeaderView& header, const QVariantList& message);
  void DispatchUsbipMsg(const vn::core_link::VNMsgHeaderView& header, const QVariantList& message);
  void DispatchCameraMsg(const vn::core_link::VNMsgHeaderView& header, const QVariantList& message);
  void DispatchRdpMsg(const vn::core_link::VNMsgHeaderView& header, const QVariantList& message);
  void dispatchAuxiliaryChannelMsg(const vn::core_link::VNMsgHeaderView& header,
                                   const QVariantList& message);

 private:
  // Runs dispatchVNMsg; a decoding or listener error is printed and the message dropped.
  void dispatchCaught(const vn::core_link::VNMsgHeaderView& header, const QVariantList& message);
};

// The engine's dispatcher, created at first use.
VNCoreLinkEvents& g_vn_core_link_events();

// What the engine's receive port listens with.
void VNCoreLinkEventDispatch(const QVariant& message);

// Makes `port` deliver every message to VNCoreLinkEventDispatch inside the guarded zone, so that
// an error the dispatcher lets through reaches the uncaught-error handler, not the event loop.
void listenCoreLinkPort(vn::toolkit::NativePort& port);
