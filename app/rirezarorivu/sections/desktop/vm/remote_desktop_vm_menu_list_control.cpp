// The server's menu control of a session: read once from the host's connect answer, asked by
// every menu entry before it shows.
#include "remote_desktop_vm_menu_list_control.h"

#include <QtCore/QVariantMap>

#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"
#include "safe_cast.h"

using namespace Qt::Literals::StringLiterals;

MenuControlInfo MenuControlInfo::fromJson(const QVariant& json) {
  MenuControlInfo info;
  const int type = json.typeId();
  if (type != QMetaType::QVariantMap && type != QMetaType::QVariantHash) return info;
  // Only texts can be keys of a decoded JSON object, so every entry counts.
  const QVariantMap map = SafeCast::toMap(json);
  for (auto it = map.cbegin(); it != map.cend(); ++it) info._menuControlMap.insert(it.key(), SafeCast::toBool(it.value()));
  return info;
}

void RemoteDesktopVM::parseMenuControl() { menuControl = RemoteDesktopVMServices::instance().parseMenuControl(*this); }

bool RemoteDesktopVM::shouldShowMenu(bool condition, const QString& menuId) const {
  if (!condition) return false;
  if (menuControl && menuControl->containsMenu(menuId)) return menuControl->isMenuEnabled(menuId);
  return true;
}
