/*
 * Turns service states, service messages and push-channel states into the fields behind the status
 * hint, and emits changed() when they are updated. A separate listener object is registered with
 * the three sources and forwards to the view model until dispose() cuts the link. A state
 * notification only prompts a fresh read of the login status, which clientConnectStatusChange
 * compares with the last one before acting. Messages drive the retry countdown, the question
 * whether this shell may start, and its exit. Callbacks that can outlive the model hold weak
 * references to it.
 */
#include "client_connect_view_model.h"

#include <QtCore/QPointer>

#include "app_localizations.h"
#include "dialog/pexa_alert_dialog.h"
#include "global.h"
#include "home_services.h"
#include "home_tasks.h"
#include "home_view_model.h"
#include "l10n.h"
#include "local_host_add_failed_un_online.h"
#include "router_dialog.h"
#include "pexa_router.h"
#include "rpc_client_msg_id_type.h"
#include "rpcclient_events.h"
#include "time_source.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using vn::home::runDetached;

// Stands between the sources and the view model, so they hold this object and not a QObject whose
// lifetime they don't control. After forget() a late callback finds a null owner and does nothing.
class ClientConnectListeners final : public IVNRPCMsgListener,
                                     public IVNRPCStateListener,
                                     public IWebSocketConnectionStateListener {
 public:
  explicit ClientConnectListeners(ClientConnectViewModel* owner) : _owner(owner) {}
  void forget() { _owner = nullptr; }
  void callbackVNRPCMsgNotify(int id, const QVariantList& message,
                              const vn::core_link::VNMsgHeaderView& header) override {
    if (_owner) _owner->callbackVNRPCMsgNotify(id, message, header);
  }
  void callbackVNRPCStateNotify(int status, const QVariantList& message) override {
    if (_owner) _owner->callbackVNRPCStateNotify(status, message);
  }
  void onConnectionStateChanged(WebSocketConnectionState state) override {
    if (_owner) _owner->onConnectionStateChanged(state);
  }

 private:
  ClientConnectViewModel* _owner;
};

namespace {

const QString kConnectTag = u"[client_connect_view_model] "_s;

// Detail codes of a sign-in failure after which the failed hint no longer counts down.
bool clearsCountdown(int code) {
  switch (code) {
    case 9: case -11: case -1: case -6: case 21: case 1204: case 1200: case 19: case 3: return true;
    default: return false;
  }
}

}  // namespace

ClientConnectViewModel::ClientConnectViewModel(QObject* parent)
    : QObject(parent), wsState(VNWebSocketMgr::share().connectionState()) {
  _listeners = std::make_shared<ClientConnectListeners>(this);
  vnAddStatusListener(_listeners);
  vNAddListener(_listeners);
  VNWebSocketMgr::share().setConnectionStateListener(_listeners);
}

ClientConnectViewModel::~ClientConnectViewModel() {
  *_alive = false;
  dispose();
}

void ClientConnectViewModel::_notify() {
  // After dispose() the fields may still change, but no signal is sent.
  if (!_disposed) Q_EMIT changed();
}

void ClientConnectViewModel::callbackVNRPCStateNotify(int, const QVariantList& items) {
  // The items only show that the notification is complete; their content and the status argument
  // are not used, because the status is read from the service.
  if (items.size() >= 3) runDetached(clientConnectStatusChange(), kConnectTag);
}

QCoro::Task<> ClientConnectViewModel::clientConnectStatusChange() {
  HomeServices& services = HomeServices::instance();
  const int status = services.serviceLoginStatus();
  int detail = 0;
  // The detail is read only when not signed in, and stays 0 if the service has no such property.
  if (status != 1) {
    if (const auto text = services.serviceProperty(1, QString())) detail = static_cast<int>(HomeViewModel::itemAsInt(*text));
  }
  // Repeats are dropped by the pair: (3, 0) after (3, 0) does nothing, while (3, 4) after (3, 0)
  // goes on. The first call always passes, since an empty optional equals no number. The pair is
  // stored before the suspension below, so a repeat arriving meanwhile is dropped too.
  if (_lastLoginStatus == status && _lastErrorCode == detail) co_return;
  _lastLoginStatus = status;
  _lastErrorCode = detail;
  switch (status) {
    case 1:
      rpcStatus = RpcConnectStatus::success;
      _notify();
      services.preCreateDesktopSubWindow();
      // The member owns the timer, so a second sign-in within the 3000 ms replaces the one still
      // waiting.
      _shortcutTimer = vn::toolkit::singleShot(3000, [] { HomeServices::instance().handleShortcutConnect(); });
      break;
    case 2:
      rpcStatus = RpcConnectStatus::logging;
      _notify();
      break;
    case 3:
      // With status 3, detail 4 sets up the RPC client again and shows a failure; other details
      // count as still connecting.
      if (detail == 4) {
        services.initRpcServerClient();
        rpcStatus = RpcConnectStatus::failed;
      } else {
        rpcStatus = RpcConnectStatus::connecting;
      }
      _notify();
      break;
    case 0: {
      addHostFailed(detail);
      // The flag is only cleared here; retryCountDown() sets it.
      if (clearsCountdown(detail)) showRetryCountdown = false;
      rpcStatus = RpcConnectStatus::failed;
      // Sent before the suspension, so the hint does not wait for the notice windows to close.
      _notify();
      std::weak_ptr<bool> alive = _alive;
      co_await services.closeControlledNoticeWindows();
      // The model is the only owner of _alive, so the weak pointer expires with it. From here on
      // no member may be used without this test.
      if (alive.expired()) co_return;
      HomeServices::instance().sendToMain(u"connectGroupCloseAllConnection"_s, {});
      break;
    }
    default:
      break;
  }
}

