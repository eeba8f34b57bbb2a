#include <QtCore/QFileInfo>
#include <QtWidgets/QApplication>

#include <dlfcn.h>

#include <optional>
#include <thread>

#include "plugin_connect_screens.h"
#include "ai_conversation_web_view_list.h"
#include "app_helper.h"
#include "command_line.h"
#include "console_print.h"
#include "desktop_entry.h"
#include "guarded_zone.h"
#include "device_information_native.h"
#include "file_drag_native.h"
#include "window_management.h"
#include "floating_ball_native.h"
#include "max_fps_native.h"
#include "vn_rdp_native.h"
#include "mouse_helper_native.h"
#include "input_method_native.h"
#include "main_start.h"
#include "plugin_opener_startup.h"
#include "account_rc_rules_pages.h"
#include "inapp_web_login_host.h"
#include "provider_register.h"
#include "rire_dedodir_webview.h"
#include "runner_native.h"
#include "sentry_initializer.h"
#include "ad_view.h"
#include "engine_ad_data_tool.h"
#include "shell_helper_native.h"
#include "start_mode.h"
#include "sub_window_engine.h"
#include "termination_signals.h"
#include "theme_utils.h"
#include "ubw_notice_roots.h"
#include "uikit_texture_native.h"
#include "uikit_w8_native.h"
#include "w8_window_roots.h"
#include "web_view_runtime_startup.h"
#include "test_modules.h"
#include "user_folders.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A returning user's first page is native and measures text before the first frame, which makes
// fontconfig read and parse its configuration (some 9 ms of files) on the main thread: read it
// meanwhile on a thread of its own. A first start's page is a web page, which measures no text
// before its first frame, and on two processors the thread would take one the start needs. The
// library is the one Qt's font database already brought in; it loads its configuration once,
// whichever thread asks first.
std::thread readFontConfigurationAhead() {
  // The folder every store of the app lives under, made by the first start.
  const QString folder = vn::platform::appDataRoamingDir();
  if (folder.isEmpty() || !QFileInfo::exists(folder + u"/Pexa"_s)) return {};
  using Init = int (*)();
  const auto init = reinterpret_cast<Init>(::dlsym(RTLD_DEFAULT, "FcInit"));
  if (init == nullptr) return {};
  return std::thread([init] { init(); });
}

// Declared after the application object, so the reading ends before the application's font
// database can let go of the configuration, even in a process that quits at once.
class JoinedAtEnd {
 public:
  explicit JoinedAtEnd(std::thread& thread) : _thread(thread) {}
  ~JoinedAtEnd() {
    if (_thread.joinable()) _thread.join();
  }
  JoinedAtEnd(const JoinedAtEnd&) = delete;
  JoinedAtEnd& operator=(const JoinedAtEnd&) = delete;

 private:
  std::thread& _thread;
};

}  // namespace

