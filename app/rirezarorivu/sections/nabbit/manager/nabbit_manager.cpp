/*
 * Opens the companion agent on request: checks its installation and version, installs or updates
 * it when an offer calls for that, then starts the process and links to it over a WebSocket. Each
 * launch first tears down the previous one, then registers handlers and listeners before starting
 * the process, so that early requests and the first connected state are not missed. Every
 * connection leads to an identity send, and later token, theme and language changes go over the
 * same link. The last values sent or handed over are remembered to suppress repeats. Flags kept
 * across suspensions stop overlapping requests from starting a second launch.
 */
#include "nabbit_manager.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>

#include <qcoro/qcorotimer.h>

#include <chrono>

#include <exception>
#include <stdexcept>

#include "download_cancel_token.h"
#include "nabbit_exception.h"
#include "nabbit_process_manager.h"
#include "nabbit_toolsvr_service.h"
#include "nabbit_websocket_manager.h"
#include "pexa_theme_mode.h"
#include "theme_mode_value.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kManagerTag = u"[nabbit_manager] "_s;

}  // namespace

// The process, link and tool server are held by reference and not owned, so they must outlive the
// manager; the service callbacks are moved in and belong to it.
NabbitManager::NabbitManager(NabbitProcessManager& process, NabbitWebSocketManager& link,
                             NabbitToolSvrService& toolSvr, NabbitManagerServices services)
    : _process(process), _link(link), _toolSvr(toolSvr), _s(std::move(services)) {}

// Only the listeners are dropped here; the process, link and tool server are left running unless
// stopNabbit() or dispose() was called before.
NabbitManager::~NabbitManager() { dropListeners(); }

NabbitManager& NabbitManager::share() {
  // Created on the first call and never deleted, so the destructor does not run for this instance
  // and shutdown has to go through dispose().
  static NabbitManager* manager = new NabbitManager(NabbitProcessManager::share(), NabbitWebSocketManager::share(),
                                                    NabbitToolSvrService::share());
  return *manager;
}

// The signal is emitted even when the state is the same as before, so receivers must tolerate
// repeats.
void NabbitManager::_updateState(NabbitManagerState state) {
  _state = state;
  Q_EMIT stateChanged(state);
}

// Only the exact text "en-US" gives "en". "en-GB", an empty answer or an unset callback all give
// "zh".
QString NabbitManager::languageText() const {
  return _s.acceptLanguage && _s.acceptLanguage() == u"en-US"_s ? u"en"_s : u"zh"_s;
}

