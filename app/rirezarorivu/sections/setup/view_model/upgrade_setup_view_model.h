#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "config_text_conversions.h"

enum class UpgradeFailure;

class DownloadCancelToken;
class QDialog;
class UpgradeSetupViewModel;
struct VNAppVersion;

// The reminder dialog is never open twice; its context is kept so it can be closed from outside.
class UpgradeRemindDialogManage final {
 public:
  explicit UpgradeRemindDialogManage(UpgradeSetupViewModel& owner) : _owner(owner) {}
  void showRemindDialog(QWidget* context);
  void removeRemindDialog();
  bool isShowing() const { return _showing; }

 private:
  void _clear();
  UpgradeSetupViewModel& _owner;
  bool _showing = false;
  QPointer<QDialog> _dialog;
};

// The download progress dialog; closing it in any way cancels the running download.
class DownloadProgressDialogManage final {
 public:
  explicit DownloadProgressDialogManage(UpgradeSetupViewModel& owner) : _owner(owner) {}
  void show(QWidget* context);
  void close();
  bool isShowing() const { return _showing; }

 private:
  UpgradeSetupViewModel& _owner;
  bool _showing = false;
  QPointer<QDialog> _dialog;
};

// The post-update notes: at most once a run.
class UpgradeDescriptionDialogManage final {
 public:
  explicit UpgradeDescriptionDialogManage(UpgradeSetupViewModel& owner) : _owner(owner) {}
  void showRemindDialog(QWidget* context, const QStringList& appLogs);
  bool wasShown() const { return _shown; }

 private:
  UpgradeSetupViewModel& _owner;
  bool _shown = false;
};

// The main window's one view model of the app's own update: the check (with the daily reminder),
// the verified download into the user's private folder and the hand-over to the local service,
// and the notes after an update. UI thread only.
class UpgradeSetupViewModel final : public QObject {
  Q_OBJECT

 public:
  UpgradeSetupViewModel();
  ~UpgradeSetupViewModel() override;

  // The engine's instance (the provider registry's); none before it was made.
  static UpgradeSetupViewModel* instance();

  bool isChecking() const { return _isChecking; }
  void setIsChecking(bool value);
  bool isUpgrading() const { return _isUpgrading; }
  void setIsUpgrading(bool value);
  bool isEntryLocked() const { return _isEntryLocked; }
  int downlodProgress() const { return _downlodProgress; }
  void setDownlodProgress(int value);
  bool hasPublish() const { return _hasPublish; }
  bool getIsVersionClosure() const { return _isVersionClosure; }
  void setIsVersionClosure(bool value) { _isVersionClosure = value; }
  const QString& installPackagePath() const { return _installPackagePath; }

  void checkAppUpgrade(QWidget* context, bool forceCheck = false, bool autoUpgradeCheck = false,
                       std::function<void(bool)> lastVersionCallback = {});
  void showUpgradeRemindDialog(QWidget* context, qint64 delayMs = 1000);
  QCoro::Task<> upgradePublishApp(QWidget* context, bool isAutoUpgrade = false, bool showFailTip = true,
                                  bool showProgress = true);
  QCoro::Task<bool> downloadInstallPkg(VNAppVersion version, QWidget* context, bool showFailTip, bool showProgress);
  void cancelDownload();
  void reset();
  void refreshEntryLockFromDialog() { _refreshEntryLock(); }

  UpgradeRemindDialogManage& remindDialog() { return _remindDialog; }
  DownloadProgressDialogManage& progressDialog() { return _progressDialog; }
  UpgradeDescriptionDialogManage& descriptionDialog() { return _descriptionDialog; }

  static QCoro::Task<QString> calculateFileMd5(QString file);
  static bool isSameDay(const QDateTime& a, const QDateTime& b);
  // A package file name the URL may name: not empty, ".", "..", no "/" "\" or control characters.
  static bool isPlainFileName(const QString& name);
  // The reminder time text: "yyyy-MM-dd HH:mm:ss.zzz000", local.
  static QString remindTimeText(const QDateTime& time);

 Q_SIGNALS:
  void changed();
  // Every finished check (tests and the about cell wait on it).
  void checkFinished(bool hasNewVersion);

 private:
  class Relay;
  QCoro::Task<> _onCheckUpgrade(QPointer<QWidget> context, bool forceCheck, bool autoUpgradeCheck,
                                std::function<void(bool)> lastVersionCallback);
  QCoro::Task<bool> _checkShowTipsAfterUpgradeApp(QPointer<QWidget> context, bool isAutoUpdate);
  void _showDownloadFailedTip(QWidget* context, UpgradeFailure failure);
  void _watchInstall();
  void _refreshEntryLock();
  void _upgradeInfoModify(bool hasNewVersion);

  bool _isChecking = false;
  bool _isUpgrading = false;
  bool _isEntryLocked = false;
  int _downlodProgress = 0;
  bool _hasPublish = false;
  bool _isVersionClosure = false;
  QString _installPackagePath;
  std::shared_ptr<DownloadCancelToken> _downloadCancelToken;
  // Counts the hand-overs to the service; a time-out acts only for the last one.
  quint64 _installWatch = 0;
  UpgradeRemindDialogManage _remindDialog{*this};
  DownloadProgressDialogManage _progressDialog{*this};
  UpgradeDescriptionDialogManage _descriptionDialog{*this};
  std::shared_ptr<Relay> _relay;
};
