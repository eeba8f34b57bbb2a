#include "native_channel_services.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "app_helper.h"
#include "fastcode_shortcut.h"
#include "native_helper_services.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::app {

namespace {

void bringForward(const QPointer<QWidget>& window) {
  if (window.isNull()) return;
  if (window->isMinimized()) window->showNormal();
  window->show();
  window->raise();
  window->activateWindow();
}

class MainNativeServices final : public NativeHelperServices {
 public:
  explicit MainNativeServices(QWidget* window) : _window(window) {}

  QCoro::Task<> exitApp(bool keepService) override {
    Q_UNUSED(keepService)
    // The tray's exit sequence once it is in place; until then the event loop ends and the exit
    // steps of the entry close the stores and the log file.
    if (AppHelper::hooks().exitApp) {
      AppHelper::hooks().exitApp();
    } else {
      QCoreApplication::quit();
    }
    co_return;
  }
  QCoro::Task<> showMainWindow() override {
    bringForward(_window);
    co_return;
  }
  void setMainWindowAlwaysOnTop(bool on) override {
    if (_window.isNull()) return;
    const bool visible = _window->isVisible();
    _window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible) _window->show();
  }
  QString appVersion() override { return QStringLiteral(VN_APP_VERSION) + u'.' + QStringLiteral(VN_BUILD_NUMBER); }

 private:
  QPointer<QWidget> _window;
};

class MainShortcutServices final : public FastcodeShortcutServices {
 public:
  explicit MainShortcutServices(QWidget* window) : _window(window) {}
  void showMainWindow() override { bringForward(_window); }

 private:
  QPointer<QWidget> _window;
};

}  // namespace

void installNativeChannelServices(QWidget* mainWindow) {
  NativeHelperServices::install(std::make_shared<MainNativeServices>(mainWindow));
  FastcodeShortcutServices::install(std::make_shared<MainShortcutServices>(mainWindow));
}

}  // namespace vn::app