int main(int argc, char** argv) {
  // The web engine's debugging switches go before anything reads the arguments.
  RireDedodir::prepareProcess(&argc, argv);
  // Before any window, store, service or log: --help, --version and --pending answer without a
  // display, and a start that cannot show a window says why instead of aborting in the toolkit.
  QStringList commandLine;
  for (int i = 0; i < argc; ++i) commandLine << QString::fromLocal8Bit(argv[i]);
  if (const std::optional<int> code = vn::app::CommandLine::answer(commandLine)) return *code;
  VnLogger::setConsoleVerbose(vn::app::CommandLine::isVerbose(commandLine));
  std::thread fontConfiguration = readFontConfigurationAhead();
  QApplication application(argc, argv);
  const JoinedAtEnd fontConfigurationRead(fontConfiguration);
  QApplication::setApplicationName(u"Vornic"_s);
  QApplication::setOrganizationName(u"Vornic"_s);
  // The desktop matches the window to the installed entry by it (Wayland's app id).
  QGuiApplication::setDesktopFileName(vn::platform::desktopEntryId());
  // Before any widget: what no themed root reaches yet is measured in the looks' font too.
  ThemeUtils::installApplicationFont();

  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  const vn::app::StartMode mode = vn::app::parseStartMode(arguments);

  // Crash reporting comes first, so that nothing after it can fail unreported. It never waits
  // for the network: the task is done when it returns.
  QCoro::Task<> reporting = SentryInitializer::initSentry(!mode.isSubWindow);
  vn::app::AppHelper::hooks().reportUncaughtError = [](const QString& error, const QString& stack) {
    std::exception_ptr current = std::current_exception();
    if (current) {
      SentryInitializer::reportException(current, stack);
    } else {
      SentryInitializer::reportUncaughtError(u"Error"_s, error, stack);
    }
  };
  // Errors the core's message dispatch lets through may come on any thread; the report is made
  // on the engine's loop, named by the type of the error being handled.
  vn::c_adapter::setUncaughtErrorHandler([](const QString& error) {
    vn::c_adapter::consolePrint(u"Uncaught error: "_s + error);
    const std::exception_ptr current = std::current_exception();
    const QString type = current ? SentryInitializer::exceptionTypeName(current) : u"Error"_s;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [type, error] { SentryInitializer::reportUncaughtError(type, error, {}); },
        Qt::QueuedConnection);
  });

  // Every engine checks the web-view runtime for itself before its pages make web views.
  vn::app::installWebViewRuntimeCheck();

  // Every engine asks the back end for its own ads and shows them in the engine's ad view; the
  // counters and kept lists live in the main window's boxes, reached by window messages.
  AdDataTool::install(EngineAdDataTool::share());
  AdView::install();

  // A sub-window engine is a process of its own, started by the main window's window hub.
  if (mode.isSubWindow) {
    // The notices ask every engine's own mouse helper whether a press came from the local user.
    vn::app::loadTestModules();
    vn::plugins::mouse_helper::install();
    // A session or camera window opens its own saved-files folder, so its engine serves the shell
    // helper too; the single-instance lock and the hand-over stay with the main window's process.
    vn::plugins::shell_helper::install();
    installSubWindowWebLogin();
    installAccountRcRulesWindowPage();
    installNoticeWindowRoots();
    installW8WindowRoots();
    AiConversationWebViewList::install();
    vn::app::installPluginOpenerServices();
    // The view plug-in's native side serves the session's textures; a page that takes dropped
    // files registers the engine's window, made after this.
    vn::plugins::uikit_texture::installForEngineWindow([] { return vn::toolkit::WindowManagement::instance().window(); });
    // An RDP session's page lives in its session window, so its engine serves the RDP client.
    vn::plugins::vn_rdp::install();
    // The KVM box's badge, float and video windows each call the box for themselves.
    vn::plugins::uikit_w8::install();
    PluginConnectScreens::install();
    // Every engine makes its own requests (a session window's connect handshake among them): the
    // user-agent, the app's TLS roots and the request chain, as the main window sets them up.
    QCoro::Task<> requests = vn::app::AppHelper::initSubWindowRequests();
    const int code = runSubWindowEngine(arguments, ProviderRegister::offerForSubWindow());
    vn::plugins::uikit_w8::uninstall();
    vn::plugins::vn_rdp::uninstall();
    vn::plugins::uikit_texture::uninstall();
    vn::plugins::shell_helper::uninstall();
    vn::plugins::mouse_helper::uninstall();
    return code;
  }

  // On this platform the executable is also the host that serves the native sides of the shell
  // helper (the single-instance lock, the hand-over of a second start, starting programs), of the
  // input-method switch, of the assistant's device queries and floating ball, of the desktop's file
  // drags, of the KVM box's channel, and of the runner's channels.
  vn::app::loadTestModules();
  vn::plugins::shell_helper::install();
  vn::plugins::input_method::install();
  vn::plugins::mouse_helper::install();
  vn::plugins::device_information::install();
  vn::plugins::floating_ball::install();
  vn::plugins::max_fps::install();
  vn::plugins::file_drag::install();
  vn::plugins::uikit_w8::install();
  vn::plugins::runner::install(arguments);
  vn::app::quitOnTerminationSignals([] { return vn::plugins::runner::endSession(); });
  QCoro::Task<bool> starting = vn::app::MainStart::run(arguments);
  const int code = QApplication::exec();
  vn::app::MainStart::finish();
  vn::app::AppHelper::exitMainWindow();
  vn::plugins::runner::uninstall();
  vn::plugins::uikit_w8::uninstall();
  vn::plugins::file_drag::uninstall();
  vn::plugins::floating_ball::uninstall();
  vn::plugins::mouse_helper::uninstall();
  vn::plugins::max_fps::uninstall();
  vn::plugins::device_information::uninstall();
  vn::plugins::input_method::uninstall();
  vn::plugins::shell_helper::uninstall();
  return code;
}
