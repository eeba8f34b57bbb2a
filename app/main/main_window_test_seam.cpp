#include "main_window_test_seam.h"

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QPointer>

#include "app_main_windows_listener_manager.h"
#include "home_dump.h"
#include "main_window.h"
#include "pexa_theme.h"
#include "tray/qt_system_tray.h"
#include "window_message_rules.h"
#include "window_visible_texts.h"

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
  AppMainWindowsListenerManager::share().addMethodListener(
      u"testSeamTexts"_s, [target](QCborMap) -> QCoro::Task<QCborValue> {
        if (target.isNull()) co_return QCborValue(QCborArray());
        co_return QCborValue(windowVisibleTexts(target.data()));
      });
  AppMainWindowsListenerManager::share().addMethodListener(
      u"testSeamTrayItem"_s, [](QCborMap payload) -> QCoro::Task<QCborValue> {
        auto* tray = dynamic_cast<vn::platform::QtSystemTray*>(&vn::platform::SystemTray::instance());
        co_return QCborValue(tray != nullptr && tray->triggerItem(payload.value(u"key"_s).toString()));
      });
  registerHomeDumpIfEnabled();
  // The seam's probes are asked from test windows of every kind.
  WindowMessageRules::share().set(QStringList{u"testSeamThemeMode"_s, u"testSeamTexts"_s, u"testSeamTrayItem"_s},
                                  WindowKinds::any());
}

void MainWindowTestSeam::registerHomeDumpIfEnabled() {
  if (qgetenv("VN_WINDOW_TEST_SEAM") != "1") return;
  AppMainWindowsListenerManager::share().addMethodListener(
      u"testSeamHomeDump"_s, [](QCborMap) -> QCoro::Task<QCborValue> { co_return homeDump(); });
  WindowMessageRules::share().set(u"testSeamHomeDump"_s, WindowKinds::any());
}

}  // namespace vn::app