QCoro::Task<> NabbitManager::checkAndRunNabbit(QWidget* context) {
  if (_s.mounted && !_s.mounted(context)) co_return;
  // The uninstall takes a request over while it runs; a download whose dialog was put in the
  // background only shows it again.
  if (_uninstalling) {
    QCoro::Task<> uninstalling = checkUninstallNabbit(context);
    co_await std::move(uninstalling);
    co_return;
  }
  // This is tested before _busy because the request that began the download may still be suspended
  // with _busy set; the later check would swallow the wish to see the dialog again.
  if (_downloading && !_downloadDialogShown) {
    _showDownloadProgressDialog(context);
    co_return;
  }
  // The work below suspends many times, and the event loop can deliver another click in between.
  // That second request ends here instead of starting a parallel install or launch.
  if (_busy) co_return;
  // Both conditions are needed: a process that runs without a connected link cannot be asked to
  // show its window, so it goes through the full relaunch below.
  if (_process.isRunning() && _link.state() == NabbitWebSocketState::connected) {
    _link.sendRequest(u"window::show"_s, {});
    co_return;
  }
  if (_s.themeNotifier) {
    // Without a notifier for this context, the theme and notifier from an earlier request stay in
    // use, or the initial "light" if there were none.
    if (ThemeModeValue* notifier = _s.themeNotifier(context)) {
      _themeNotifier = notifier;
      _theme = PexaThemeModes::modeName(notifier->value());
    }
  }
  _lang = languageText();
  _busy = true;
  try {
    QCoro::Task<bool> checking = _checkNabbitExists();
    const bool installed = co_await std::move(checking);
    // Whatever remains of an incomplete installation is cleared before the version is read and a
    // package is fetched.
    if (!installed) {
      QCoro::Task<> clearing = _clearNabbitDir();
      co_await std::move(clearing);
    }
    QCoro::Task<> reading = _readCurrentVersion();
    co_await std::move(reading);
    QCoro::Task<std::optional<VNPublish>> updating = _checkUpdate();
    const std::optional<VNPublish> publish = co_await std::move(updating);
    // The widget may have gone while the checks above were suspended, so it is asked about again
    // before any dialog uses it. This early return bypasses the end of the method and must release
    // _busy itself.
    if (_s.mounted && !_s.mounted(context)) {
      _busy = false;
      co_return;
    }
    // An installed agent is offered only a newer version: an answer naming the installed one (or
    // an older one) is no update, whatever the publish service sent.
    const bool offered = publish && publish->version && !publish->version->downloadurl.isEmpty() &&
                         (!installed || isNewerVersion(publish->version->versionno.isEmpty() ? publish->versionno
                                                                                            : publish->version->versionno,
                                                       _currentVersion));
    // Three outcomes follow: nothing installed and a package on offer installs it; installed and a
    // newer version on offer asks the user; otherwise the agent is simply started. With 1.2.0
    // installed and 1.2.0 offered, for example, offered is false and the last branch runs.
    if (!installed && offered) {
      QCoro::Task<> installing = _showDownloadDialogAndStart(context, *publish->version);
      co_await std::move(installing);
    } else if (offered) {
      std::optional<bool> updateNow;
      if (_s.showUpgradeDialog) {
        QCoro::Task<std::optional<bool>> asking = _s.showUpgradeDialog(context, *publish);
        updateNow = co_await std::move(asking);
      }
      // A dialog closed without an answer, or no dialog callback at all, counts as a refusal.
      // Refusing an optional update starts the installed version, while refusing a forced one
      // stops the agent and starts nothing.
      if (updateNow.value_or(false)) {
        QCoro::Task<> backingUp = _backupNabbitDir();
        co_await std::move(backingUp);
        co_await QCoro::sleepFor(std::chrono::milliseconds(800));
        // The question, the backup and the pause give the caller's widget time to disappear, so
        // the download dialog is preferably placed over the app's root context.
        QWidget* root = _s.appContext ? _s.appContext() : context;
        QCoro::Task<> installing = _showDownloadDialogAndStart(root, *publish->version);
        co_await std::move(installing);
      } else if (publish->isforce) {
        QCoro::Task<> stopping = stopNabbit();
        co_await std::move(stopping);
      } else {
        QCoro::Task<> running = _runNabbitWithWebSocket();
        co_await std::move(running);
      }
    } else {
      QCoro::Task<> running = _runNabbitWithWebSocket();
      co_await std::move(running);
    }
  } catch (const std::exception& error) {
    const QString text = QString::fromUtf8(error.what());
    VnLogger::error(kManagerTag + u"[checkAndRunNabbit] Exception: "_s + text);
    if (_s.showFailedMsg) {
      // A failed folder cleanup gets its own text when one is supplied; other exceptions show
      // their own message.
      const bool cleanup = dynamic_cast<const NabbitDirCleanupFailedException*>(&error) != nullptr;
      _s.showFailedMsg(cleanup && _s.dirCleanupFailedText ? _s.dirCleanupFailedText() : text);
    }
  }
  _busy = false;
}

