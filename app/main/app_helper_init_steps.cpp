// The main window's start steps after the window exists: the HTTP layer, failover, the service
// link and the local service, the configuration stores and the proxy.
#include "app_helper.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QWidget>

#include <cstdlib>
#include <exception>

#include "app_interceptor_chain.h"
#include "app_localizations.h"
#include "image/app_user_agent.h"
#include "base_option.h"
#include "client_connect_status_source.h"
#include "client_connect_view_model.h"
#include "exception_text.h"
#include "fallback_mgr.h"
#include "file_drag_native.h"
#include "global.h"
#include "home_view_model.h"
#include "interceptor_services.h"
#include "k_client.h"
#include "l10n.h"
#include "network_checker.h"
#include "pexa_ssl_cert.h"
#include "product_program.h"
#include "provider_scope.h"
#include "proxy_helper.h"
#include "secret_protector.h"
#include "shared_preferences_utils.h"
#include "shell_helper.h"
#include "wake_lock_manager.h"
#include "ssl_auth_mode_manager.h"
#include "status_enums.h"
#include "time_source.h"
#include "usbip_login_info.h"
#include "user_agent_utils.h"
#include "vn_client_utils.h"
#include "vn_http.h"
#include "vn_logger.h"
#include "vn_rc_config.h"
#include "vn_rpcclient_mgr.h"
#include "vn_window_info.h"
#include "vncc_default_config_init.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::app {

namespace {

constexpr int kAttachRetries = 3;
constexpr qint64 kAttachRetryMs = 300;
constexpr qint64 kRpcStartDelayMs = 1000;

struct StartFlags {
  bool rpcStarted = false;
  bool rpcConnectAwaited = false;
  int attachFailures = 0;
  bool checkerListenerAttached = false;
  QString httpUserAgent;
  QString webViewUserAgent;
  std::unique_ptr<vn::toolkit::Timer> attachTimer;
  std::unique_ptr<vn::toolkit::Timer> rpcTimer;
};

StartFlags& flags() {
  static StartFlags state;
  return state;
}

NetworkHealth healthOf(NetworkChecker::Status status) {
  switch (status) {
    case NetworkChecker::Status::online: return NetworkHealth::online;
    case NetworkChecker::Status::offline: return NetworkHealth::offline;
    case NetworkChecker::Status::checking: break;
  }
  return NetworkHealth::unknown;
}

}  // namespace

void AppHelper::startDetached(QCoro::Task<> task, QString label) {
  [](QCoro::Task<> work, QString what) -> QCoro::Task<> {
    try {
      co_await std::move(work);
    } catch (...) {
      VnLogger::error(what + vn::tool::exceptionText(std::current_exception()));
    }
  }(std::move(task), std::move(label));
}

AppHelper::Hooks& AppHelper::hooks() {
  static Hooks table;
  return table;
}

QString AppHelper::httpUserAgent() { return flags().httpUserAgent; }
QString AppHelper::webViewUserAgent() { return flags().webViewUserAgent; }

QCoro::Task<> AppHelper::initWindowManager(QWidget* window, bool hidden, bool remotePlugin) {
  // First-run defaults; not awaited.
  startDetached(VnccDefaultConfigInit::share().initDefaultConfigSafely(), u"[app_helper] [initWindowManager] defaults: "_s);
  const QSize size = remotePlugin ? QSize(800, 480) : QSize(1000, 640);
  window->setWindowFlag(Qt::FramelessWindowHint, true);
  window->setMinimumSize(size);
  window->resize(size);
  if (QScreen* screen = window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen()) {
    const QRect available = screen->availableGeometry();
    window->move(available.center() - QPoint(size.width() / 2, size.height() / 2));
  }
  QString title;
  try {
    title = getLocalizations(window).rdQuitTitle();
  } catch (...) {
  }
  window->setWindowTitle(title.isEmpty() ? u"迩晴远程控制"_s : title);
  if (hidden) {
    window->hide();
  } else {
    window->show();
  }
  VnLogger::info(u"[app_helper] [initWindowManager] window "_s + QString::number(size.width()) + u"x"_s +
                 QString::number(size.height()) + (hidden ? u" hidden"_s : u" shown"_s));
  co_return;
}

QCoro::Task<> AppHelper::initUserAgent() {
  flags().httpUserAgent = co_await UserAgentUtils::getUserAgent(false);
  flags().webViewUserAgent = co_await UserAgentUtils::getUserAgent(true);
  // Online pictures identify themselves like the app's other requests.
  AppUserAgent::setText(flags().httpUserAgent);
  co_await initAppSecurityContext();
  initRequest();
  startDetached([]() -> QCoro::Task<> { co_await VnClientUtils::getClientFeatures(); }(),
         u"[app_helper] [initUserAgent] client features failed: "_s);
}

