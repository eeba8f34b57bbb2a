/*
 * Keeps one W8DeviceManager for the process in a function-local static and runs its detection
 * between start and finish. The window's exit message stops the detection but leaves the manager
 * in place; finish also destroys it.
 */
#include "w8_box_startup.h"

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>

#include "app_main_windows_listener_manager.h"
#include "home_fastcode_view_model.h"
#include "w8_device_manager.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::app {

namespace {

std::unique_ptr<W8DeviceManager>& owned() {
  static std::unique_ptr<W8DeviceManager> manager;
  return manager;
}

}  // namespace

void W8BoxStartup::start() {
  if (owned()) return;
  owned() = std::make_unique<W8DeviceManager>([] { return HomeFastCodeViewModel::fastcode(); });
  // Nothing here takes this listener off again, so it looks the manager up on each message: after
  // finish there is none, and the message is answered with an undefined value.
  AppMainWindowsListenerManager::share().addMethodListener(u"app_window_exit"_s, [](QCborMap) -> QCoro::Task<QCborValue> {
    if (owned()) owned()->stopW8Detection();
    co_return QCborValue();
  });
  owned()->startW8Detection();
}

void W8BoxStartup::finish() {
  if (!owned()) return;
  owned()->stopW8Detection();
  owned().reset();
}

W8DeviceManager* W8BoxStartup::manager() { return owned().get(); }

}  // namespace vn::app