// Performs a complete relaunch. A standard exception in the start sequence is logged and handled
// here rather than passed on, so the caller sees a normal return even when the launch failed; the
// error state tells the difference.
QCoro::Task<> NabbitManager::_runNabbitWithWebSocket() {
  _updateState(NabbitManagerState::running);
  try {
    // The old process, its link and the tool server all go before anything new is set up, so the
    // new agent does not share the link or the server with its predecessor.
    QCoro::Task<> stoppingProcess = _process.stopNabbit();
    co_await std::move(stoppingProcess);
    _link.disconnect();
    _link.resetRestartCount();
    QCoro::Task<> stoppingToolSvr = _toolSvr.stop();
    co_await std::move(stoppingToolSvr);

    const QString mcpPath = _s.mcpFullPath ? _s.mcpFullPath() : QString();
    // Taken before the check runs, so it tells whether the program was missing at the start of
    // this launch.
    const bool force = !QFileInfo::exists(mcpPath);
    try {
      if (_s.checkMcpProgram) {
        QCoro::Task<> checking = _s.checkMcpProgram(mcpPath, force);
        co_await std::move(checking);
      }
    } catch (const std::exception&) {
      // A missing MCP program does not keep the agent from running.
    }
    if (force) VnLogger::error(kManagerTag + u"MCP server binary not found at "_s + mcpPath);

    // Handlers are in place before the link connects, because the agent may send requests as soon
    // as it is connected.
    _registerWebSocketHandlers();
    if (_s.listenAccount) {
      _s.listenAccount([this](const QString& token) { accountMgrInfoModify(token); });
    }
    // The manager outlives many launches, so old connections are cut before new ones are made.
    // Otherwise, after three launches one theme change would call the slot three times. The locale
    // listener and the subscriptions below follow the same rule.
    if (_themeListener) QObject::disconnect(_themeListener);
    if (_themeNotifier) {
      _themeListener = connect(_themeNotifier.data(), &ThemeModeValue::changed, this, [this] { onThemeChanged(); });
    }
    if (_localeListener) QObject::disconnect(_localeListener);
    if (_s.listenLocale) _localeListener = _s.listenLocale(this, [this] { onLocaleChanged(); });
    for (const QMetaObject::Connection& subscription : _subscriptions) QObject::disconnect(subscription);
    _subscriptions.clear();
    _subscriptions << connect(&_process, &NabbitProcessManager::exited, this, [this](int code) {
      VnLogger::info(kManagerTag + u"[_runNabbitWithWebSocket] Process exited: "_s + QString::number(code));
      // A new process knows nothing of the identity sent to the old one. Forgetting the token lets
      // the next connection send it again even if it has not changed.
      _lastToken.reset();
    });
    // An agent that ended by itself, or a link that broke, is told: the user sees why the agent
    // went away, and that it comes back (or, after too many ends, that it stays stopped).
    _subscriptions << connect(&_process, &NabbitProcessManager::endedUnasked, this, [this](int, bool restarting) {
      if (!_s.showFailedMsg) return;
      if (restarting) {
        _s.showFailedMsg(_s.exitedRestartingText ? _s.exitedRestartingText()
                                                 : u"PexaNabbit quit unexpectedly and is being restarted"_s);
      } else {
        _s.showFailedMsg(_s.runFailedText ? _s.runFailedText() : u"Launch failed, please try again later"_s);
      }
    });
    _subscriptions << connect(&_link, &NabbitWebSocketManager::lost, this, [this] {
      // An agent that ended took the link with it: its own notice says more (a toast replaces the
      // one before, so the link's notice, coming first, gives way to it when the end follows).
      if (!_process.isRunning()) return;
      if (_s.showFailedMsg) {
        _s.showFailedMsg(_s.linkLostText ? _s.linkLostText() : u"Connection to PexaNabbit lost, reconnecting..."_s);
      }
    });
    _subscriptions << connect(&_link, &NabbitWebSocketManager::messageReceived, this, [](const QJsonObject& message) {
      VnLogger::debug(kManagerTag + u"[_runNabbitWithWebSocket] Received message: "_s +
                      QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    });
    _subscriptions << connect(&_link, &NabbitWebSocketManager::stateChanged, this, [this](NabbitWebSocketState state) {
      VnLogger::debug(kManagerTag + u"[_runNabbitWithWebSocket] WebSocket state: "_s + toString(state));
      // The other states are only logged; the identity can be sent only once the link is up.
      if (state != NabbitWebSocketState::connected) return;
      VnLogger::info(kManagerTag + u"[_runNabbitWithWebSocket] Connected to Nabbit successfully, will send Identity"_s);
      // The coroutine starts at once and goes on after this Task object is destroyed, so the slot
      // does not wait for a token refresh.
      QCoro::Task<> sending = _sendSetupIdentity();
      Q_UNUSED(sending)
    });

    // With no account callback the facts are empty strings, and the agent is started with those.
    const NabbitAccountFacts facts = _s.account ? _s.account() : NabbitAccountFacts{};
    QCoro::Task<NabbitInfo> starting = _process.startNabbit(facts.clientApi, facts.clientId, _lang, facts.llmgwBaseUrl,
                                                            _theme, _s.userAgent ? _s.userAgent() : QString(),
                                                            facts.userId);
    // The port and the authentication token for the link are known only from the started process,
    // so connecting has to come second.
    const NabbitInfo info = co_await std::move(starting);
    QCoro::Task<> connecting = _link.connect(info.wsPort, info.authToken);
    co_await std::move(connecting);
    // Idle means that the launch has finished, not that the agent is stopped.
    _updateState(NabbitManagerState::idle);
    co_return;
  } catch (const std::exception& error) {
    VnLogger::error(kManagerTag + u"[_runNabbitWithWebSocket] Run failed: "_s + QString::fromUtf8(error.what()));
  }
  _updateState(NabbitManagerState::error);
  // The next request installs it afresh.
  QCoro::Task<> clearing = _clearNabbitDir();
  co_await std::move(clearing);
  if (_s.showFailedMsg) _s.showFailedMsg(_s.runFailedText ? _s.runFailedText() : u"Launch failed, please try again later"_s);
}

// Earlier registrations are removed first, so this can run on every launch and leave a single
// handler for each name.
void NabbitManager::_registerWebSocketHandlers() {
  _link.unregisterRequestHandler(u"toolsvr::start"_s);
  _link.unregisterRequestHandler(u"toolsvr::shutdown"_s);
  _link.unregisterEventHandler(u"identity::token-expired"_s);
  _link.registerRequestHandler(u"toolsvr::start"_s, [this](QString, QJsonObject) -> QCoro::Task<QJsonObject> {
    int port = 0;
    // A repeated start request is answered with the port already in use, so the agent may ask more
    // than once without moving the server.
    if (_toolSvr.isRunning() && _toolSvr.port()) {
      port = *_toolSvr.port();
      VnLogger::debug(kManagerTag + u"[_registerWebSocketHandlers] ToolSvr already running, returning existing port: "_s +
                      QString::number(port));
    } else {
      port = _findAvailablePortForToolSvr();
      _toolSvr.registerControllers(_s.controllers ? _s.controllers() : QList<std::shared_ptr<BaseController>>());
      _toolSvr.start(std::make_shared<NabbitToolSvrAuthInterceptor>(), port);
    }
    co_return QJsonObject{{u"http_port"_s, port}, {u"cli_path"_s, _s.mcpFullPath ? _s.mcpFullPath() : QString()}};
  });
  _link.registerRequestHandler(u"toolsvr::shutdown"_s, [this](QString, QJsonObject) -> QCoro::Task<QJsonObject> {
    QCoro::Task<> stopping = _toolSvr.stop();
    co_await std::move(stopping);
    co_return QJsonObject{{u"success"_s, true}};
  });
  _link.registerEventHandler(u"identity::token-expired"_s, [this](QJsonObject) -> QCoro::Task<> {
    QCoro::Task<> sending = _sendSetupIdentity(true);
    co_await std::move(sending);
  });
}

// Tries each port by really listening on it on the local host, and returns the first that
// succeeds. If 15000 is taken and 15001 is free, the result is 15001. When the whole range fails,
// or first is greater than last, it throws.
int NabbitManager::_findAvailablePortForToolSvr() const {
  for (int port = _toolSvrFirstPort; port <= _toolSvrLastPort; ++port) {
    QTcpServer probe;
    // The bounds matter because of the cast: 65536 would become 0, and listening on port 0 lets
    // the system choose a port, so the returned number would not be the one tested.
    if (port > 0 && port <= 65535 && probe.listen(QHostAddress::LocalHost, static_cast<quint16>(port))) {
      probe.close();
      return port;
    }
  }
  throw NabbitException("Cannot find available port");
}

// Sends who is signed in, but only with a user id and a token different from the last one sent.
// With forceRefresh the stored token is bypassed, which is what the token-expired event needs.
QCoro::Task<> NabbitManager::_sendSetupIdentity(bool forceRefresh) {
  const NabbitAccountFacts facts = _s.account ? _s.account() : NabbitAccountFacts{};
  if (facts.userId.isEmpty()) {
    VnLogger::error(kManagerTag + u"[_sendSetupIdentity] send identity failed, userId is invalid"_s);
    co_return;
  }
  QString token;
  // Without a tokenValid callback the stored token is taken as valid and no refresh is made unless
  // forced.
  if (forceRefresh || (_s.tokenValid && !_s.tokenValid())) {
    VnLogger::info(kManagerTag + u"[_sendSetupIdentity] Force refresh token or token expired refresh"_s);
    if (_s.refreshToken) {
      try {
        QCoro::Task<QString> refreshing = _s.refreshToken();
        token = co_await std::move(refreshing);
      } catch (const std::exception&) {
        token.clear();  // a failed refresh leaves no token to send
      }
    }
  } else if (_s.token) {
    token = _s.token().value_or(QString());
  }
  if (token.isEmpty() || (_lastToken && *_lastToken == token)) {
    VnLogger::error(kManagerTag + u"[_sendSetupIdentity] send identity failed, token is invalid"_s);
    co_return;
  }
  // Recorded before sending, with no suspension since the comparison, so two overlapping calls
  // that obtained the same token send it once.
  _lastToken = token;
  _link.sendOrderedRequest(u"setup::identity"_s, {{u"userid"_s, facts.userId},
                                                  {u"client_id"_s, facts.clientId},
                                                  {u"token"_s, token},
                                                  {u"account"_s, facts.accountName}});
}

void NabbitManager::accountMgrInfoModify(const QString& accessToken) {
  // Nothing is lost while the link is down, since reaching the connected state sends the identity
  // with the token current at that time.
  if (_link.state() != NabbitWebSocketState::connected) return;
  if (accessToken.isEmpty() || (_lastToken && *_lastToken == accessToken)) return;
  VnLogger::info(kManagerTag + u"[accountMgrInfoModify] Detected main app token update, proactively syncing to Nabbit"_s);
  // The token passed in serves only for the comparison above; the one sent is read afresh from the
  // token services.
  QCoro::Task<> sending = _sendSetupIdentity();
  Q_UNUSED(sending)
}

void NabbitManager::onThemeChanged() {
  // The notifier is held weakly and may have been destroyed with its context.
  if (!_themeNotifier) return;
  const QString text = PexaThemeModes::modeName(_themeNotifier->value());
  if (text == _theme) return;
  // Stored even when there is no link: the next launch hands this value to the process at start,
  // so a change made while disconnected still arrives.
  _theme = text;
  if (_link.state() == NabbitWebSocketState::connected) _link.sendRequest(u"setup::theme"_s, {{u"theme"_s, text}});
}

void NabbitManager::onLocaleChanged() {
  const QString language = languageText();
  // Compares the mapped texts, so a locale change from "en-GB" to "fr-FR" sends nothing, both
  // being "zh" here.
  if (language == _lang) return;
  _lang = language;
  if (_link.state() == NabbitWebSocketState::connected) _link.sendRequest(u"setup::lang"_s, {{u"lang"_s, language}});
}

// Cuts the account, theme, locale, process and link notifications; the request and event handlers
// registered on the link stay. The theme and locale handles are emptied, so calling it again finds
// nothing to disconnect.
void NabbitManager::dropListeners() {
  if (_s.stopListeningAccount) _s.stopListeningAccount();
  for (const QMetaObject::Connection& subscription : _subscriptions) QObject::disconnect(subscription);
  _subscriptions.clear();
  if (_themeListener) QObject::disconnect(_themeListener);
  if (_localeListener) QObject::disconnect(_localeListener);
  _themeListener = {};
  _localeListener = {};
}

QCoro::Task<> NabbitManager::stopNabbit() {
  // Must precede the stop: with the subscriptions still alive, the ending process or the closing
  // link could raise failure notices for a stop that was intended.
  dropListeners();
  QCoro::Task<> stoppingProcess = _process.stopNabbit();
  co_await std::move(stoppingProcess);
  _link.disconnect();
  QCoro::Task<> stoppingToolSvr = _toolSvr.stop();
  co_await std::move(stoppingToolSvr);
  // The exit subscription that would forget it is gone already: the agent started next (after an
  // uninstall and a new install, say) must be told who is signed in even when the token is the same.
  _lastToken.reset();
}

// The immediate counterpart of stopNabbit(): it is no coroutine, so it returns without waiting for
// the tool server to finish stopping.
void NabbitManager::dispose() {
  dropListeners();
  _process.dispose();
  _link.dispose();
  QCoro::Task<> stopping = _toolSvr.stop();
  Q_UNUSED(stopping)
  _viewModel.dispose();
  // The token is null when no download has created one.
  if (_cancelToken) _cancelToken->cancel(u"User cancelled download"_s);
}
