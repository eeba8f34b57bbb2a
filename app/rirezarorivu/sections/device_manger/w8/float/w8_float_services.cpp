#include "w8_float_services.h"

#include "w8_download_vm.h"
#include "w8_upgrade_mgr.h"

#include <utility>

#include "app_sub_windows_listener_manager.h"
#include "app_window_create_manager.h"
#include "app_window_manager.h"
#include "multi_window.h"
#include "track_log.h"
#include "ub_badge_create_manager.h"
#include "ub_root_type.h"
#include "w8_send_message_model.h"
#include "w8_widget_mgr.h"

using namespace Qt::Literals::StringLiterals;
using vn::toolkit::MultiWindow;
using vn::toolkit::MultiWindowError;
using vn::toolkit::WindowController;

namespace {

MultiWindow& host() {
  MultiWindow* multiWindow = MultiWindow::instance();
  if (multiWindow == nullptr) throw MultiWindowError(u"no window host in this engine"_s);
  return *multiWindow;
}

class ProductFloatServices final : public W8FloatServices {
 public:
  QString ownWindowId() override { return ownWindowIdText(); }
  QCoro::Task<int> attachWinId() override {
    auto ask = W8WidgetMgr::share().getW8AttachViewWinId();
    const int id = co_await std::move(ask);
    co_return id;
  }
  QCoro::Task<int> circleFloatWinId() override {
    auto ask = W8WidgetMgr::share().getW8CircleFloatViewWinId();
    const int id = co_await std::move(ask);
    co_return id;
  }
  QCoro::Task<QString> controlId() override {
    auto ask = W8WidgetMgr::share().getW8ControlViewId();
    const QString id = co_await std::move(ask);
    co_return id;
  }
  QCoro::Task<int> controlWinId() override {
    auto ask = W8WidgetMgr::share().getW8ControlViewWinId();
    const int id = co_await std::move(ask);
    co_return id;
  }
  QCoro::Task<bool> isVisible(qint64 windowId) override {
    auto ask = host().windowOperation(windowId, u"isVisible"_s, {});
    const QCborValue answer = co_await std::move(ask);
    co_return answer.toBool();
  }
  QCoro::Task<> hideAtOnce(qint64 windowId) override {
    auto run = WindowController(host(), windowId).hideAtOnce();
    co_await std::move(run);
  }
  QCoro::Task<> setSkipTaskbar(qint64 windowId, bool on) override {
    auto run = WindowController(host(), windowId).setSkipTaskbar(on);
    co_await std::move(run);
  }
  QCoro::Task<> excludeFromCapture(qint64 windowId) override {
    QCborMap arguments;
    arguments.insert(u"on"_s, true);
    auto run = host().windowOperation(windowId, u"excludeFromCapture"_s, std::move(arguments));
    co_await std::move(run);
  }
  QCoro::Task<> createControlView(QString title) override {
    QCborMap arguments;
    arguments.insert(u"isShowAtOnce"_s, false);
    arguments.insert(u"title"_s, title);
    auto create = UBBadgeCreateManager::share().createSubWindow(QString::fromUtf16(W8WidgetMgr::kControlKey),
                                                                UBRootType::controlView, std::move(arguments));
    co_await std::move(create);
  }
  QCoro::Task<QCborValue> sendToSub(QString method, QString windowId, QCborMap payload) override {
    auto send = AppWindowManager::share().sendMessageToSub(method, windowId, std::move(payload));
    const QCborValue answer = co_await std::move(send);
    co_return answer;
  }
  QCoro::Task<> sendDeviceInfoToMain() override {
    auto send = w8_send_message_model::sendW8DeviceInfoToMain();
    co_await std::move(send);
  }
  QCoro::Task<bool> sendTitleToControlView(QString title) override {
    auto send = w8_send_message_model::sendVideoTitleChangedToControlView(std::move(title));
    const bool sent = co_await std::move(send);
    co_return sent;
  }
  void addHandler(QString method, Handler handler) override {
    AppSubWindowsListenerManager::share().addMethodListener(method, std::move(handler));
  }
  void removeHandler(QString method) override { AppSubWindowsListenerManager::share().removeMethodListener(method); }
  void track(QString action, QString value) override {
    TrackLog::Event event;
    event.clientPage = u"W0.8"_s;
    event.action = std::move(action);
    event.value = std::move(value);
    TrackLog::sendDataAnalysisEvent(event);
  }
};

std::shared_ptr<W8FloatServices>& installed() {
  static std::shared_ptr<W8FloatServices> services;
  return services;
}

}  // namespace

std::unique_ptr<W8UpgradeMgr> W8FloatServices::makeUpgradeMgr() { return std::make_unique<W8UpgradeMgr>(); }

QCoro::Task<QString> W8FloatServices::downloadFirmware(QString url, QString md5, QString version) {
  W8DownloadVM download;
  auto fetch = download.downloadFile(std::move(url), std::move(md5), std::move(version));
  const QString path = co_await std::move(fetch);
  co_return path;
}

W8FloatServices& W8FloatServices::instance() {
  std::shared_ptr<W8FloatServices>& services = installed();
  if (!services) services = std::make_shared<ProductFloatServices>();
  return *services;
}

void W8FloatServices::install(std::shared_ptr<W8FloatServices> services) { installed() = std::move(services); }
