#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "fastcode_record.h"
#include "plugin_type.h"
#include "system_type.h"

class HomeViewModel;
class VNHost;

// What a connect from the home page reaches in other subsystems: the sign-in state, this
// device's ID, the single-point check, the known hosts, the feature and platform support, the
// local code list, the cached partner-ID hosts, the session-window opener, the refusal and
// sign-in dialogs, analytics and the log. The defaults reach the landed managers; tests install
// a recorder.
class HomeConnectServices {
 public:
  virtual ~HomeConnectServices() = default;

  virtual bool isLoginSuccessState();
  // This device's ID ("••• ••• •••" while it has none).
  virtual QString ownFastcode();
  // Runs `proceed` when this PC may go on connecting; the check shows its own dialogs otherwise.
  virtual QCoro::Task<> singleStatusConnectCheck(QWidget* context, std::function<void()> proceed);
  // The known host with this partner ID (SearchProvider.getHostByFsCode); none when unknown.
  virtual std::shared_ptr<VNHost> hostByFastcode(const QString& fastcode);
  // Whether a known host with this partner ID offers the remote file (SearchProvider).
  virtual bool needShowRemoteFile(const QString& fastcode);
  // SysFutureSupport's checks, with their not-supported dialogs.
  virtual bool checkPlatforms(SystemType platform);
  virtual bool checkPlugin(PluginType type);
  // LocalMgr.saveInputCheckCode, not awaited.
  virtual void saveInputCheckCode(const QString& code);
  // The cached partner-ID hosts (VNHostMgr.fastcodeHosts).
  virtual QList<std::shared_ptr<VNHost>> fastcodeHosts();
  // PluginManagerHelper.openPluginConnectPage with the code, not awaited.
  virtual void openPluginConnectPage(std::shared_ptr<VNHost> host, PluginType type, const QString& visitCode);
  virtual void showConnectSelfAlert(QWidget* context);
  virtual void info(const QString& line);
  virtual void track(const QString& action, const QString& value);

  static HomeConnectServices& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<HomeConnectServices> services);
};

// The connect of the home page's partner panels (wide and narrow layouts): the checks in order,
// then the session window of the typed partner ID, feature and code.
class HomeCommonStateMixin {
 public:
  // `context` is the state's widget, for dialogs; `getPluginType` the feature chosen.
  HomeCommonStateMixin(HomeViewModel& vm, QWidget* context, std::function<PluginType()> getPluginType);
  virtual ~HomeCommonStateMixin();

  // Completes when the checks have run.
  QCoro::Task<> onConnect();
  QCoro::Task<> _toPluginConnectPage(QString fastcode, PluginType pluginType, QString code);
  void _openPluginConnectPage(const QString& fastcode, PluginType pluginType, const QString& code);
  // "Remote Assist": sign in or register for the partner features.
  void showLoginGuideDialog();

  // History operations shared by the wide and the narrow home page
  // (home_common_state_mixin_history.cpp, library sections_home_page).
  // Adds the partner to the account's device list; true when it was added and starred.
  QCoro::Task<bool> addToStarred(HistoryRecordInfo entry);
  // Deletes the partner-ID record on the server, unasked; true when it was unstarred.
  QCoro::Task<bool> removeFromStarred(HistoryRecordInfo entry);
  // Pins the entry to the top (now) or unpins it (-1).
  QCoro::Task<> setSortTimeStamp(HistoryRecordInfo entry, bool pin);
  // Opens the add-device page pre-filled with the entry.
  void addFastCodeList(const HistoryRecordInfo& entry);
  // Connects to the entry's partner with `pluginType` after the single-point check.
  QCoro::Task<> onConnectByHistory(HistoryRecordInfo entry, PluginType pluginType);

  // "PluginType.desktop" and the like, the feature's name in log lines.
  static QString pluginTypeText(PluginType type);
  // "desktop" gives the desktop, "file" the file feature, anything else the desktop.
  static PluginType pluginTypeOf(const QString& text);

 protected:
  QPointer<HomeViewModel> _mixinVm;
  QPointer<QWidget> _mixinContext;
  std::function<PluginType()> _getPluginType;
  std::shared_ptr<bool> _mixinAlive = std::make_shared<bool>(true);
};
