// Pen samples and game-controller states of a session, on their way to the core.

#include "remote_desktop_vm.h"
#include "model/desktop/vn_plugin_desktop_connector.h"

bool RemoteDesktopVM::sendTabletEvent(DigiPenData& pen, QSizeF box) {
  const auto connector = _interface();
  if (!connector) return false;
  const std::optional<DPoint> remote = _transformPointerPosition(QPointF(pen.x, pen.y), box);
  if (!remote) return false;
  pen.x = int(remote->x);
  pen.y = int(remote->y);
  return connector->sendTabletEvent(channelId, pen);
}

bool RemoteDesktopVM::sendGamepadEvent(const LumoGamepadDataValue& value, int padIndex) {
  const auto connector = _interface();
  if (!connector) return false;
  return connector->sendGamepadEvent(channelId, 1, value, padIndex);
}
