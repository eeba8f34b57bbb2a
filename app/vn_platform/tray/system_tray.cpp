#include "tray/system_tray.h"

#include "tray/qt_system_tray.h"

namespace vn::platform {

namespace {

std::unique_ptr<SystemTray>& installed() {
  static std::unique_ptr<SystemTray> tray;
  return tray;
}

}  // namespace

void SystemTray::addListener(TrayListener* listener) {
  if (listener != nullptr && !_listeners.contains(listener)) _listeners.append(listener);
}

void SystemTray::removeListener(TrayListener* listener) { _listeners.removeAll(listener); }

SystemTray& SystemTray::instance() {
  std::unique_ptr<SystemTray>& tray = installed();
  if (!tray) tray = std::make_unique<QtSystemTray>();
  return *tray;
}

void SystemTray::install(std::unique_ptr<SystemTray> tray) { installed() = std::move(tray); }

void SystemTray::notifyMouse(TrayMouseEvent event) {
  // A listener may remove itself (or another) while it is told.
  const QList<TrayListener*> listeners = _listeners;
  for (TrayListener* listener : listeners) {
    if (_listeners.contains(listener)) listener->onTrayIconMouse(event);
  }
}

void SystemTray::notifyItemClick(const TrayMenuItem& item) {
  const QList<TrayListener*> listeners = _listeners;
  for (TrayListener* listener : listeners) {
    if (_listeners.contains(listener)) listener->onTrayMenuItemSelected(item);
  }
}

}  // namespace vn::platform
