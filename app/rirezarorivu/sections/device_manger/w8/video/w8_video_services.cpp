/*
 * Carries out the video window's requests to the rest of the app: window operations, messages, key
 * reports, usage events and the screenshot folder. Callers go through W8VideoServices::instance(),
 * which creates ProductVideoServices on first use unless install() has put another object in the
 * shared slot. Most window calls build a controller through own(), which looks up the host and
 * this engine's window id anew each time, so they work as soon as the id is known. Before that
 * they fail with MultiWindowError, which reaches the caller when it awaits the task.
 */
#include "w8_video_services.h"

#include <QtGui/QKeyEvent>

#include <utility>

#include "app_sub_windows_listener_manager.h"
#include "app_window_create_manager.h"
#include "app_window_manager.h"
#include "hardware_keyboard.h"
#include "keyboard_hook.h"
#include "multi_window.h"
#include "pexa_keyboard_define.h"
#include "remote_desktop_vm.h"
#include "vn_path_provider.h"
#include "screenshot_helper.h"
#include "track_log.h"
#include "w8_widget_mgr.h"
#include "window_management.h"

using namespace Qt::Literals::StringLiterals;
using vn::toolkit::MonitorPlacement;
using vn::toolkit::MultiWindow;
using vn::toolkit::MultiWindowError;
using vn::toolkit::WindowController;

namespace {

// Turns a missing host into an exception, so the callers can use the reference without a check.
MultiWindow& host() {
  MultiWindow* multiWindow = MultiWindow::instance();
  if (multiWindow == nullptr) throw MultiWindowError(u"no window host in this engine"_s);
  return *multiWindow;
}

// Ids start at 1; a lower value means the id text does not name a window yet. The controller is
// not cached, so a call made too early does not spoil later ones.
WindowController own() {
  const qint64 id = parseWindowId(ownWindowIdText());
  if (id < 1) throw MultiWindowError(u"this engine's window id is not known yet"_s);
  return WindowController(host(), id);
}

class ProductVideoServices final : public W8VideoServices {
 public:
  QCoro::Task<qint64> nativeHandle() override {
    auto ask = own().nativeHandle();
    const qint64 handle = co_await std::move(ask);
    co_return handle;
  }
  QCoro::Task<> hide() override {
    auto run = own().hide();
    co_await std::move(run);
  }
  QCoro::Task<> setSkipTaskbar(bool on) override {
    auto run = own().setSkipTaskbar(on);
    co_await std::move(run);
  }
  QCoro::Task<> showOnRoot(bool restore) override {
    auto run = own().show(MonitorPlacement::root, restore);
    co_await std::move(run);
  }
  QCoro::Task<bool> isMinimized() override {
    auto ask = own().isMinimized();
    const bool minimized = co_await std::move(ask);
    co_return minimized;
  }
  QCoro::Task<> setFullScreen(bool on) override {
    auto run = own().setFullScreen(on);
    co_await std::move(run);
  }
  QCoro::Task<> setCanHook(bool on) override {
    auto run = own().setCanHook(on);
    co_await std::move(run);
  }
  QCoro::Task<> excludeFromCapture() override {
    // Sent as a named operation with an argument map, not through a controller method; own() still
    // supplies the id and its check.
    QCborMap arguments;
    arguments.insert(u"on"_s, true);
    const qint64 id = own().windowId();
    auto run = host().windowOperation(id, u"excludeFromCapture"_s, std::move(arguments));
    co_await std::move(run);
  }
  void reportHookedKeys() override {
    // The reporter captures nothing, so it does not depend on the lifetime of this object.
    vn::toolkit::KeyboardHook::setKeyReporter([](const QKeyEvent& event) {
      const LogicalKeyId key = HardwareKeyboard::logicalKeyOf(event);
      // Code 0 stands for a key without a mapping; an unknown logical key gets it without a
      // lookup. Such a key is answered with false and no message is sent.
      const int keyCode = key == 0 ? 0 : pexa_keyboard_define::getPexaKey(key);
      if (keyCode == 0) return false;
      // X repeats a held key as a release and a press; the release would let go of a key still down.
      if (event.type() == QEvent::KeyRelease && event.isAutoRepeat()) return true;
      QCborMap payload;
      payload.insert(u"keyCode"_s, keyCode);
      payload.insert(u"isDown"_s, event.type() == QEvent::KeyPress);
      // Repeated presses still go out, so a held key arrives as down, down, down and then a single
      // up when it is really let go.
      AppSubWindowsListenerManager::share().dispatchMessage(u"keyboardEvent"_s, payload, notConfigTarget());
      return true;
    });
  }
  void postRestore() override {
    // Started without being awaited, so the caller may go on before the restore has finished.
    [](vn::toolkit::WindowManagement& management) -> QCoro::Task<> {
      auto run = management.restore();
      co_await std::move(run);
    }(vn::toolkit::WindowManagement::instance());
  }
  QCoro::Task<int> circleFloatWinId() override {
    auto ask = W8WidgetMgr::share().getW8CircleFloatViewWinId();
    const int id = co_await std::move(ask);
    co_return id;
  }
  QCoro::Task<> showWindowOnRoot(qint64 windowId) override {
    auto run = WindowController(host(), windowId).show(MonitorPlacement::root);
    co_await std::move(run);
  }
  QCoro::Task<QCborValue> sendToSelf(QString method, QCborMap payload) override {
    // Addressed with this engine's own window id, so the message takes the same way as one sent to
    // another sub-window, and its answer comes back to the caller.
    auto send = AppWindowManager::share().sendMessageToSub(std::move(method), ownWindowIdText(), std::move(payload));
    const QCborValue answer = co_await std::move(send);
    co_return answer;
  }
  QCoro::Task<int> floatWinId() override {
    auto ask = W8WidgetMgr::share().getW8AttachViewWinId();
    const int id = co_await std::move(ask);
    co_return id;
  }
  QCoro::Task<> hideWindow(qint64 windowId) override {
    auto run = WindowController(host(), windowId).hide();
    co_await std::move(run);
  }
  QCoro::Task<bool> isFullScreen() override {
    // Answers false while the window id is unknown, where own() would throw; callers can ask early
    // without handling an exception for that.
    if (parseWindowId(ownWindowIdText()) < 1) co_return false;
    auto ask = own().isFullScreen();
    const bool full = co_await std::move(ask);
    co_return full;
  }
  QCoro::Task<> setAspectRatio(bool on, int width, int height, int titleBar) override {
    // Three zeros lift the lock, and the sizes passed in are ignored when it is off.
    auto run = on ? own().setAspectRatio(width, height, titleBar) : own().setAspectRatio(0, 0, 0);
    co_await std::move(run);
  }
  void addHandler(QString method, Handler handler) override {
    AppSubWindowsListenerManager::share().addMethodListener(method, std::move(handler));
  }
  void removeHandler(QString method) override { AppSubWindowsListenerManager::share().removeMethodListener(method); }
  void track(QString action) override {
    TrackLog::Event event;
    event.clientPage = u"W0.8"_s;
    event.action = std::move(action);
    TrackLog::sendDataAnalysisEvent(event);
  }
  void trackEvent(QString page, QString action, QString value) override {
    TrackLog::Event event;
    event.clientPage = std::move(page);
    event.action = std::move(action);
    // An empty value is left out of the event instead of being sent as an empty text.
    if (!value.isEmpty()) event.value = std::move(value);
    TrackLog::sendDataAnalysisEvent(event);
  }
};

}  // namespace

