#include "web_view_runtime_check.h"

#include <QtCore/QFileInfo>

#include "i_vn_rpc_listeners.h"
#include "install_paths.h"
#include "pexa_http_overrides.h"
#include "pexa_safe_convert.h"
#include "rire_dedodir_webview.h"
#include "rpc_client_msg_id_type.h"
#include "rpcclient_events.h"
#include "time_source.h"
#include "vn_logger.h"
#include "vn_rpcclient_mgr.h"
#include "webview_controller.h"
#include "webview_proxy_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kProbeTimeoutMs = 30000;

const char* stateName(WebViewRuntimeCheck::State state) {
  switch (state) {
    case WebViewRuntimeCheck::State::none:
      return "null";
    case WebViewRuntimeCheck::State::checking:
      return "checking";
    case WebViewRuntimeCheck::State::success:
      return "success";
    case WebViewRuntimeCheck::State::failed:
      return "failed";
  }
  return "null";
}

class MessageRelay final : public IVNRPCMsgListener {
 public:
  explicit MessageRelay(std::weak_ptr<WebViewRuntimeCheck> check) : _check(std::move(check)) {}
  void callbackVNRPCMsgNotify(int id, const QVariantList& message, const vn::core_link::VNMsgHeaderView&) override {
    if (const std::shared_ptr<WebViewRuntimeCheck> check = _check.lock()) check->callbackVNRPCMsgNotify(id, message);
  }

 private:
  std::weak_ptr<WebViewRuntimeCheck> _check;
};

// The probe: a hidden view made from the option, and a blank page that must load in it: a view
// object alone proves nothing about the engine's helper processes.
QCoro::Task<bool> probeView(std::shared_ptr<WebViewOption> option) {
  IWebviewPlatform* component = RireDedodir::createWebview(option);
  const std::unique_ptr<IWebviewPlatform> owner(component);
  const std::shared_ptr<RireDedOdir2Controller> controller = component->getController();
  bool ok = false;
  try {
    co_await controller->init();
    WebviewController* view = controller->webview();
    if (view != nullptr && view->page() != nullptr) {
      vn::kit::SharedFuture<bool> loaded;
      QObject::connect(view, &WebviewController::loadFinished, view, [loaded](bool done) mutable { loaded.complete(done); });
      QObject::connect(view, &WebviewController::renderProcessTerminated, view,
                       [loaded]() mutable { loaded.complete(false); });
      const std::unique_ptr<vn::toolkit::Timer> timeout =
          vn::toolkit::singleShot(kProbeTimeoutMs, [loaded]() mutable { loaded.complete(false); });
      view->setHtml(u"<!doctype html><title>probe</title>"_s);
      ok = co_await loaded.wait();
    }
  } catch (const std::exception& error) {
    VnLogger::error(u"[WebViewInitializer] [initialize] probe: "_s + QString::fromUtf8(error.what()));
  }
  component->webview_dispose();
  co_return ok;
}

}  // namespace

WebViewRuntimeCheck::Services WebViewRuntimeCheck::defaultServices() {
  Services services;
  services.probe = probeView;
  services.checkNodeExist = [] { return QFileInfo::exists(vn::platform::webViewRuntimePath()); };
  services.isServiceConnected = [] { return VNRpcclientMgr::share().isConnect(); };
  services.downloadRuntime = [] {
    VNRpcclientMgr::share().downloadBinaryFile(vn::platform::webViewRuntimeFileName(), u"1.0.0"_s, u"uikit"_s, false);
  };
  services.certificateVerify = [] { return PexaHttpOverrides::certificateVerify(); };
  services.applyProxy = [](std::shared_ptr<WebViewOption> option) -> QCoro::Task<> {
    co_await WebviewProxyUtils::applyTo(option);
  };
  return services;
}

WebViewRuntimeCheck::WebViewRuntimeCheck(Services services) : _services(std::move(services)) {}

WebViewRuntimeCheck::~WebViewRuntimeCheck() {
  if (_listener) vnRemoveListener(_listener.get());
}

namespace {

std::weak_ptr<WebViewRuntimeCheck>& installedCheck() {
  static std::weak_ptr<WebViewRuntimeCheck> check;
  return check;
}

}  // namespace

std::shared_ptr<WebViewRuntimeCheck> WebViewRuntimeCheck::installForEngine() {
  auto check = std::make_shared<WebViewRuntimeCheck>();
  check->_listener = std::make_shared<MessageRelay>(check);
  vNAddListener(check->_listener);
  WebViewInitializer::install(check);
  installedCheck() = check;
  return check;
}

