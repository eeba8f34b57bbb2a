#include "home_view_model.h"

#include <QtCore/QPointer>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "credit_app_auth_manager.h"
#include "credit_app_auth_model.h"
#include "credit_apply_open_notify_coordinator.h"
#include "credit_long_connect_mgr.h"
#include "extend_screen_model.h"
#include "extension_home_sub_window_view_model.h"
#include "home_fastcode_view_model.h"
#include "global.h"
#include "home_services.h"
#include "home_tasks.h"
#include "host_status_coordinator.h"
#include "l10n.h"
#include "app_localizations.h"
#include "new_client_mgr.h"
#include "notification_manager.h"
#include "personal_credit_incoming_coordinator.h"
#include "personal_credit_lifecycle_coordinator.h"
#include "personal_credit_notification_coordinator.h"
#include "personal_credit_review_controller.h"
#include "pexa_router.h"
#include "rpcclient_events.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_extend_screen_manager.h"
#include "vn_logger.h"
#include "vn_rc_config.h"
#include "vn_web_socket_mgr.h"
#include "vnp2p_telemetry_handler.h"
#include "ws_receivers.h"

using namespace Qt::Literals::StringLiterals;

// The listener objects the service link and the push channel hold; each forwards to the view
// model while it lives.
class HomeViewModelListeners final : public IVNRPCMsgListener,
                                     public IVNRPCStateListener,
                                     public IVNRcConfigListener,
                                     public IControlStatusChangeListener,
                                     public ISecurityControlListener,
                                     public IHostMgrListener {
 public:
  explicit HomeViewModelListeners(HomeViewModel* owner) : _owner(owner) {}
  void forget() { _owner = nullptr; }

  void callbackVNRPCMsgNotify(int id, const QVariantList& message,
                              const vn::core_link::VNMsgHeaderView& header) override {
    if (_owner) _owner->callbackVNRPCMsgNotify(id, message, header);
  }
  void callbackVNRPCStateNotify(int status, const QVariantList& message) override {
    if (_owner) _owner->callbackVNRPCStateNotify(status, message);
  }
  void callbackVNRcConfigChange(VNRcConfig& config, VNRcConfigKeys key) override {
    if (_owner) _owner->callbackVNRcConfigChange(config, key);
  }
  void onControlStatusChange(qint64 remoteId, const QString& state) override {
    if (_owner) _owner->onControlStatusChange(remoteId, state);
  }
  // Only the disconnect order does something; the other three pushes are not acted on here.
  void onControlException(const QString&) override {}
  void onDisconnectPlugin(const QString& clientId) override {
    if (_owner) _owner->onDisconnectPlugin(clientId);
  }
  void onDisconnectPluginSuccess() override {}
  void onControlSensitive() override {}
  void hostMgrRemotesDidChanged() override {
    if (_owner) _owner->hostMgrRemotesDidChanged();
  }
  void hostMgrHostDetailDidChanged(const std::shared_ptr<VNHost>& host) override {
    if (_owner) _owner->hostMgrHostDetailDidChanged(host);
  }

 private:
  HomeViewModel* _owner;
};

namespace {

// The push channel's notices and blacklist updates, handed to the controlled side's relay of the
// main window.
class HomeNoticeAdapters final : public INotifyMessageListener,
                                 public IBlackListsListener {
 public:
  void onNotifyMessage(const entity::NewsClientMessage& m) override {
    vn::home::runDetached(ExtensionHomeSubWindowViewModel::handleNotifyMethod(m),
                          u"[home_view_model] [handleNotifyMethod] "_s);
  }
  void onBlackListsUpdate(const pexa::vornic::remote_blacklist::service::entity::RemoteUserClientBlacklists&) override {
    vn::home::runDetached(ExtensionHomeSubWindowViewModel::handleUpdateBlackList(),
                          u"[home_view_model] [handleUpdateBlackList] "_s);
  }
};

const QString kCreditQrResultRoute = u"/creditQrResult"_s;
const QString kPersonalCreditReviewRoute = u"/personalCreditReview"_s;

// Runs a page push to its end; a failure is logged, never thrown at the caller.
QCoro::Task<> detachTask(QCoro::Task<QVariant> task, QString what) {
  try {
    co_await std::move(task);
  } catch (const std::exception& error) {
    VnLogger::warning(u"[home_view_model] ["_s + what + u"] "_s + QString::fromUtf8(error.what()));
  }
}

// Completes when the page is closed again.
QCoro::Task<> _openCreditQrResult(QVariantMap payload) {
  QWidget* context = Global::appContextOrNull();
  if (context == nullptr) throw std::runtime_error("no main window to open the page in");
  const QVariant arguments(payload);
  QCoro::Task<QVariant> shown = PexaRouter::pushNamed(context, kCreditQrResultRoute, arguments, true);
  co_await std::move(shown);
}

}  // namespace

