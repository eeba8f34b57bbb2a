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
#include "nabbit_view_model.h"
#include "vn_publish.h"

class DownloadCancelToken;
class NabbitProcessManager;
class QTemporaryDir;
class NabbitToolSvrService;
class NabbitWebSocketManager;
class QWidget;
class ThemeModeValue;

// The outcome of an uninstall: `error` is the failure's text.
struct NabbitUninstallResult {
  bool success = false;
  std::optional<QString> error;
};

// The states of a running uninstall, for its progress dialog (shown again: it listens anew).
class NabbitUninstallStates final : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  void add(const NabbitUninstallDialogState& state) { Q_EMIT stateAdded(state); }

 Q_SIGNALS:
  void stateAdded(const NabbitUninstallDialogState& state);
};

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
  // Told when the link to the running agent is lost (it is made again), and when the agent ended
  // by itself and is started again.
  std::function<QString()> linkLostText;
  std::function<QString()> exitedRestartingText;
  // The account manager's info listener: registered, removed.
  std::function<void(std::function<void(QString token)> onTokenChange)> listenAccount;
  std::function<void()> stopListeningAccount;
  // The theme above a context: its mode notifier; the locale's notifier (changed()).
  std::function<ThemeModeValue*(QWidget* context)> themeNotifier;
  // Calls `changed` on every change of the UI locale, for as long as `receiver` lives.
  std::function<QMetaObject::Connection(QObject* receiver, std::function<void()> changed)> listenLocale;
  std::function<bool(QWidget* context)> mounted;
  // The root context of app-wide dialogs and toasts (none: no window).
  std::function<QWidget*()> appContext;

  // The publish service's offer of the agent's package for the installed `version` (none: no
  // usable offer: failed, expired or without a version record).
  std::function<QCoro::Task<std::optional<VNPublish>>(QString version)> checkUpdate;
  // Streams `url` into `path` with the app's user agent; `progress(received, total)`, total 0 when
  // unknown; a cancelled token aborts it. Leaves no file at `path` on failure.
  std::function<QCoro::Task<>(QString url, QString path, std::function<void(qint64, qint64)> progress,
                              std::shared_ptr<DownloadCancelToken> cancel)>
      download;
  // Whether the signature beside `path` ("<path>.sig") is the publisher's.
  std::function<QCoro::Task<bool>(QString path)> checkSign;
  // The update question: true for "Update Now", false or none otherwise.
  std::function<QCoro::Task<std::optional<bool>>(QWidget* context, VNPublish publish)> showUpgradeDialog;
  // Opens the download dialog over `context`, following the view model's states, with its actions.
  std::function<void(QWidget* context, NabbitViewModel& model, std::function<void(QWidget* dialog)> runInBackground,
                     std::function<void()> cancel)>
      showDownloadDialog;
  // Removes a folder with everything in it; false when some of it stays (a file in use).
  std::function<bool(QString path)> removeFolder;
  // The uninstall's confirmation (true: go on) and its progress dialog, following `states`,
  // whose "Run in Background" hides it; a plain centred toast.
  std::function<QCoro::Task<std::optional<bool>>(QWidget* context)> showUninstallConfirm;
  std::function<void(QWidget* context, NabbitUninstallStates& states)> showUninstallProgress;
  std::function<void(QString text)> showToast;
  std::function<QString()> notInstalledText;
  std::function<QString()> uninstallFailedText;
  // The unpacking program (the system tar found on PATH).
  QString tarProgram = QStringLiteral("tar");

  static NabbitManagerServices defaults();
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
  QString currentVersion() const { return _currentVersion; }
  bool isDownloading() const { return _downloading; }
  bool isDownloadDialogShown() const { return _downloadDialogShown; }
  NabbitViewModel& viewModel() { return _viewModel; }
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

  // Installation and update of the agent's program folder.
  QCoro::Task<bool> _checkNabbitExists();
  QCoro::Task<> _readCurrentVersion();
  QCoro::Task<std::optional<VNPublish>> _checkUpdate();
  QCoro::Task<> _backupNabbitDir();
  QCoro::Task<> _showDownloadDialogAndStart(QWidget* context, VNAppVersion version);
  QCoro::Task<bool> _downloadAndUpdate(VNAppVersion version);
  QCoro::Task<> _downloadFile(QString url, QString version);
  QCoro::Task<> _extractZip();
  // Runs `program` "-xzf" archive "-C" target, no shell; throws NabbitException on failure
  // (NabbitProgramMissingException when it cannot be started).
  static QCoro::Task<> _extractWithSystemTar(QString program, QString archive, QString target);
  // The package read in the app (gzip, then tar), run once on a worker thread.
  static void _extractWithArchive(QString archive, QString target);
  QCoro::Task<> _restoreNabbitDir();
  QCoro::Task<> _clearNabbitDir();
  void _showDownloadProgressDialog(QWidget* context);
  // The long-path form is Windows': elsewhere a path stays as it is.
  static QString _normalizeWinPath(const QString& path) { return path; }
  QString programFolder() const;
  QString backupFolder() const { return _normalizeWinPath(programFolder()) + QStringLiteral("_last"); }
  QString agentFolder() const;

  // The uninstall from the settings.
  QCoro::Task<> checkUninstallNabbit(QWidget* context);
  bool checkNabbitInstalled() const;
  QCoro::Task<NabbitUninstallResult> uninstallNabbit();
  QCoro::Task<> _clearNabbitDirWithRetry();
  void _clearNabbitBackupDir();
  void _clearPlatformSpecificNabbitDirs();
  // The agent's own data folder, which the uninstall removes (empty: none known).
  static QString agentDataFolder();
  // The folder the agent's data folder lies in (APPDATA, or its place on this platform).
  static QString agentDataRoot();
  // The folder below which the agent's program folders lie; why the uninstall may not remove one
  // of its folders (empty: it may remove them all).
  QString programRoot() const;
  // Why `folder` may not be removed as a whole (empty: it may): it must be a real folder below
  // `root`, reached without a symbolic link.
  static QString _removalRefusal(const QString& folder, const QString& root);
  QString uninstallRefusal() const;
  // Whether the dotted version `offered` comes after `installed` (part by part, as numbers).
  static bool isNewerVersion(const QString& offered, const QString& installed);
  bool isUninstalling() const { return _uninstalling; }

 Q_SIGNALS:
  void stateChanged(NabbitManagerState state);
  // The agent's program folder was unpacked, removed, or an uninstall ended: whether it is
  // installed may have changed.
  void installationChanged();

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
  NabbitViewModel _viewModel;
  QString _currentVersion = QStringLiteral("0.0.0");
  std::optional<QString> _packagePath;
  std::unique_ptr<QTemporaryDir> _packageFolder;
  std::shared_ptr<DownloadCancelToken> _cancelToken;
  QPointer<NabbitUninstallStates> _uninstallStates;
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
