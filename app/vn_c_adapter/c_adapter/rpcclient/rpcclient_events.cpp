#include "rpcclient_events.h"

#include "core_message_payload.h"

#include "console_print.h"
#include "rpc_client_msg_id_type.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using vn::core_link::VNMsgHeaderView;

namespace {

bool isIntegerItem(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return true;
    default:
      return false;
  }
}

QString typeNameOf(const QVariant& value) {
  return value.isValid() ? QString::fromLatin1(value.metaType().name()) : u"Null"_s;
}

// Item `index`, which must be a text.
QString textItem(const QVariantList& message, qsizetype index) {
  if (index >= message.size() || message.at(index).typeId() != QMetaType::QString) {
    const QString kind = index < message.size() ? typeNameOf(message.at(index)) : u"missing"_s;
    throw RpcClientMessageError("service message item " + std::to_string(index) + " of type '" +
                                kind.toStdString() + "' is not a text");
  }
  return message.at(index).toString();
}

// The status of a connection-status message: item 1's text form as an integer, 0 otherwise.
int statusOf(const QVariantList& message) {
  if (message.size() < 2) {
    return 0;
  }
  bool ok = false;
  const int status = message.at(1).toString().trimmed().toInt(&ok);
  return ok ? status : 0;
}

}  // namespace

VNRpcClientEvents& gVnRpcClientEvents() {
  static VNRpcClientEvents events;
  return events;
}

void VNRpcClientEvents::dispatchEvents(const QVariant& message) {
  if (message.typeId() != QMetaType::QVariantList) {
    return;
  }
  const QVariantList list = message.toList();
  const QVariant first = list.isEmpty() ? QVariant() : list.at(0);
  if (!isIntegerItem(first)) {
    throw RpcClientMessageError("type '" + typeNameOf(first).toStdString() +
                                "' is not a subtype of type 'int' of the message header");
  }
  const quintptr address = static_cast<quintptr>(first.toULongLong());
  if (address == 0) {
    // Reading through the null address would end the engine.
    throw RpcClientMessageError("service message header address is null");
  }
  const VNMsgHeaderView header(reinterpret_cast<const void*>(address));
  switch (header.scope()) {
    case 0:
      dispatchGlobalMsg(header, list);
      return;
    case 10:
      disptchRpcClientMsg(header, list);
      return;
    default:
      vn::c_adapter::consolePrint(vn::c_adapter::consoleTimestamp() + u" [native-msg] scope "_s +
                                  QString::number(header.scope()) + u" type "_s +
                                  QString::number(header.type()) + u" id "_s +
                                  QString::number(header.id()));
      return;
  }
}

void VNRpcClientEvents::dispatchGlobalMsg(const VNMsgHeaderView& header, const QVariantList& message) {
  if (header.type() != 0) {
    return;
  }
  vn::core_link::logNativeLine(header.args(0).q(), textItem(message, 1));
}

void VNRpcClientEvents::disptchRpcClientMsg(const VNMsgHeaderView& header,
                                            const QVariantList& message) {
  if (header.type() == 1) {
    textItem(message, 1);
    textItem(message, 2);
    return;
  }
  if (header.type() != 0) {
    return;
  }
  const int id = header.args(0).h();
  if (id == static_cast<int>(RpcClientMsgIDType::wmClientStatusChanged)) {
    const int status = statusOf(message);
    _connected = status == 1;
    VnLogger::info(u"[rpcclient_events][disptchRpcClientMsg] native-rpcclient clientstatus "_s +
                   QString::number(status));
    if (_relaysServiceMessages) _notifyStatusListeners(status, message);
    return;
  }
  if (_relaysServiceMessages) _notifyListeners(id, message, header);
}

void VNRpcClientEvents::addListener(const std::shared_ptr<IVNRPCMsgListener>& listener) {
  _listeners.append(listener);
}

void VNRpcClientEvents::removelistener(const IVNRPCMsgListener* listener) {
  _listeners.remove(listener);
}

void VNRpcClientEvents::addRpcStateListener(const std::shared_ptr<IVNRPCStateListener>& listener) {
  _statusListeners.append(listener);
}

void VNRpcClientEvents::addRpcStateListenerBack(
    const std::shared_ptr<IVNRPCStateListener>& listener) {
  _statusListeners.prepend(listener);
}

void VNRpcClientEvents::removeRpcStateListener(const IVNRPCStateListener* listener) {
  _statusListeners.remove(listener);
}

void VNRpcClientEvents::_notifyListeners(int id, const QVariantList& message,
                                         const VNMsgHeaderView& header) {
  _listeners.notify([&](IVNRPCMsgListener& listener) {
    listener.callbackVNRPCMsgNotify(id, message, header);
  });
}

void VNRpcClientEvents::_notifyStatusListeners(int status, const QVariantList& message) {
  _statusListeners.notify([&](IVNRPCStateListener& listener) {
    listener.callbackVNRPCStateNotify(status, message);
  });
}

void vNRpcClientEventDispatch(const QVariant& message) { gVnRpcClientEvents().dispatchEvents(message); }

void vNAddListener(const std::shared_ptr<IVNRPCMsgListener>& listener) {
  gVnRpcClientEvents().addListener(listener);
}

void vnRemoveListener(const IVNRPCMsgListener* listener) {
  gVnRpcClientEvents().removelistener(listener);
}

void vnAddStatusListener(const std::shared_ptr<IVNRPCStateListener>& listener) {
  gVnRpcClientEvents().addRpcStateListener(listener);
}

void vnAddStatusListenerBack(const std::shared_ptr<IVNRPCStateListener>& listener) {
  gVnRpcClientEvents().addRpcStateListenerBack(listener);
}

void vnRemoveStatusListener(const IVNRPCStateListener* listener) {
  gVnRpcClientEvents().removeRpcStateListener(listener);
}

bool getConnectStatus() { return gVnRpcClientEvents().isConnected(); }
