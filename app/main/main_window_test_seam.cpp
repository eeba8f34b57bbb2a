#include "main_window_test_seam.h"

#include <QtCore/QPointer>

#include "app_main_windows_listener_manager.h"
#include "main_window.h"
#include "pexa_theme.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::app {

void MainWindowTestSeam::registerIfEnabled(MainWindow* window) {
  if (qgetenv("VN_WINDOW_TEST_SEAM") != "1" || window == nullptr) return;
  const QPointer<MainWindow> target(window);
  AppMainWindowsListenerManager::share().addMethodListener(
      u"testSeamThemeMode"_s, [target](QCborMap payload) -> QCoro::Task<QCborValue> {
        if (target.isNull() || target->theme() == nullptr) co_return QCborValue(false);
        const QString name = payload.value(u"themeMode"_s).toString();
        const bool saved = co_await target->theme()->setThemeMode(PexaThemeModes::fromString(name));
        co_return QCborValue(saved);
      });
}

}  // namespace vn::app
