#pragma once

#include <QtCore/QList>
#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "base_controller.h"
#include "nabbit_manager_state.h"

class NabbitProcessManager;
class NabbitToolSvrService;
class NabbitWebSocketManager;
class QWidget;
class ThemeModeValue;

// The signed-in account's facts the agent is given.
struct NabbitAccountFacts {
  QString userId;
  QString clientId;
  QString clientApi;
  QString llmgwBaseUrl;
  QString accountName;
};

// What the manager takes from its neighbours; each default asks the owner (the account manager,
// the locale, the MCP program's manager, the tool server's controllers, the toast).
struct NabbitManagerServices {
  std::function<NabbitAccountFacts()> account;
  std::function<std::optional<QString>()> token;
  std::function<bool()> tokenValid;
  std::function<QCoro::Task<QString>()> refreshToken;
  std::function<QString()> acceptLanguage;
  std::function<QString()> userAgent;
  std::function<QString()> mcpFullPath;
  // Makes sure the MCP program is at the path (`force`: it is missing).
  std::function<QCoro::Task<>(QString path, bool force)> checkMcpProgram;
  std::function<QList<std::shared_ptr<BaseController>>()> controllers;
  // The centred failure toast in the app's window (nothing when it has none).
  std::function<void(QString text)> showFailedMsg;
  std::function<QString()> runFailedText;
  std::function<QString()> dirCleanupFailedText;
  // The account manager's info listener: registered, removed.
  std::function<void(std::function<void(QString token)> onTokenChange)> listenAccount;
  std::function<void()> stopListeningAccount;
  // The theme above a context: its mode notifier; the locale's notifier (changed()).
  std::function<ThemeModeValue*(QWidget* context)> themeNotifier;
  // Calls `changed` on every change of the UI locale, for as long as `receiver` lives.
  std::function<QMetaObject::Connection(QObject* receiver, std::function<void()> changed)> listenLocale;
  std::function<bool(QWidget* context)> mounted;

  static NabbitManagerServices defaults();
};

// The installation steps the manager relies on; the installer replaces them. Here: installed when
// the executable exists, no update, clearing removes the program folder.
struct NabbitInstallSteps {
  std::function<QCoro::Task<bool>()> checkNabbitExists;
  std::function<QCoro::Task<>()> readCurrentVersion;
  // Whether an update is offered (the installer's publish record; none here).
  std::function<QCoro::Task<bool>()> checkUpdate;
  std::function<QCoro::Task<>()> clearNabbitDir;
};

// The app's single owner of the companion agent: opens it (installed, started, linked, told who
// is signed in, the theme and the language), answers what it asks of the app (its own tool
// server), keeps it in step, and stops it on sign-out and exit. One per app.
class NabbitManager final : public QObject {
  Q_OBJECT

 public:
  NabbitManager(NabbitProcessManager& process, NabbitWebSocketManager& link, NabbitToolSvrService& toolSvr,
                NabbitManagerServices services = NabbitManagerServices::defaults());
  ~NabbitManager() override;
  Q_DISABLE_COPY_MOVE(NabbitManager)

  static NabbitManager& share();

  QCoro::Task<> checkAndRunNabbit(QWidget* context);
  QCoro::Task<> stopNabbit();
  void dispose();

  NabbitManagerState state() const { return _state; }
  bool isBusy() const { return _busy; }
  QString themeText() const { return _theme; }
  QString langText() const { return _lang; }
  void setInstallSteps(NabbitInstallSteps steps) { _install = std::move(steps); }
  // The agent tool server's free-port range (15000 to 24999; tests make it small).
  void setToolSvrPortRange(int first, int last) {
    _toolSvrFirstPort = first;
    _toolSvrLastPort = last;
  }

  // The account manager's change of the current account's data.
  void accountMgrInfoModify(const QString& accessToken);
  QCoro::Task<> _runNabbitWithWebSocket();
  void _registerWebSocketHandlers();
  QCoro::Task<> _sendSetupIdentity(bool forceRefresh = false);
  int _findAvailablePortForToolSvr() const;

 Q_SIGNALS:
  void stateChanged(NabbitManagerState state);

 private:
  void _updateState(NabbitManagerState state);
  void onThemeChanged();
  void onLocaleChanged();
  QString languageText() const;
  void dropListeners();

  NabbitProcessManager& _process;
  NabbitWebSocketManager& _link;
  NabbitToolSvrService& _toolSvr;
  NabbitManagerServices _s;
  NabbitInstallSteps _install;
  NabbitManagerState _state = NabbitManagerState::idle;
  bool _busy = false;
  bool _downloading = false;
  bool _downloadDialogShown = false;
  bool _uninstalling = false;
  QString _theme = QStringLiteral("light");
  QString _lang = QStringLiteral("zh");
  QPointer<ThemeModeValue> _themeNotifier;
  QMetaObject::Connection _themeListener;
  QMetaObject::Connection _localeListener;
  std::optional<QString> _lastToken;
  QList<QMetaObject::Connection> _subscriptions;
  int _toolSvrFirstPort = 15000;
  int _toolSvrLastPort = 24999;
};
