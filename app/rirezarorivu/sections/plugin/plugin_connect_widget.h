#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "credit_connect_params.h"
#include "plugin_enums.h"
#include "plugin_error.h"
#include "plugin_type.h"
#include "system_type.h"
#include "usbip_login_info.h"

class IPluginMgrCreditListener;
class NetworkChangeEvent;
class CameraVM;
class IPluginMgrStateListener;
class PluginAnimatedBackground;
class PluginConnectAdvPositionedWidget;
class AdManager;
class PluginConnectWidgetBottom;
class PluginLoadingWidget;
class QLabel;
class VNHost;
class ExpressError;
struct RemoteAddrInfo;

namespace vn::toolkit {
class Timer;
}

// The screen that opens one remote feature on one host and stays for the whole life of that
// feature connection: the root of every session tab, of the in-window route and of the
// USB-over-IP helper. It starts the connection through the feature connector, follows the
// connector's state with one step view per state (loading, login, app authorisation, continue as
// a second user, failure, reconnect, camera not found) and lays the connected feature's page over
// them. It never frees the connection objects: closing the screen disconnects the feature.
//
// The member definitions are split by concern: life cycle and state changes
// (plugin_connect_widget.cpp), the state-to-view rules (extension_views_on_plugin_connect_widget),
// the requests and login kinds (extension_requests_on_plugin_connect_widget) and the feature pages
// with the power actions and side features (extension_pages_on_plugin_connect_widget).
class PluginConnectWidget final : public QWidget {
  Q_OBJECT

 public:
  // The in-window route's arguments (the screen outside a session window).
  struct RouteArguments {
    std::shared_ptr<VNHost> host;
    std::optional<PluginType> pluginType;
    QString fastCode;
    QString visitCode;
  };
  struct Params {
    bool isStandalone = false;
    std::optional<QString> keyCode;
    std::optional<UsbIpLoginInfo> usbipLoginInfo;
    bool isSplitScreen = false;
    std::optional<qint64> pluginId;
    std::optional<qint64> channelId;
    std::optional<RouteArguments> routeArguments;
    // The tab's keyboard hook, switched off while the server line changes.
    std::function<void(bool)> enableHookKeybord;
  };

  // The step view a build shows, for owners and tests.
  enum class View {
    none,               // the login kind is not known yet
    loading,            // the loading step
    fastCodeLoading,    // the partner-ID loading step before any connector exists
    appAuthLoading,     // the authorisation loading step
    login,              // the login step
    appAuth,            // the app-authorisation step
    continueAsSecond,   // the question whether to continue as a second user
    failed,             // the failure step
    cameraNotFound,
    reconnect,
    featurePage,        // the connected feature covers the steps
  };

  explicit PluginConnectWidget(Params params, QWidget* parent = nullptr);
  ~PluginConnectWidget() override;

  // IPluginMgrStateListener / IPluginMgrCreditListener, reached through the listener object the
  // connector holds weakly.
  void pluginMgrStateModify(PluginState state, const std::optional<PluginError>& error);
  void _handleStateChange(PluginState state, const std::optional<PluginError>& error);
  // The notice when the network switches to mobile data (standalone screens only).
  void _handlerNetworkChange(const NetworkChangeEvent& event);
  void _sendCreditFirstApp();

  // Handed to the desktop page and to the step views.
  void onSwitchServerLine(qint64 line);
  void onContinueYes();
  void onContinueNo();
  void _handleCancelConnect();
  QCoro::Task<> _handleStartConnect(QString name, QString password, std::optional<QString> captchaVerifyParam = {},
                                    bool isCreditPwd = false, bool isSecondLogin = false,
                                    std::optional<QString> sceneId = {});
  // The failure view's retry.
  void _onReconnect(const QString& code, bool needVerify, std::optional<QString> captchaVerifyParam,
                    std::optional<QString> sceneId);
  // The connector's hooks during the handshake.
  std::optional<ExpressError> _delegateRemoteAddrHook(const RemoteAddrInfo& info, const QString& wireName,
                                                      const std::shared_ptr<VNHost>& host);
  std::optional<qint64> _retryLineHook(const ExpressError& error, qint64 line);
  // The page's own quit function; cancel then only asks the page.
  void setCloseSession(std::function<void()> closeSession) { _closeSession = std::move(closeSession); }

