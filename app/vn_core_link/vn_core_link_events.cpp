#include "vn_core_link_events.h"

#include <cstring>
#include <memory>

#include "console_print.h"
#include "core_message_payload.h"
#include "guarded_zone.h"
#include "listener_managers.h"
#include "native_port.h"
#include "plugin_entity_map.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using vn::core_link::VNMsgHeaderView;

namespace {

bool isIntegerValue(const QVariant& value) {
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

}  // namespace

VNCoreLinkEvents& g_vn_core_link_events() {
  static VNCoreLinkEvents events;
  return events;
}

void VNCoreLinkEventDispatch(const QVariant& message) { g_vn_core_link_events().DispatchEvents(message); }

void listenCoreLinkPort(vn::toolkit::NativePort& port) {
  port.setHandler([](const QVariantList& message) {
    vn::c_adapter::runGuarded([&message] { VNCoreLinkEventDispatch(QVariant(message)); });
  });
}

void VNCoreLinkEvents::DispatchEvents(const QVariant& message) {
  if (message.typeId() != QMetaType::QVariantList) {
    return;
  }
  const QVariantList list = message.toList();
  if (list.isEmpty()) {
    VnLogger::error(u"[native-msg] invalid msg, empty array"_s);
    return;
  }
  const QVariant& first = list.at(0);
  if (first.typeId() == QMetaType::QByteArray) {
    const QByteArray bytes = first.toByteArray();
    if (bytes.size() < static_cast<qsizetype>(VNMsgHeaderView::kSize)) {
      VnLogger::error(u"[native-msg] invalid msg size "_s + QString::number(bytes.size()));
      return;
    }
    // A fresh, suitably aligned header copy; bytes past the header are not part of it.
    auto header = std::make_unique<VN_MsgHeader_>();
    std::memcpy(header.get(), bytes.constData(), VNMsgHeaderView::kSize);
    dispatchCaught(VNMsgHeaderView(header.get()), list);
    return;
  }
  if (isIntegerValue(first)) {
    const quintptr address = static_cast<quintptr>(first.toULongLong());
    if (address == 0) {
      // Reading through the null address would end the engine; the core sent no header.
      VnLogger::error(u"[native-msg] invalid msg, null header address"_s);
      return;
    }
    dispatchCaught(VNMsgHeaderView(reinterpret_cast<const void*>(address)), list);
    return;
  }
  const char* kind = first.isValid() ? first.metaType().name() : "Null";
  throw CoreMessageTypeError(std::string("type '") + kind +
                             "' is not a subtype of type 'int' of the message header");
}

void VNCoreLinkEvents::dispatchCaught(const VNMsgHeaderView& header, const QVariantList& message) {
  try {
    dispatchVNMsg(header, message);
  } catch (const std::exception& error) {
    vn::c_adapter::debugPrint(QString::fromUtf8(error.what()));
  } catch (...) {
    vn::c_adapter::debugPrint(u"unknown error while dispatching a core message"_s);
  }
}

void VNCoreLinkEvents::dispatchVNMsg(const VNMsgHeaderView& header, const QVariantList& message) {
  switch (header.scope()) {
    case 0:
      DispatchGlobalMsg(header, message);
      return;
    case 1:
      DispatchConnectorMsg(header, message);
      return;
    case 2:
      DispatchDesktopMsg(header, message);
      return;
    case 3:
      DispatchFileMsg(header, message);
      return;
    case 4:
      DispatchSSHMsg(header, message);
      return;
    case 5:
      DispatchCMDMsg(header, message);
      return;
    case 6:
      DispatchUsbipMsg(header, message);
      return;
    case 7:
      DispatchCameraMsg(header, message);
      return;
    case 8:
      DispatchRdpMsg(header, message);
      return;
    case 14:
      dispatchAuxiliaryChannelMsg(header, message);
      return;
    default:
      vn::c_adapter::consolePrint(vn::c_adapter::consoleTimestamp() + u" [native-msg] scope "_s +
                                  QString::number(header.scope()) + u" type "_s +
                                  QString::number(header.type()) + u" id "_s +
                                  QString::number(header.id()));
      return;
  }
}

void VNCoreLinkEvents::DispatchGlobalMsg(const VNMsgHeaderView& header, const QVariantList& message) {
  if (header.type() != 0) {
    return;
  }
  vn::core_link::logNativeLine(header.args(0).q(), vn::core_link::payloadText(message, 1));
}

void VNCoreLinkEvents::DispatchConnectorMsg(const VNMsgHeaderView& header,
                                            const QVariantList& /*message*/) {
  const int pluginId = header.args(0).h();
  const int state = header.args(0).l();
  const int error = header.args(1).l();
  const auto listener =
      ConnectorListenerManager::instance().getListener(PluginEntityMap::instance().getIndex(pluginId));
  vn::c_adapter::consolePrint(vn::c_adapter::consoleTimestamp() +
                              u" [native-log][dispatch] pluginid "_s + QString::number(pluginId) +
                              u", state "_s + QString::number(state) + u", error "_s +
                              QString::number(error));
  if (listener) {
    listener->onEvent(state, error);
  }
}
