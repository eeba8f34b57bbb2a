#include "main_window_host.h"

#include <memory>

#include "app_window_manager.h"
#include "multi_window_hub.h"
#include "window_identity.h"
#include "window_management.h"

namespace {
std::unique_ptr<vn::toolkit::MultiWindowHub>& hostedHub() {
  static std::unique_ptr<vn::toolkit::MultiWindowHub> hub;
  return hub;
}
}  // namespace

void followWindowIdentity(vn::toolkit::MultiWindowHub& hub) {
  // A window's kind is the root type its start data gave it when the hub started it; what the
  // window later says about itself does not change it.
  QObject::connect(&hub, &vn::toolkit::MultiWindowHub::windowCreated,
                   [](qint64 windowId, qint64 creatorId, const QString& startJson) {
                     WindowIdentity::share().assignFromStartData(windowId, startJson, creatorId);
                   });
  // Session windows are opened by the main window alone; a sub-window asking for one would open
  // a session of its choosing.
  hub.setCreationCheck([](qint64, const QString& startJson) {
    return WindowIdentity::kindOfRootType(WindowIdentity::rootTypeOfStartData(startJson)) !=
           WindowKind::session;
  });
  QObject::connect(&hub, &vn::toolkit::MultiWindowHub::windowExited,
                   [](qint64 windowId, int) { WindowIdentity::share().forget(windowId); });
}

bool startMainWindowHost(QWidget* mainWindow, const std::function<void()>& registerHandlers,
                         QString* error) {
  auto hub = std::make_unique<vn::toolkit::MultiWindowHub>();
  if (!hub->listen(error)) return false;
  hub->setMainWindow(mainWindow);
  followWindowIdentity(*hub);
  vn::toolkit::WindowManagement::instance().ensureInitialized(mainWindow);
  vn::toolkit::MultiWindow::setInstance(hub.get());
  hostedHub() = std::move(hub);
  AppWindowManager::share().init(registerHandlers);
  return true;
}

vn::toolkit::MultiWindowHub* mainWindowHub() { return hostedHub().get(); }

void stopMainWindowHost() {
  if (vn::toolkit::MultiWindow::instance() == hostedHub().get()) {
    vn::toolkit::MultiWindow::setInstance(nullptr);
  }
  hostedHub().reset();
}
