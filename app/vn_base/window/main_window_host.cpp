#include "main_window_host.h"

#include <memory>

#include "app_window_manager.h"
#include "multi_window_hub.h"
#include "window_management.h"

namespace {
std::unique_ptr<vn::toolkit::MultiWindowHub>& hostedHub() {
  static std::unique_ptr<vn::toolkit::MultiWindowHub> hub;
  return hub;
}
}  // namespace

bool startMainWindowHost(QWidget* mainWindow, const std::function<void()>& registerHandlers,
                         QString* error) {
  auto hub = std::make_unique<vn::toolkit::MultiWindowHub>();
  if (!hub->listen(error)) return false;
  hub->setMainWindow(mainWindow);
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
