#include "w8_detection_product_services.h"

#include <chrono>
#include <exception>
#include <memory>
#include <utility>

#include "app_main_windows_listener_manager.h"
#include "app_window_manager.h"
#include "multi_window.h"
#include "p_http_response.h"
#include "pexa_http.h"
#include "pexa_path_define.h"
#include "ub_badge_create_manager.h"
#include "ub_root_type.h"
#include "uikit_w8.h"
#include "user_agent_utils.h"
#include "vn_account.h"
#include "vn_account_mgr.h"
#include "vn_logger.h"
#include "w8_desktop_vm.h"
#include "w8_dev_info.h"
#include "w8_upload_operation_data_request.h"
#include "w8_widget_mgr.h"

using namespace Qt::Literals::StringLiterals;
using vn::toolkit::MultiWindow;
using vn::toolkit::WindowController;

namespace {

// The engine's window host; a detection that runs before the engine installed one fails its tick.
MultiWindow& host() {
  MultiWindow* multiWindow = MultiWindow::instance();
  if (multiWindow == nullptr) throw vn::toolkit::MultiWindowError(u"no window host in this engine"_s);
  return *multiWindow;
}

QCborMap flag(bool on) {
  QCborMap arguments;
  arguments.insert(u"on"_s, on);
  return arguments;
}

}  // namespace

bool W8DetectionProductServices::windowManagerReady() { return AppWindowManager::share().isInit(); }

QCoro::Task<bool> W8DetectionProductServices::checkW8Exist() {
  auto read = W8DesktopVM::share().getCheckW8ValueByConfig();
  const bool on = co_await std::move(read);
  co_return on;
}

QCoro::Task<bool> W8DetectionProductServices::isVidPidExist() {
  auto ask = w8Instance().isVidPidExist();
  const bool present = co_await std::move(ask);
  co_return present;
}

QCoro::Task<> W8DetectionProductServices::release() {
  auto close = w8Instance().release();
  co_await std::move(close);
}

QCoro::Task<> W8DetectionProductServices::setLedStatus(int status) {
  auto light = w8Instance().setLedStatus(status);
  co_await std::move(light);
}

QCoro::Task<> W8DetectionProductServices::createCircleFloatWindow() {
  QCborMap arguments;
  arguments.insert(u"isShowAtOnce"_s, false);
  // The badge is off the taskbar and has no title bar; the title names it to the window manager.
  arguments.insert(u"title"_s, u"W0.8"_s);
  auto create = UBBadgeCreateManager::share().createSubWindow(QString::fromUtf16(W8WidgetMgr::kCircleFloatKey),
                                                              UBRootType::circleFloatView, std::move(arguments));
  co_await std::move(create);
}

QCoro::Task<QString> W8DetectionProductServices::windowId(QString keyCode) {
  auto lookUp = AppWindowManager::share().getWindowId(std::move(keyCode));
  const QString id = co_await std::move(lookUp);
  co_return id;
}

QCoro::Task<bool> W8DetectionProductServices::isVisible(int windowId) {
  auto ask = host().windowOperation(windowId, u"isVisible"_s, {});
  const QCborValue answer = co_await std::move(ask);
  co_return answer.toBool();
}

QCoro::Task<bool> W8DetectionProductServices::isFullScreen(int windowId) {
  auto ask = WindowController(host(), windowId).isFullScreen();
  const bool full = co_await std::move(ask);
  co_return full;
}

QCoro::Task<> W8DetectionProductServices::setAlwaysOnTop(int windowId, bool on) {
  MultiWindow& multiWindow = host();
  auto onTop = multiWindow.windowOperation(windowId, u"setAlwaysOnTop"_s, flag(on));
  co_await std::move(onTop);
  if (!on) co_return;
  auto show = WindowController(multiWindow, windowId).show();
  co_await std::move(show);
}

QCoro::Task<> W8DetectionProductServices::setSkipTaskbar(int windowId, bool on) {
  auto taskbar = WindowController(host(), windowId).setSkipTaskbar(on);
  co_await std::move(taskbar);
}

QCoro::Task<> W8DetectionProductServices::hide(int windowId) {
  auto hideWindow = WindowController(host(), windowId).hide();
  co_await std::move(hideWindow);
}

QCoro::Task<QCborValue> W8DetectionProductServices::sendToSub(QString method, QString windowId, QCborMap payload) {
  auto send = AppWindowManager::share().sendMessageToSub(std::move(method), std::move(windowId), std::move(payload));
  const QCborValue answer = co_await std::move(send);
  co_return answer;
}

void W8DetectionProductServices::addMainHandler(QString method,
                                                std::function<QCoro::Task<QCborValue>(QCborMap)> handler) {
  AppMainWindowsListenerManager::share().addMethodListener(method, std::move(handler));
}

void W8DetectionProductServices::removeMainHandler(QString method) {
  AppMainWindowsListenerManager::share().removeMethodListener(method);
}

W8UploadOperationDataProductServices::W8UploadOperationDataProductServices(std::function<QString()> fastcode)
    : _fastcode(std::move(fastcode)) {}

QCoro::Task<W8RecordFacts> W8UploadOperationDataProductServices::facts() {
  W8RecordFacts facts;
  VNAccountMgr& accounts = VNAccountMgr::share();
  const std::shared_ptr<VNAccount> account = accounts.currentAccount();
  if (accounts.isLoginSuccess() && account) facts.userId = account->userid();
  if (_fastcode) facts.fastcode = _fastcode();
  auto version = UserAgentUtils::getAppVersion();
  facts.appVersion = co_await std::move(version);
  try {
    auto clientId = accounts._loadClientIdIfNotExistPCClient();
    facts.clientId = co_await std::move(clientId);
  } catch (const std::exception& error) {
    // A record without this PC's client id still tells the box's use.
    VnLogger::warning(u"[w8_upload_operation_data] [constituentW8Json] no client id: "_s + QString::fromUtf8(error.what()));
  }
  const W8DevInfo& info = W8DevInfo::share();
  facts.sn = info.sn;
  facts.deviceName = info.deviceName;
  facts.hwVersion = info.hwVersion;
  facts.hdmiStatus = info.hdmiStatus;
  co_return facts;
}

QString W8UploadOperationDataProductServices::folder() { return PPathDefine::getUserAppSupport() + u"/"_s; }

QCoro::Task<bool> W8UploadOperationDataProductServices::upload(QString body) {
  auto send = PexaHttp::share().fire(std::make_shared<W8UploadOperationDataRequest>(std::move(body)));
  const PHttpResponse response = co_await std::move(send);
  const int status = response.statusCode.value_or(0);
  co_return status >= 200 && status < 300;
}

int64_t W8UploadOperationDataProductServices::nowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}