void ClientConnectViewModel::callbackVNRPCMsgNotify(int id, const QVariantList& items,
                                                    const vn::core_link::VNMsgHeaderView&) {
  // Items 1 and 2 are read below, so shorter messages are ignored, except the exit order, which
  // needs no items.
  const bool valid = items.size() >= 3;
  switch (toRpcClientMsgIDType(id)) {
    case RpcClientMsgIDType::wmRetryCountDown:
      if (valid) retryCountDown(items.at(1));
      break;
    case RpcClientMsgIDType::wmShellCanStart:
      if (valid) canStartShell(items.at(1).toString(), items.at(2).toString());
      break;
    case RpcClientMsgIDType::wmExitShell:
      VnLogger::info(kConnectTag + u"[callbackVNRPCMsgNotify] received wmExitShell message, exiting shell"_s);
      runDetached(_handleExitShell(), kConnectTag);
      break;
    default:
      break;
  }
}

void ClientConnectViewModel::retryCountDown(const QVariant& item) {
  rpcStatus = RpcConnectStatus::failed;
  // The service supplies the number and each message overwrites it; nothing counts down locally.
  retryCountdown = static_cast<int>(HomeViewModel::itemAsInt(item));
  showRetryCountdown = true;
  _notify();
}

void ClientConnectViewModel::handleReconnect() {
  retryCountdown = 0;
  // Set before the relogin call, so a status change reported during that call is not overwritten
  // afterwards.
  rpcStatus = RpcConnectStatus::reconnecting;
  HomeServices::instance().reloginControled();
  _notify();
}

void ClientConnectViewModel::onConnectionStateChanged(WebSocketConnectionState state) {
  if (state == wsState) return;
  wsState = state;
  _notify();
}

void ClientConnectViewModel::addHostFailed(int errorCode) {
  // Code 1101 brings the dialog and leaves the countdown showing; 1204 brings the dialog and,
  // through clearsCountdown(), also hides the countdown.
  if (errorCode != 1101 && errorCode != 1204) return;
  // The bind callback may fire after the model has gone, hence the weak pointer; the root widget
  // is looked up only when it fires.
  QPointer<ClientConnectViewModel> self(this);
  HomeServices::instance().addBindCallBack([self] {
    if (self) self->showAddHostErrorDialog(Global::appContextOrNull());
  });
}

void ClientConnectViewModel::showAddHostErrorDialog(QWidget*) {
  // The root is read afresh and the argument is ignored, so passing null is fine.
  QWidget* root = Global::appContextOrNull();
  if (root == nullptr) {
    VnLogger::error(kConnectTag + u"[showAddHostErrorDialog] no root context"_s);
    return;
  }
  LocalHostAddFailedUnOnline::Options options;
  options.content = getLocalizations(root).addToDevicesFailedDelete();
  // Both callbacks capture nothing and go through the service instance, so the dialog keeps
  // working without the model.
  options.rejoinCallback = [] {
    HomeServices& services = HomeServices::instance();
    services.track(u"导航_首页"_s, u"首页_绑定主机失败"_s, u"重新绑定"_s);
    services.bindClient();
  };
  options.closeCallback = [] {
    HomeServices& services = HomeServices::instance();
    services.track(u"导航_首页"_s, u"首页_绑定主机失败"_s, u"取消"_s);
    services.unBindClient();
  };
  runDetached(LocalHostAddFailedUnOnline::show(root, std::move(options)), kConnectTag);
}