  // What the screen shows and holds, for owners and tests.
  View shownView() const { return _view; }
  QWidget* stepView() const { return _stepView; }
  QWidget* featurePage() const { return _page; }
  PluginLoadingWidget* loadingView() const;
  PluginAnimatedBackground* background() const;
  QWidget* uploadLogLink() const { return _uploadLogLink; }
  // The bottom bar while the authorisation step asks for one; nullptr otherwise.
  PluginConnectWidgetBottom* bottomBar() const;
  PluginBottomType bottomType() const { return _bottomType; }
  QWidget* adCard() const;
  HostLoginType loginType() const { return _loginType; }
  int authTabIndex() const { return _authTabIndex; }
  int retryCount() const { return _retryCount; }
  qint64 serverLine() const { return _serverLine; }
  std::optional<qint64> pendingServerLine() const { return _pendingServerLine; }
  const std::optional<CreditConnectParams>& creditParams() const { return _creditParams; }
  bool connectEnabled() const { return _connectEnabled; }
  bool needVerifyCode() const { return _needVerifyCode; }
  bool noCheckCode() const { return _noCheckCode; }
  bool connectedOnce() const { return _connectedOnce; }
  bool logUploaded() const { return _logUploaded; }
  const std::shared_ptr<VNHost>& host() const { return _host; }
  std::optional<PluginType> pluginType() const { return _pluginType; }
  PluginConnectSourceType sourceType() const { return _pluginConnectSourceType; }
  QString remoteId() const;
  bool isFastCodeConnect() const;

 Q_SIGNALS:
  // The shown step view or the feature page changed.
  void viewChanged();
  // The tab's connection state for its tab strip.
  void connectStatusChanged(bool connected);

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  class Listener;

  // Life cycle (plugin_connect_widget.cpp).
  void initState();
  static QCoro::Task<> _configSubWindow(QPointer<PluginConnectWidget> self);
  static QCoro::Task<> _loadRetryCount(QPointer<PluginConnectWidget> self);
  static QCoro::Task<> _loadLogUploadApi(QPointer<PluginConnectWidget> self);
  // Asks whether the KVM behind an online, unshared host can wake its computer and, when it can,
  // loads its wake-up MAC address into the host record. Nothing on this screen reads the answer.
  static QCoro::Task<> _checkAndInitKvmWakeUpSupport(std::shared_ptr<VNHost> host);
  void _configFromRoute();
  void _onFirstFrame();
  void _handleConnectStatus(PluginState state, const std::optional<PluginError>& error);
  void _trySendFileFlashTransferConnectStatusIfNeed(bool success);
  void _disconnectPlugin(bool closeTab = true);
  // The back request: disconnects a connection that never succeeded and stays.
  bool _onWillPop();
  void dispose();
  PluginType _typeOrDesktop() const { return _pluginType.value_or(PluginType::desktop); }
  PluginState _currentState() const;
  std::optional<PluginError> _currentError() const;
  void _layoutChildren();

  // State to view (extension_views_on_plugin_connect_widget.cpp).
  void rebuild();
  void _buildWidget();
  void _buildTerminal(const std::optional<PluginError>& error, bool toast);
  bool _creditRules(const std::optional<PluginError>& error, bool toast);
  void _buildAppAuthAddWidget(PersonalCreditControlStatus status, const QString& refuseText = {},
                              bool isLoading = false, bool isOnlyUser = false, bool isToastDisplay = false);
  void _buildLoginWidget(bool isToastDisplay);
  void _buildLoadingWidget();
  void _buildContinueDialog();
  QWidget* _buildOnlyLoginWidget(bool isToastDisplay, QWidget* parent);
  PluginLoadingWidget* _buildOnlyLoadingWidget(QWidget* parent, int variant);
  QWidget* _buildAppAuthWidget(const QString& refusalText, PersonalCreditControlStatus status, QWidget* parent);
  void _buildFailedWidget(const std::optional<PluginError>& error);
  void _buildCameraNotFound();
  void _buildReconnect();
  void _buildBottomBar();
  void _setStep(View view, QWidget* step);
  void _onTagChanged(int index);
  void _setBottomStatus(PluginBottomType type);
  void _onLoadingCancel();
  void _onLoadingTimeout();
  void _onVerifyCode(const QString& code);

  // Requests and login kinds (extension_requests_on_plugin_connect_widget.cpp).
  void _prepareCreditSupport();
  bool _getLoginType() const;
  static QCoro::Task<> _initConnectType(QPointer<PluginConnectWidget> self);
  static QCoro::Task<> _autoLoginIfNeed(QPointer<PluginConnectWidget> self);
  static QCoro::Task<> _startRequest(QPointer<PluginConnectWidget> self, QString name, QString password,
                                     std::optional<QString> captchaVerifyParam, bool isCreditPwd,
                                     bool isSecondLogin, std::optional<QString> sceneId);
  static QCoro::Task<> _loadServerLineConfig(QPointer<PluginConnectWidget> self);
  void _loginWaitingInputVisitPassword(qint64 visitType, const QString& remoteId);
  void _setPluginVirtualState(const QString& remoteId, PluginState state);
  std::optional<ExpressError> _delegateRemoteAddr(const std::optional<RemoteAddrInfo>& info, const QString& wireName,
                                                  const std::shared_ptr<VNHost>& host);
  std::optional<qint64> _onExpressLoginFailedRetryLine(const ExpressError& error, qint64 line);
  void _saveNewServerLineConfig(qint64 line);
  void _saveInfo();
  void _dealWithCreditWithExpress();
  QString _requestWireName() const;

