#include "inapp_web_login_host.h"

#include "app_path_provider.h"
#include "inapp_web_login.h"
#include "multiwindow_web_windows.h"
#include "pexa_path_define.h"
#include "vn_path_provider.h"

namespace {

// The page reads the saved accounts' names from their folders, which a sub-window engine's start
// does not lay out; only the folder names are set up here, the stores stay with the main window.
void ensureAccountFolders() {
  if (VnPathProvider::isInitialized()) return;
  PPathDefine::initSoftData(SoftType::personal);
  VnPathProvider::init();
  VnPathProvider::install(std::make_shared<AppPathProvider>());
}

}  // namespace

void installSubWindowWebLogin() {
  MultiwindowWebLogin::setPageFactory([](MultiwindowWebLogin* window) -> QWidget* {
    ensureAccountFolders();
    InappWebLogin::Params params;
    params.windowController = window->windowController();
    params.mode = window->attachMode() ? LoginMode::attach : LoginMode::login;
    QPointer<MultiwindowWebLogin> host(window);
    params.registerClose = [host](std::function<void()> close) {
      if (host) host->setCloseHandler(std::move(close));
    };
    return new InappWebLogin(std::move(params), window);
  });
}