QCoro::Task<> AppHelper::initSubWindowRequests() {
  VNHttp::share().holdRequestsUntilBaseOption();
  // Pictures and other plain network loads of this engine trust the app's roots too, as in the
  // main window (an ad window's picture comes from the back end). Done before the root is built.
  co_await defaultSecurityContextInitPexaSSLCert();
  // No account manager runs here: the PC's client id is the one the main window handed this
  // engine, and without it the back end cannot tell this PC's answers from another caller's.
  InterceptorServices::hooks().clientId = [] { return VNWindowInfo::share().clientId; };
  try {
    QCoro::Task<> setting = initUserAgent();
    co_await std::move(setting);
  } catch (...) {
    VnLogger::error(u"[app_helper] [initSubWindowRequests] "_s + vn::tool::exceptionText(std::current_exception()));
  }
  // Whatever became of the set-up, held requests go out rather than wait for ever.
  VNHttp::share().releaseRequests();
}

void AppHelper::initRequest() {
  InterceptorServices& services = InterceptorServices::hooks();
  services.certificateVerify = [] { return VNRcConfig::share()->certificateVerify(); };
  services.isUsbIpHelperMode = [] { return Global::isRemotePlugin(); };
  services.usbIpToken = [] { return UsbIpLoginInfo::current().token(); };
  BaseOption option = BaseOption::defaults();
  option.defaultHeaders.insert(u"User-Agent"_s, flags().httpUserAgent);
  option.defaultHeaders.insert(u"Content-Type"_s, u"application/json"_s);
  option.interceptors = appInterceptorChain();
  // Read at every call: the setting may change while the app runs.
  option.connectionClientFactory = [] { return getHttpClientWithCache(VNRcConfig::share()->certificateVerify()); };
  VNHttp::share().initBaseOption(std::move(option));
  VnLogger::info(u"[app_helper] [initRequest] HTTP base option installed"_s);
}

QCoro::Task<> AppHelper::initFallback() {
  flags().attachTimer = vn::toolkit::singleShot(0, [] { attachNetworkChecker(); });
  co_await FallbackMgr::share().init();
}

void AppHelper::attachNetworkChecker() {
  StartFlags& state = flags();
  if (state.attachFailures >= kAttachRetries) {
    VnLogger::warning(
        u"[app_helper] [_attachNetworkChecker] give up attaching after 3 retries, fallback stays unknown(no blacklist)"_s);
    return;
  }
  try {
    Global::appContext();
    NetworkChecker& checker = ProviderScope::read<NetworkChecker>();
    state.attachFailures = 0;
    FallbackMgr::share().setNetworkHealthy(healthOf(checker.status()));
    if (!state.checkerListenerAttached) {
      state.checkerListenerAttached = true;
      QObject::connect(&checker, &NetworkChecker::changed, &checker,
                       [&checker] { FallbackMgr::share().setNetworkHealthy(healthOf(checker.status())); });
    }
  } catch (...) {
    ++state.attachFailures;
    VnLogger::warning(u"[app_helper] [_attachNetworkChecker] provider not ready("_s +
                      vn::tool::exceptionText(std::current_exception()) + u"), retry "_s +
                      QString::number(state.attachFailures) + u"/"_s + QString::number(kAttachRetries));
    state.attachTimer = vn::toolkit::singleShot(kAttachRetryMs, [] { attachNetworkChecker(); });
  }
}

QCoro::Task<> AppHelper::initClientInfo() {
  try {
    KClient::initClientInfo();
  } catch (...) {
  }
  if (Global::isRemotePlugin()) co_return;
  flags().rpcTimer = vn::toolkit::singleShot(kRpcStartDelayMs, [] { initRpcServerClient(); });
}

void AppHelper::initRpcServerClient() {
  StartFlags& state = flags();
  if (!state.rpcStarted) {
    // The view models that follow the service link learn that it is up from its first status
    // message only. The home page makes them lazily, which on a slow start can come after that
    // message, leaving the page without this device's ID and saying it is still connecting.
    if (ProviderScope::current() != nullptr) {
      try {
        // The rail's status dot follows the same view model from its first status on.
        ClientConnectStatusSource::installFor(ProviderScope::read<ClientConnectViewModel>());
        ProviderScope::read<HomeViewModel>();
      } catch (...) {
        VnLogger::warning(u"[app_helper] [initRpcServerClient] link view models not ready: "_s +
                          vn::tool::exceptionText(std::current_exception()));
      }
    }
    state.rpcStarted = VNRpcclientMgr::share().start();
    VnLogger::info(u"[app_helper] [initRpcServerClient] RPC client start: "_s +
                   (state.rpcStarted ? u"true"_s : u"false"_s));
  }
  if (state.rpcStarted && !state.rpcConnectAwaited) {
    state.rpcConnectAwaited = true;
    const bool connected = VNRpcclientMgr::share().waitConnect();
    VnLogger::info(u"[app_helper] [initRpcServerClient] RPC client connected: "_s +
                   (connected ? u"true"_s : u"false"_s));
  }
}

