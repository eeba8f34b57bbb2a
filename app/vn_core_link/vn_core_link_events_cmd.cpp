// Scope 5: remote console events. The console geometry arrives in the 16-bit coordinate and
// rectangle views of the arguments.

#include "console_print.h"
#include "core_message_payload.h"
#include "listener_managers.h"
#include "plugin_entity_map.h"
#include "vn_core_link_events.h"

using namespace Qt::Literals::StringLiterals;
using vn::core_link::VNMsgHeaderView;

void VNCoreLinkEvents::DispatchCMDMsg(const VNMsgHeaderView& header, const QVariantList& message) {
  const auto listener = ControlCMDListenerManager::instance().getListener(
      PluginEntityMap::instance().getIndex(static_cast<int>(header.id())));
  if (!listener) {
    return;
  }
  const auto a0 = header.args(0);
  const auto a1 = header.args(1);
  const auto a2 = header.args(2);
  switch (header.type()) {
    case 1:
      listener->onPluginConnected();
      break;
    case 2:
      listener->onPluginDisconnected();
      break;
    case 3:
      listener->onConsoleClose();
      break;
    case 4:
      listener->onChangeSize(a2.rect(), a1.l());
      break;
    case 5:
      listener->onChangeScreenBuffer(vn::core_link::payloadBytes(message, 1));
      break;
    case 6:
      listener->onChangeCursor(a0.hCoord(), a0.lCoord(), a1.hCoord(), a2.rect(), a1.l());
      break;
    default:
      // Only a dropped message leaves a line: a console reports its screen thousands of times a
      // command, far too often to trace each event.
      vn::c_adapter::consolePrint(u"hdr type "_s + QString::number(header.type()));
      break;
  }
}