// Has a body in the base class, as openFolder() does, so ProductVideoServices inherits it and a
// replacement may keep it. The path set-up must be done before the folder is asked for, and the
// check keeps it from running twice.
QCoro::Task<QString> W8VideoServices::screenshotFolder() {
  // The video window's engine starts without the main window's path set-up; the default folder
  // is named from the same system folders.
  if (!VnPathProvider::isInitialized()) VnPathProvider::init();
  auto asking = RemoteDesktopVM::getVideoPath();
  const QString folder = co_await std::move(asking);
  co_return folder;
}

void W8VideoServices::openFolder(QString folder) { ScreenshotHelper::openDirectory(folder); }

namespace {

// The single slot that instance() and install() share; being a local static, it is created on
// first use and starts empty.
std::shared_ptr<W8VideoServices>& installed() {
  static std::shared_ptr<W8VideoServices> services;
  return services;
}

}  // namespace

// An empty slot is filled here, which is how install(nullptr) brings the product's object back on
// the next call. The reference lasts until install() replaces the object and its last owner lets
// go, so it should not be kept for long.
W8VideoServices& W8VideoServices::instance() {
  std::shared_ptr<W8VideoServices>& services = installed();
  if (!services) services = std::make_shared<ProductVideoServices>();
  return *services;
}

void W8VideoServices::install(std::shared_ptr<W8VideoServices> services) { installed() = std::move(services); }
