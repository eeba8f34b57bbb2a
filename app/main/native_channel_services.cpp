#include "native_channel_services.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "app_helper.h"
#include "i_vn_rpc_listeners.h"
#include "native_helper.h"
#include "rpcclient_events.h"
#include "fastcode_shortcut.h"
#include "native_helper_services.h"
#include "quick_start_seamless.h"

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

// Stands in for the home view model's part until it is here: each report of the local service that
// the client signed in runs pending fast-control arguments 3 s later, and from the first one on a
// new start runs at once.
class ShortcutLinkListener final : public IVNRPCStateListener {
 public:
  void callbackVNRPCStateNotify(int status, const QVariantList& message) override {
    Q_UNUSED(message)
    if (status != 1) return;
    ready = true;
    NativeHelper::handleShortcutConnect();
  }
  bool ready = false;
};

class MainNativeServices final : public NativeHelperServices {
 public:
  explicit MainNativeServices(QWidget* window) : _window(window), _link(std::make_shared<ShortcutLinkListener>()) {
    vnAddStatusListener(_link);
  }
  ~MainNativeServices() override { vnRemoveStatusListener(_link.get()); }

  bool shortcutLinkReady() override { return _link->ready; }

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
  void initSeamless() override { QuickStartSeamless::_instance().init(); }
  void clearCurrentSeamlessmark() override {
    AppHelper::startDetached(QuickStartSeamless::_instance().clearCurrentSeamlessmark(),
                             u"[quick_start_seamless] [clearCurrentSeamlessmark] "_s);
  }
  QCoro::Task<> startQuickRemoteSeamless(QString remoteId, QString key, QString accountName) override {
    QCoro::Task<> starting = QuickStartSeamless::_instance().startQuickRemoteSeamless(remoteId, key, accountName);
    co_await std::move(starting);
  }
  QString appVersion() override { return QStringLiteral(VN_APP_VERSION) + u'.' + QStringLiteral(VN_BUILD_NUMBER); }

 private:
  QPointer<QWidget> _window;
  std::shared_ptr<ShortcutLinkListener> _link;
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