QCoro::Task<> AppHelper::lunchClientAgent() {
  try {
    if (isServiceRunning()) co_return;
    const bool started = co_await ShellHelper::runAsAdmin(vn::platform::productProgramPath());
    if (!started) {
      if (hooks().exitApp) {
        hooks().exitApp();
      } else {
        QCoreApplication::exit(0);
      }
      VnLogger::error(u"[app_helper] [lunchClientAgent] failed to start client agent service"_s);
    }
  } catch (...) {
  }
}

void AppHelper::initConfig() {
  try {
    SslAuthModeManager::instance().init();
  } catch (...) {
    VnLogger::error(u"[app_helper] [initConfig] TLS mode failed: "_s + vn::tool::exceptionText(std::current_exception()));
  }
  try {
    VNRcConfig::share()->init(true);
    // The wake lock follows the prevent-sleep setting from the first load on.
    VNRcConfig::share()->addListener(WakeLockManager::shared());
  } catch (...) {
    VnLogger::error(u"[app_helper] [initConfig] settings failed: "_s + vn::tool::exceptionText(std::current_exception()));
  }
  if (hooks().configSteps) hooks().configSteps();
  // Not awaited: a broken port text only logs, and the other steps go on.
  startDetached(initProxy(), u"[app_helper] [initProxy] "_s);
  startDetached(initGamepadTabletStatus(), u"[app_helper] [initGamepadTabletStatus] "_s);
}

QCoro::Task<> AppHelper::initProxy() {
  PexaProxyManager::share().setProxy(ProxyOptions{});
  const QVariant open = co_await SharedPreferencesUtils::getData(u"proxy_open"_s, u"0"_s);
  if (open.toString() != u"1"_s) co_return;
  auto read = [](QString key) -> QCoro::Task<QString> {
    const QVariant value = co_await SharedPreferencesUtils::getData(key, QString());
    co_return value.toString();
  };
  const QString type = co_await read(u"proxy_type"_s);
  const QString address = co_await read(u"proxy_address"_s);
  const QString portText = co_await read(u"proxy_port"_s);
  const QString userName = co_await read(u"proxy_username"_s);
  const QString storedPassword = co_await read(u"proxy_password"_s);
  const QString password = SecretProtector::readable(storedPassword);
  const QString domain = co_await read(u"proxy_domain"_s);
  ProxyOptions options = ProxyOptions::fromSettings(type, address, portText, userName, password, domain);
  VnLogger::info(u"[app_helper] [initProxy] initializing proxy settings - address: "_s + address + u", port: "_s +
                 QString::number(options.port));
  PexaProxyManager::share().setProxy(options);
}

QCoro::Task<> AppHelper::initGamepadTabletStatus() {
  co_await SharedPreferencesUtils::setData(u"keyTabletMapEnable"_s, false);
  co_await SharedPreferencesUtils::setData(u"keyGamepadMappedIndex"_s, -1);
}

void AppHelper::setFileDragEnabled(QWidget* window, bool enabled) {
  VnLogger::debug(u"[app_helper] [setFileDragEnabled] file drag functionality status changed - enabled: "_s +
                  (enabled ? u"true"_s : u"false"_s) + u", platformSupported: true"_s);
  if (window != nullptr) window->setAcceptDrops(enabled);
  // The desktop's file drags that bring up the flash-transfer window.
  vn::plugins::file_drag::setEnabled(enabled);
}

void AppHelper::reportStartError(std::exception_ptr error) {
  QString text;
  try {
    text = vn::tool::exceptionText(error);
    VnLogger::error(u"[app_helper] [handleError] "_s + text);
  } catch (...) {
  }
  try {
    if (hooks().reportUncaughtError) hooks().reportUncaughtError(text, QString());
  } catch (...) {
  }
}

void AppHelper::handleError() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::set_terminate([] {
    reportStartError(std::current_exception());
    std::abort();
  });
}

void AppHelper::resetStartFlagsForTest() { flags() = StartFlags{}; }

}  // namespace vn::app