HomeViewModel::HomeViewModel(Internal) : QObject(nullptr) {}

HomeViewModel::HomeViewModel(QObject* parent) : QObject(parent) { _attach(); }

HomeViewModel::~HomeViewModel() {
  if (_listeners) _listeners->forget();
  if (_controllingStatusCoordinator) _controllingStatusCoordinator->detach();
}

HomeViewModel& HomeViewModel::share() {
  static HomeViewModel instance{Internal{}};
  return instance;
}

void HomeViewModel::_attach() {
  _listeners = std::make_shared<HomeViewModelListeners>(this);
  auto step = [this](const QString& name) { _attachTrace << name; };
  step(u"startPowerStateListener"_s);
  step(u"startWallpaperListener"_s);
  VNRcConfig::share()->addListener(_listeners);
  step(u"VNRcConfig.addListener"_s);
  vNAddListener(_listeners);
  vnAddStatusListener(_listeners);
  step(u"VNRpcclientMgr.vNAddListener+vnAddStatusListener"_s);
  const auto adapters = std::make_shared<HomeNoticeAdapters>();
  VNWebSocketMgr::share().setNotifyListener(adapters);
  VNWebSocketMgr::share().setBlackListListener(adapters);
  VNWebSocketMgr::share().setVNP2PTelemetryListener(std::make_shared<Vnp2pTelemetryHandler>());
  step(u"VNWebSocketMgr.notify+blacklist+Vnp2pTelemetryHandler"_s);
  step(u"ChannelMgrUtils.killChannel"_s);
  VNWebSocketMgr::share().setControlStatusChangeListener(_listeners);
  step(u"RemoteDeviceMgr.attachControlStatusChange"_s);
  _controllingStatusCoordinator =
      std::make_shared<HostStatusCoordinator>([this] { _notifyListeners(); }, 30000, 0, 0);
  _controllingStatusCoordinator->attach();
  step(u"HostStatusCoordinator.attach"_s);
  VNHostMgr::share().addWeakListener(_listeners);
  step(u"VNHostMgr.addWeakListener"_s);
  // The extended screen's QR code carries this device's ID as the home page shows it.
  ExtendScreenModel::share().services().fastcode = [] { return HomeFastCodeViewModel::fastcode(); };
  ExtendScreenModel::share().init();
  step(u"ExtendScreenModel.init"_s);
  VNWebSocketMgr::share().setSecurityControlListener(_listeners);
  step(u"VNWebSocketMgr.setSecurityControlListener"_s);
  // The manager keeps each pushed offer for the sub-windows and passes offers and closings on to
  // the relay.
  VNExtendScreenManager::share().attachExtendScreen(
      [](QString fastcode, QString seed, qint32 seedTtl, qint64 lastTime, qint64 nowTime) {
        vn::home::runDetached(
            ExtensionHomeSubWindowViewModel::handleExtendScreenSend(fastcode, seed, seedTtl, lastTime, nowTime),
            u"[home_view_model] [handleExtendScreenSend] "_s);
      },
      [](QString pcName) {
        vn::home::runDetached(ExtensionHomeSubWindowViewModel::handleExtendScreenClose(pcName),
                              u"[home_view_model] [handleExtendScreenClose] "_s);
      },
      [] { return ExtensionHomeSubWindowViewModel::handleExtendScreenResolutions(); });
  step(u"VNExtendScreenManager.attach"_s);
  {
    // A prohibition pushed for the account deletes its kept keys without waiting.
    CreditLongConnectManager::Services creditServices;
    creditServices.deleteCreditLocalKeys = [] { CreditAppAuthModel::_instance().deleteCreditLocalKeys(); };
    CreditLongConnectManager::share().setServices(std::move(creditServices));
    CreditLongConnectManager::Callbacks credit;
    credit.apply = [](const CreditLongConnectInfo& info) { CreditAppAuthManager::_instance().handleApply(info); };
    credit.prohibit = [](const CreditLongConnectInfo& info) { CreditAppAuthManager::_instance().handleProhibit(info); };
    credit.firstDevice = [](const CreditLongConnectInfo& info) { CreditAppAuthManager::_instance().handleFirstDevice(info); };
    credit.qrcodeScanSuccess = [](const CreditSettingDispatchInfo& info) {
      CreditAppAuthManager::_instance().handleQrcodeScanSuccess(info);
    };
    credit.otherRemote = [](const CreditLongConnectInfo& info) { CreditAppAuthManager::_instance().handleOtherRemote(info); };
    credit.close = [](const CreditLongConnectInfo& info) { CreditAppAuthManager::_instance().handleClose(info); };
    credit.applyOpenNotify = [](const CreditSettingDispatchInfo& info) { CreditApplyOpenNotifyCoordinator::share().handle(info); };
    CreditLongConnectManager::share().attachCredit(std::move(credit));
    // A forced sign-out clears the account's remote-control data and the queued notices.
    HomeServices::setNamedHandler(u"CreditAppAuthManager.clearAccountControlInfo"_s, [] {
      CreditAppAuthManager::_instance().clearAccountControlInfo(HomeServices::instance().accountName().value_or(QString()));
    });
    HomeServices::setNamedHandler(u"CreditApplyOpenNotifyCoordinator.reset"_s,
                                  [] { CreditApplyOpenNotifyCoordinator::share().reset(); });
  }
  step(u"CreditLongConnectManager.attach"_s);
  {
    // The apply-open notices open the owner's QR result page over everything, one at a time.
    CreditApplyOpenNotifyCoordinator& notices = CreditApplyOpenNotifyCoordinator::share();
    notices.setOpenCallback(&_openCreditQrResult);
    notices.setCloseCallback([] {
      QWidget* context = Global::appContextOrNull();
      PexaRouterDelegate* root = context != nullptr ? PexaRouter::getRootRouterDelegate(context) : nullptr;
      if (root == nullptr) return;
      const QList<PexaPagePtr> pages = root->getPages();
      if (pages.size() > 1 && pages.last()->name() == kCreditQrResultRoute) PexaRouter::pop(context, true);
    });
    notices._tryPresent();
  }
  step(u"CreditApplyOpenNotifyCoordinator.presenter"_s);
  {
    // Incoming password-free requests are reviewed full screen while the app is in front; the
    // feature is switched off, so nothing is ever queued.
    PersonalCreditIncomingCoordinator& incoming = PersonalCreditIncomingCoordinator::share();
    incoming.setPresenter([](std::shared_ptr<PersonalCreditReviewController> controller) {
      QWidget* context = Global::appContextOrNull();
      if (context == nullptr) return;
      // The route's page holds the controller while it is shown.
      const QVariant arguments = QVariant::fromValue(static_cast<QObject*>(controller.get()));
      detachTask(PexaRouter::pushNamed(context, kPersonalCreditReviewRoute, arguments, true), u"presenter"_s);
    });
    incoming.setForegroundProvider(
        [] { return std::optional<bool>(PersonalCreditLifecycleCoordinator::share().isResumed()); });
    incoming.setOnEntryFinished([](const PersonalCreditQueuedRequest& entry) {
      PersonalCreditLifecycleCoordinator::share().handleEntryFinished(entry);
    });
    incoming._tryPresent();
    HomeServices::setNamedHandler(u"PersonalCreditIncomingCoordinator.reset"_s,
                                  [] { PersonalCreditIncomingCoordinator::share().reset(); });
  }
  step(u"PersonalCreditIncomingCoordinator.presenter"_s);
  {
    PersonalCreditLifecycleCoordinator& lifecycle = PersonalCreditLifecycleCoordinator::share();
    lifecycle.setTextsProvider([] {
      return PersonalCreditNotificationTexts{l10n().personalCreditNotificationTitle(),
                                             l10n().personalCreditNotificationBody(),
                                             l10n().personalCreditNotificationBodyMonitorWall()};
    });
    lifecycle.observeApplication();
    HomeServices::setNamedHandler(u"PersonalCreditLifecycleCoordinator.onAccountCleared"_s, [] {
      PersonalCreditLifecycleCoordinator::share().onAccountCleared(HomeServices::instance().accountUserId());
    });
  }
  step(u"PersonalCreditLifecycleCoordinator.textProvider"_s);
  // Desktop notifications of incoming requests are neither shown nor withdrawn on this platform.
  PersonalCreditNotificationCoordinator::share().configure(
      [](qint64) { return NotificationManager::instance().showPersonalCreditNotification(); },
      [](qint64) -> QCoro::Task<> { co_return; });
  step(u"PersonalCreditNotificationCoordinator.configure"_s);
  {
    QPointer<HomeViewModel> self(this);
    NewClientMgr::share().attachNewClientInfo([self](qint64 code) {
      if (self) self->_handleLogout(static_cast<int>(code));
    });
  }
  step(u"NewClientMgr.logoutCallback"_s);
  VnLogger::info(u"[home_view_model] HomeViewModel init"_s);
  step(u"_initstate"_s);
  if (HomeServices::instance().rpcConnected()) {
    HomeServices::instance().loadVerifyCode(*this);
    _notifyListeners();
  }
}

