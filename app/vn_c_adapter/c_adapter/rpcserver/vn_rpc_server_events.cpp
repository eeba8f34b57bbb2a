#include "vn_rpc_server_events.h"

#include "console_print.h"

using namespace Qt::Literals::StringLiterals;
using vn::core_link::VNMsgHeaderView;

namespace {

constexpr uint32_t kServerScope = 11;

bool isHeaderAddress(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return value.toULongLong() != 0;
    default:
      return false;
  }
}

}  // namespace

VNRpcServerEvents& gVnRpcServerEvents() {
  static VNRpcServerEvents events;
  return events;
}

void VNRpcServerEvents::addListener(const std::shared_ptr<IVNRPCServerMsgListener>& listener) {
  _listeners.append(listener);
}

void VNRpcServerEvents::dispatchEvents(const QVariant& message) {
  if (message.typeId() != QMetaType::QVariantList) {
    return;
  }
  const QVariantList list = message.toList();
  if (list.isEmpty() || !isHeaderAddress(list.at(0))) {
    return;
  }
  const VNMsgHeaderView header(
      reinterpret_cast<const void*>(static_cast<quintptr>(list.at(0).toULongLong())));
  if (header.scope() == kServerScope) {
    disptchRpcServerMsg(header, list);
    return;
  }
  vn::c_adapter::consolePrint(vn::c_adapter::consoleTimestamp() + u" [native-msg] scope "_s +
                              QString::number(header.scope()) + u" type "_s +
                              QString::number(header.type()) + u" id "_s +
                              QString::number(header.id()));
}

void VNRpcServerEvents::disptchRpcServerMsg(const VNMsgHeaderView& header, const QVariantList& message) {
  if (header.type() == 0 || header.type() == 1) {
    _notifyListeners(header, message);
  }
}

void VNRpcServerEvents::_notifyListeners(const VNMsgHeaderView& header, const QVariantList& message) {
  _listeners.notify([&](IVNRPCServerMsgListener& listener) {
    try {
      listener.callbackVNRPCServerMsgNotify(message, header);
    } catch (...) {
      // One listener's failure must not keep the others from hearing the notice.
    }
  });
}

void vNAddListener(const std::shared_ptr<IVNRPCServerMsgListener>& listener) {
  gVnRpcServerEvents().addListener(listener);
}

void vNRpcServerEventDispatch(const QVariant& message) { gVnRpcServerEvents().dispatchEvents(message); }