  // Feature pages, power actions and side features (extension_pages_on_plugin_connect_widget.cpp).
  void _buildRemotePluginWidget();
  void _buildSplitScreenWidget();
  static QCoro::Task<> _handleRemotePowerAction(QPointer<PluginConnectWidget> self, PluginType type, bool silent);
  static QCoro::Task<QString> _handlePowerAction(QPointer<PluginConnectWidget> self);
  void _handlePowerActionCompletion(const QString& label, const QString& value);
  void _buildUploadLogWidget();
  void _onUploadLog();
  void _startWaitingAd();
  void _showConnectedAd();
  void _handlerNetworkChange(bool switchedToMobile);

  const Params _params;
  std::shared_ptr<Listener> _listener;
  // The same listener object, seen through each interface (the type is complete only in the .cpp).
  std::shared_ptr<IPluginMgrStateListener> _stateListener;
  std::shared_ptr<IPluginMgrCreditListener> _creditListener;

  std::optional<QString> _sysName;
  std::optional<QString> _sysPwd;
  std::optional<QString> _visitPwd;
  std::optional<CreditConnectParams> _creditParams;
  bool _connectEnabled = true;
  std::optional<QString> _visitCode;
  QString _fastCode;
  std::optional<QString> _seamlessPath;
  int _authTabIndex = 0;
  int _retryCount = 5;
  qint64 _startTime = 0;
  bool _isFastCodeRequest = false;
  bool _noCheckCode = false;
  bool _connectStarted = false;
  bool _connectedOnce = false;
  bool _userCancelled = false;
  bool _needVerifyCode = false;
  bool _restartWithCode = false;
  bool _noCheckCodeResolved = false;
  bool _loginTypeResolved = false;
  bool _wasReconnecting = false;
  bool _adShown = false;
  bool _showPwdError = true;
  bool _isFirstSeamless = false;
  bool _isChangeControlConnect = false;
  std::optional<QString> _instanceId;
  QString _changeControlPwd;
  qint64 _serverLine = -1;
  std::optional<qint64> _pendingServerLine;
  bool _logUploaded = false;
  std::shared_ptr<VNHost> _host;
  // Opens the camera while the camera feature starts; handed to the camera page.
  std::shared_ptr<CameraVM> _cameraVM;
  HostLoginType _loginType = HostLoginType::unknown;
  std::optional<PluginType> _pluginType;
  PluginConnectSourceType _pluginConnectSourceType = PluginConnectSourceType::unknown;
  std::function<void()> _closeSession;
  bool _adVisible = false;
  PluginBottomType _bottomType = PluginBottomType::none;
  PluginState _shownState = PluginState::init;
  std::optional<PluginError> _lastError;
  std::optional<QString> _logUploadApi;
  bool _auxChannelSupported = false;
  bool _firstFrameDone = false;
  bool _disposed = false;
  // "network-change-" and this screen's identity, set when the screen subscribes.
  QString _networkChangeSubscriptionName;
  bool _handlingState = false;
  bool _rebuildPending = false;
  bool _powerActionStarted = false;
  // The host's answer to the last power action this screen sent.
  bool _powerActionDone = false;
  bool _splitStarted = false;

  View _view = View::none;
  QPointer<QWidget> _content;
  QPointer<QWidget> _stepView;
  QPointer<QWidget> _page;
  // The loading steps by variant (the step, the authorisation one, the partner-ID one): kept
  // across rebuilds, so a countdown runs on while the screen rebuilds around it.
  QPointer<PluginLoadingWidget> _loadings[3];
  QPointer<PluginLoadingWidget> _loading;
  QPointer<PluginAnimatedBackground> _background;
  QPointer<QWidget> _uploadLogLink;
  QPointer<PluginConnectWidgetBottom> _bottomBar;
  QPointer<PluginConnectAdvPositionedWidget> _adSlot;
  // The waiting screen's ad; shared so that the header needs no complete type.
  std::shared_ptr<AdManager> _waitingAd;
  QPointer<QWidget> _waitingAdView;
  void _setWaitingAdVisible(bool visible);
  QPointer<QWidget> _loginFocusTarget;
  std::unique_ptr<vn::toolkit::Timer> _logApiTimer;

  Q_DISABLE_COPY_MOVE(PluginConnectWidget)
};