void HomeViewModel::_notifyListeners() {
  if (!_disposed) Q_EMIT changed();
}

void HomeViewModel::setEnableAssistance(bool value) {
  if (value == _enableAssistance) return;
  _enableAssistance = value;
  HomeServices& services = HomeServices::instance();
  services.updateFastcodeTemporaryControl(value);
  services.setEnableAssistance(value);
  const auto info = services.loginInfo(false);
  if (info && info->remoteid == u"-1"_s) {
    if (value) {
      services.reLogin();
    } else {
      services.logoutNodisconnectplugin();
    }
  }
  Q_EMIT changed();
}

void HomeViewModel::setResetFcInput(bool value) {
  if (value == _resetFcInput) return;
  _resetFcInput = value;
  if (value) Q_EMIT changed();
}

void HomeViewModel::callbackVNRcConfigChange(VNRcConfig&, VNRcConfigKeys key) {
  switch (key) {
    case VNRcConfigKeys::all:
    case VNRcConfigKeys::useSystemUser:
    case VNRcConfigKeys::useCustomPassword:
    case VNRcConfigKeys::useAppAuth:
    case VNRcConfigKeys::autoRun:
    case VNRcConfigKeys::vcodeRefreshRule:
      Q_EMIT changed();
      break;
    default:
      break;
  }
}