void WebViewRuntimeCheck::checkOnFirstView() {
  const std::shared_ptr<WebViewRuntimeCheck> check = installedCheck().lock();
  if (!check || check->_state != State::none) return;
  checkDetached();
}

void WebViewRuntimeCheck::checkDetached() {
  [](std::shared_ptr<WebViewInitializer> check) -> QCoro::Task<> {
    try {
      co_await check->initialize();
    } catch (const std::exception& error) {
      VnLogger::warning(u"[WebViewInitializer] [initialize] "_s + QString::fromUtf8(error.what()));
    }
  }(WebViewInitializer::instance());
}

QCoro::Task<> WebViewRuntimeCheck::initialize() {
  if (_state == State::success) co_return;
  vn::kit::SharedFuture<bool> waiter;
  _waiters.append(waiter);
  if (_state != State::checking) {
    VnLogger::debug(u"[WebViewInitializer] [initialize] current state is :"_s + QString::fromLatin1(stateName(_state)) +
                    u", start checking"_s);
    _state = State::checking;
    check();
  }
  co_await waiter.wait();
}

QCoro::Task<> WebViewRuntimeCheck::waitIfChecking() {
  if (_state != State::checking) co_return;
  vn::kit::SharedFuture<bool> waiter;
  _waiters.append(waiter);
  try {
    co_await waiter.wait();
  } catch (const std::exception&) {
    // Only the end of the check matters here.
  }
}

QCoro::Task<bool> WebViewRuntimeCheck::runProbe() {
  auto option = std::make_shared<WebViewOption>();
  if (_services.applyProxy) co_await _services.applyProxy(option);
  option->enableDevTools = false;
  option->ignoreCertificateErrors = _services.certificateVerify ? !_services.certificateVerify() : false;
  bool ok = _services.probe ? co_await _services.probe(option) : false;
  co_return ok;
}

QCoro::Task<> WebViewRuntimeCheck::check() {
  const bool ok = co_await runProbe();
  if (ok) {
    _state = State::success;
    VnLogger::debug(u"[WebViewInitializer] [initialize] init success"_s);
    completeAll();
    co_return;
  }
  if (_services.checkNodeExist && _services.checkNodeExist()) {
    VnLogger::debug(u"[WebViewInitializer] [initialize] node.dll exists"_s);
    co_await reprobe();
  } else if (_services.isServiceConnected && _services.isServiceConnected()) {
    _downloadCount = 0;
    startDownload();
  } else {
    _state = State::failed;
    VnLogger::error(u"[WebViewInitializer] [initialize] init failed,VNRpcclientMgr not connected"_s);
    failAll(u"Service not connected"_s);
  }
}

QCoro::Task<> WebViewRuntimeCheck::reprobe() {
  const bool ok = co_await runProbe();
  if (ok) {
    _state = State::success;
    completeAll();
    VnLogger::info(u"[WebViewInitializer] [initialize] Reinitialize success"_s);
  } else {
    _state = State::failed;
    VnLogger::error(u"[WebViewInitializer] [initialize] Reinitialize failed"_s);
    failAll(u"Reinitialize failed"_s);
  }
}

void WebViewRuntimeCheck::startDownload() {
  if (_services.downloadRuntime) _services.downloadRuntime();
}

void WebViewRuntimeCheck::callbackVNRPCMsgNotify(int id, const QVariantList& list) {
  if (id != int(RpcClientMsgIDType::wmDownloadResult) || list.size() < 3) return;
  if (pexaSafeInt(list.at(2)) != 0) return;
  if (pexaSafeInt(list.at(1)) == 0) {
    reprobe();
    return;
  }
  _state = State::failed;
  VnLogger::error(u"[WebViewInitializer] [initialize] download node.dll failed,download count:"_s +
                  QString::number(_downloadCount));
  if (_downloadCount > 0) {
    failAll(u"Download node.dll failed"_s);
  } else {
    ++_downloadCount;
    startDownload();
  }
}

void WebViewRuntimeCheck::completeAll() {
  const QList<vn::kit::SharedFuture<bool>> waiters = std::exchange(_waiters, {});
  for (vn::kit::SharedFuture<bool> waiter : waiters) waiter.complete(true);
}

void WebViewRuntimeCheck::failAll(const QString& message) {
  const QList<vn::kit::SharedFuture<bool>> waiters = std::exchange(_waiters, {});
  for (vn::kit::SharedFuture<bool> waiter : waiters) waiter.fail(std::make_exception_ptr(RireDedOdirException(message)));
}
