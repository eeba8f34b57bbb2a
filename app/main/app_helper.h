#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "vn_path_provider.h"

class QCommandLineParser;
class QWidget;

namespace vn::app {

// The main window's start-up and exit steps, in the order main() runs them.
class AppHelper final {
 public:
  AppHelper() = delete;

  // The product folder of the personal edition, the path definitions on `roots` with the app's
  // path provider, the stores' folder (the user application-support folder) and the accounts
  // folder of the last sign-in record.
  static void initSoftConfig(PathRoots roots = PathRoots::fromSystem());
  // Opens the window hub beside `mainWindow` and registers the main window's message handlers.
  // False (and a logged error) when the hub cannot listen: the app then runs without sub-windows.
  static bool initSubWindowManager(QWidget* mainWindow);
  // Resolves the log folder (the preference "logpath", else the program's log folder), starts
  // the file log there and installs it in the facade. Gives the folder.
  static QCoro::Task<QString> initLogger();
  // The account's audit observer, alone in the hub.
  static void registerAccountAuthObserver();
  // The language setting's start (the last step): the stored language, the service's language,
  // the request headers' locale.
  static QCoro::Task<> initLocale();
  // Exit: the hidden pre-created session window, the window hub, then every open box, then the
  // log file last. Blocks until done.
  static void exitMainWindow();
  // One listener on the main registry of sub-windows: each change forgets the instance numbers
  // of hosts whose console and file windows have all gone. Registering twice keeps one.
  static void registerSubWindowDataListChangedListener();
  static void unRegisterSubWindowDataListChangedListener();

  // --- Single instance (app_helper_startup_check.cpp) ---
  // True when this process goes on as the main window. A second start hands its arguments to the
  // running instance, waits 3 s and ends the process with code 0; a refused UAC check ends the
  // host's message loop. "--mod=remote_plugin" first: true at once, no mutex.
  static QCoro::Task<bool> startupCheck(QStringList args);
  // Whether the local service runs (its endpoint accepts a connection).
  static bool isServiceRunning();
  // "uacCheck"; nothing and every failure count as true.
  static QCoro::Task<bool> _safeUacCheck();
  // After an upgrade (the service's base/old_version older than this version) with no account
  // signed in: forgets the start destination and asks for the sign-in page, then clears the
  // stored version. Called when the service reports its encryption key.
  static QCoro::Task<> checkUpgradeAndRedirect();
  static QCoro::Task<> quickStartSeamless(QStringList args);
  // The sign-in text of a URL-protocol start ("code=..&auth_server=..&is_new_user=.."), each
  // value percent-encoded; none when the code or the extra part is missing.
  static std::optional<QString> urlProtocolLoginText(const QStringList& args);
  // A new parser for forwarded fast-code arguments: mod, admin, fastcode, control and N.
  static std::unique_ptr<QCommandLineParser> getArgParser();
  // Releases the app mutex; true.
  static QCoro::Task<bool> exit();
  // The engine's error hooks, once per engine: an error that escapes everything (std::terminate)
  // is logged and reported before the process ends.
  static void handleError();
  // What the guarded start does with an error that ended it: logged, then reported. Each of the
  // two is tried on its own and never throws.
  static void reportStartError(std::exception_ptr error);
  // What ends the process after a hand-over (tests record the code instead).
  static void setProcessEndForTest(std::function<void(int)> end);

  // --- Start steps of the main window (app_helper_init_steps.cpp) ---
  // Steps owned by screens and managers that join later; unset ones are skipped.
  struct Hooks {
    std::function<void()> exitApp;          // the tray's exit sequence
    std::function<void()> initTrayManager;  // the tray
    std::function<void()> configSteps;      // the stores' listeners of the configuration step
    // The crash report of an uncaught error (text, stack trace).
    std::function<void(const QString& error, const QString& stack)> reportUncaughtError;
    // The local tool server and the MCP program: started by the root page, stopped when it goes.
    std::function<void()> initServers;
    std::function<void()> uninitServers;
  };
  static Hooks& hooks();
  // Runs a step without waiting for it; its failure is logged as `label` + the error, and stops
  // nothing else.
  static void startDetached(QCoro::Task<> task, QString label);
  // 1000 x 640 (800 x 480 for the USB-over-IP helper), centred, that size as its minimum, titled
  // rdQuitTitle (the Chinese title without texts); hidden when `hidden`.
  static QCoro::Task<> initWindowManager(QWidget* window, bool hidden, bool remotePlugin);
  // Both user agents, the app TLS context, the HTTP base option, then the feature switches (not
  // awaited).
  static QCoro::Task<> initUserAgent();
  // A sub-window engine's request set-up: its windows start at once, so the requests they make
  // meanwhile wait for it instead of going out without the app's headers and trusted roots.
  static QCoro::Task<> initSubWindowRequests();
  // The HTTP base option: the user agent and JSON headers, the app's interceptor chain and the
  // certificate mode's connection client, read at every call.
  static void initRequest();
  static QString httpUserAgent();
  static QString webViewUserAgent();
  // Attaches the network checker after the next turn of the loop, then the failover's start.
  static QCoro::Task<> initFallback();
  static void attachNetworkChecker();
  // The client identity; 1 s later the service link (not for the USB-over-IP helper).
  static QCoro::Task<> initClientInfo();
  // Starts the service RPC client until a start succeeds, then awaits its connection once.
  static void initRpcServerClient();
  // Starts the local service through the product program when it does not run; a refusal runs
  // the exit sequence.
  static QCoro::Task<> lunchClientAgent();
  static void initConfig();
  // The stored proxy for every HTTP client made afterwards; a port that is no number throws and
  // leaves direct connections.
  static QCoro::Task<> initProxy();
  static QCoro::Task<> initGamepadTabletStatus();
  static void setFileDragEnabled(QWidget* window, bool enabled);
  static void resetStartFlagsForTest();
};

}  // namespace vn::app
