#include "inapp_web_login_host.h"

#include "inapp_web_login.h"
#include "multiwindow_web_windows.h"

void installSubWindowWebLogin() {
  MultiwindowWebLogin::setPageFactory([](MultiwindowWebLogin* window) -> QWidget* {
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