void ClientConnectViewModel::canStartShell(const QString& item1, const QString& item2) {
  // "1" means this shell may start, so nothing is asked. With "0" and "1" the user can run later
  // or end the other shell; with "0" and "0" there is only a confirmation.
  if (item1 == u"1"_s) return;
  QWidget* root = Global::appContextOrNull();
  if (root == nullptr) {
    VnLogger::error(kConnectTag + u"[canStartShell] no root context"_s);
    return;
  }
  const bool canKill = item2 == u"1"_s;
  QPointer<ClientConnectViewModel> self(this);
  auto builder = [self, canKill](QWidget* parent) -> QWidget* {
    auto* page = new QWidget(parent);
    QPointer<QWidget> pageRef(page);
    // The page is held weakly, so a pop after it has gone does nothing.
    auto pop = [pageRef] {
      if (!pageRef.isNull()) PexaRouter::pop(pageRef);
    };
    const AppLocalizations& texts = getLocalizations(parent);
    PexaAlertDialog::Options options;
    options.context = parent;
    options.title = texts.rdQuitTitle();
    options.content = texts.shellOtherWinUserLogin();
    options.showCloseButton = true;
    // In both variants, closing the dialog counts as running later, which quits this shell's
    // message loop.
    options.closeCallback = [self, pop] {
      if (self) self->_handleRunLater();
      pop();
    };
    if (canKill) {
      options.cancelText = texts.shellRunLaterBtn();
      options.sureText = texts.shellKillOtherBtn();
      options.cancelCallback = [self, pop] {
        pop();
        if (self) self->_handleRunLater();
      };
      options.sureCallback = [self, pop] {
        pop();
        if (self) self->_handleKillOtherShell();
      };
    } else {
      options.showCancelBtn = false;
      options.sureText = texts.shellOkBtn();
      options.sureCallback = [self, pop] {
        pop();
        if (self) self->_handleShellCanNotStartConfirm();
      };
    }
    auto* dialog = new PexaAlertDialog(std::move(options), page);
    // The page has no layout, so the dialog is sized first and the page then takes that size.
    dialog->adjustSize();
    page->resize(dialog->size());
    return page;
  };
  RouterDialog::DialogOptions dialog;
  // A click outside must not dismiss the dialog, because the shell needs an answer.
  dialog.barrierDismissible = false;
  runDetached(RouterDialog::showDialog(std::move(builder), root, dialog), kConnectTag);
}

void ClientConnectViewModel::_handleKillOtherShell() {
  VnLogger::info(kConnectTag + u"[_handleKillOtherShell] kill other shell"_s);
  // Of the dialog's choices, this one alone does not ask this shell to quit.
  HomeServices::instance().killOtherShell();
}

void ClientConnectViewModel::_handleShellCanNotStartConfirm() {
  VnLogger::info(kConnectTag + u"[_handleShellCanNotStartConfirm] shell cannot start, exiting message loop"_s);
  HomeServices::instance().quitMsgLoop();
}

void ClientConnectViewModel::_handleRunLater() {
  _handleShellCanNotStartConfirm();
  VnLogger::info(kConnectTag + u"[_handleRunLater] user choose run later"_s);
}

QCoro::Task<> ClientConnectViewModel::_handleExitShell() {
  VnLogger::info(kConnectTag + u"[_handleExitShell] starting cleanup process..."_s);
  HomeServices& services = HomeServices::instance();
  try {
    // Each step is awaited before the next: connections, then the tray, then the app's exit. A
    // std::exception skips the remaining steps, so if the tray fails the exit step is not run. No
    // member is used after a suspension, so the alive flag isn't needed.
    co_await services.disconnectAndClosePluginConnect();
    co_await services.disposeTray();
    co_await services.exitAppKeepService();
    VnLogger::info(kConnectTag + u"[_handleExitShell] cleanup completed, quitting message loop"_s);
  } catch (const std::exception& e) {
    VnLogger::error(kConnectTag + u"[_handleExitShell] cleanup error occurred: "_s + QString::fromUtf8(e.what()));
  }
  // Outside the try block, so the shell still quits after a cleanup error that was caught and
  // logged.
  HomeServices::instance().quitMsgLoop();
}

void ClientConnectViewModel::dispose() {
  // The destructor calls this again after an explicit dispose(), so a second call must do nothing.
  if (_disposed) return;
  _disposed = true;
  vnRemoveStatusListener(_listeners.get());
  vnRemoveListener(_listeners.get());
  VNWebSocketMgr::share().removeConnectionStateListener(_listeners);
  // Comes after the removals and clears the owner, in case a source still holds the listener.
  _listeners->forget();
}