void HomeViewModel::hostMgrRemotesDidChanged() {
  HomeServices::instance().refreshFcHistoryRemarks(*this);
  _notifyListeners();
}

void HomeViewModel::hostMgrHostDetailDidChanged(const std::shared_ptr<VNHost>& host) {
  if (!host || host->fastcode().isEmpty() || !host->fcStateInfo) return;
  HomeServices::instance().refreshFcHistoryRemark(*this, host);
}

void HomeViewModel::onControlStatusChange(qint64 remoteId, const QString& status) {
  const auto host = HomeServices::instance().hostByRemoteId(QString::number(remoteId));
  if (!host) {
    VnLogger::error(u"[home_view_model] [onControlStatusChange] hostInfo is null, remoteId: "_s + QString::number(remoteId));
    return;
  }
  VnLogger::debug(u"[home_view_model] [onControlStatusChange] isControlling: "_s + status + u", remoteId: "_s +
                  QString::number(remoteId));
  host->isBeingControlled = status == u"1"_s;
  // The host list's controlled tag reads the connected flag of the record.
  host->isConnected = host->isBeingControlled;
  Q_EMIT changed();
}

void HomeViewModel::onDisconnectPlugin(const QString& clientId) {
  HomeServices::instance().sendToMain(u"connectGroupCloseAllConnection"_s, {{u"clientid"_s, clientId}});
}

void HomeViewModel::_handleLogout(int errorCode) {
  VnLogger::info(u"[home_view_model] _handleLogout errorCode: "_s + QString::number(errorCode));
  HomeServices& services = HomeServices::instance();
  services.runHandler(u"CreditAppAuthManager.clearAccountControlInfo"_s, {services.accountName().value_or(QString())},
                      false);
  services.runHandler(u"PersonalCreditIncomingCoordinator.reset"_s, {}, false);
  services.runHandler(u"CreditApplyOpenNotifyCoordinator.reset"_s, {}, false);
  services.runHandler(u"PersonalCreditLifecycleCoordinator.onAccountCleared"_s, {services.accountUserId()}, false);
  services.signOutForLogout();
  resetHome();
  services.showDeviceTab();
  services.sendToAllSubWindows(u"logout"_s, {});
}

void HomeViewModel::resetHome() {
  resetFcCtrl();
  resetFcHistory();
}

void HomeViewModel::resetFcHistory() {
  tappedHistoryRecord.reset();
  fcHistoryLoaded = false;
  fcHistoryList.clear();
}

void HomeViewModel::resetFcCtrl() {
  inputViCode.clear();
  inputFastcode.clear();
  inputFastcodeShow.clear();
  setResetFcInput(true);
  isEditVIcode = false;
}

void HomeViewModel::dispose() {
  if (_disposed) return;
  _disposed = true;
  if (!_listeners) return;  // share(): nothing attached
  VNRcConfig::share()->removeListener(_listeners.get());
  vnRemoveListener(_listeners.get());
  vnRemoveStatusListener(_listeners.get());
  VNWebSocketMgr::share().setNotifyListener(nullptr);
  VNWebSocketMgr::share().setBlackListListener(nullptr);
  VNExtendScreenManager::share().detachExtendScreen();
  VNHostMgr::share().removeListener(_listeners);
  VNWebSocketMgr::share().setControlStatusChangeListener(nullptr);
  NewClientMgr::share().detachNewClientInfo();
  VNWebSocketMgr::share().setSecurityControlListener(nullptr);
  CreditLongConnectManager::share().detachCredit();
  _controllingStatusCoordinator->detach();
  ExtendScreenModel::share().unInit();
  _listeners->forget();
}
