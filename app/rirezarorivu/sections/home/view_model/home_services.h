#pragma once

#include <QtCore/QList>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "vnrc_login_info.h"

class HomeViewModel;
class VNHost;

// What the home view models reach beyond themselves: the service link, the host cache, the
// account, the push channel, the window layer and the subsystems whose models have not landed
// yet (extended screen, authorisation managers, sensitive-process alert, web-view check, partner
// notices). The defaults reach the landed managers and do nothing for the others; tests install
// a recorder.
class HomeServices {
 public:
  virtual ~HomeServices() = default;

  // The service link.
  virtual bool rpcConnected();
  virtual std::optional<VnrcLoginInfo> loginInfo(bool update);
  virtual int serviceLoginStatus();
  // The text of service property `id` under `name`; none when the service gives none.
  virtual std::optional<QString> serviceProperty(int id, const QString& name);
  virtual QString getConfig(const QString& section, const QString& key, const QString& defaultValue);
  virtual void setConfig(const QString& section, const QString& key, const QString& value);
  virtual void updateFastcodeTemporaryControl(bool on);
  virtual void reLogin();
  virtual void logoutNodisconnectplugin();
  virtual void reloginControled();
  virtual void killOtherShell();
  virtual void updatePrimaryScreen(int width, int height);
  virtual void uploadWallpaper(const QString& path);
  virtual void uploadLocalAppsInfo(const QString& path);
  virtual void setEnableAssistance(bool on);
  virtual void setBindDeviceListService();
  // Whether the access password, and app authorisation, are on in the service's configuration.
  virtual bool useCustomPassword();
  virtual bool useAppAuth();
  // Whether the current system user has a password; waited for before a bind.
  virtual QCoro::Task<> curuserHavePwd();
  // Makes sure the service-link client runs and has waited for its connection.
  virtual void initRpcServerClient();

  // The shell helper.
  virtual QCoro::Task<std::optional<QString>> wallpaperPath(const QString& remoteId);
  virtual QCoro::Task<std::optional<QString>> installedAppsPath(const QString& remoteId);
  virtual void quitMsgLoop();

  // The account.
  virtual std::optional<QString> accountName();
  virtual QString accountUserId();
  virtual QCoro::Task<bool> syncAccountFileExists();
  virtual void autoLoginTrace(const QString& step);
  virtual void startAutoLogin(const QString& trigger);
  virtual void saveLocalRemoteId(const QString& account, const QString& remoteId);
  virtual void signOutForLogout();

  // The host cache and the host list view model.
  virtual bool deviceListLoaded();
  virtual QList<std::shared_ptr<VNHost>> remoteHosts();
  virtual std::shared_ptr<VNHost> hostByRemoteId(const QString& remoteId);
  virtual void reloadRemotes();
  virtual void setWakeupStatus();
  virtual void updateIsDevicePage();
  virtual void addLocalHost();

  // The push channel.
  virtual void bindSuccess(const QString& remoteId);

  // Binding and authorisation.
  virtual void bindClient();
  virtual void unBindClient();
  virtual void clearPendingBindCallback(bool keepPersonalCredit);
  virtual void showFirstCreditAppAuthDialog();
  virtual void addBindCallBack(std::function<void()> show);
  virtual bool pendingBindAfterLink();
  virtual void setPendingBindAfterLink(bool value);
  virtual void setShortcutLinkReady();

  // This device's code, the history and the permission panel.
  // Reads this device's verification code into the view model.
  virtual void loadVerifyCode(HomeViewModel& vm);
  // The fast-code history: its first load, and its remarks after the host manager's changes.
  virtual void loadFcHistory(HomeViewModel& vm);
  virtual void refreshFcHistoryRemarks(HomeViewModel& vm);
  virtual void refreshFcHistoryRemark(HomeViewModel& vm, std::shared_ptr<VNHost> host);
  virtual void publishPermissionChange();

  // Windows and pages.
  virtual void sendToMain(const QString& method, const QVariantMap& args);
  virtual void sendToAllSubWindows(const QString& method, const QVariantMap& args);
  virtual void showDeviceTab();
  virtual QCoro::Task<> closeControlledNoticeWindows();
  virtual void preCreateDesktopSubWindow();
  virtual void handleShortcutConnect();
  virtual void track(const QString& page, const QString& action, const QString& value);
  virtual QSize primaryScreenSize();
  // The status hint's log upload: allowed when the client features carry "log_upload_api" and
  // the app does not run in international mode; the upload answers whether it went through.
  virtual bool canUploadLog();
  virtual bool internationalMode();
  virtual QCoro::Task<bool> uploadLogZipFile(const QString& trackPosition);
  virtual void toastSuccessTop(const QString& text);
  // Where the home page's top toasts show, from the window's top: just below the 56-px top bar,
  // above the page's first row. The kit's own 150 lays the card over this device's ID and code.
  static constexpr double kTopToastOffset = 56;

  // The shell's exit.
  virtual QCoro::Task<> disconnectAndClosePluginConnect();
  virtual QCoro::Task<> disposeTray();
  virtual QCoro::Task<> exitAppKeepService();

  // A handler of the controlled side or of another subsystem that the home table reaches, by
  // its name; the handlers that read the header get `withHeader` set.
  virtual void runHandler(const QString& name, const QVariantList& items, bool withHeader);
  // The handlers whose owners sit above the home page (the program's own steps), registered by the
  // name the home table uses; an empty handler removes the name. UI thread only.
  static void setNamedHandler(const QString& name, std::function<void()> handler);
  // The same for handlers that take the message's list items.
  static void setNamedItemsHandler(const QString& name, std::function<void(const QVariantList& items)> handler);

  static HomeServices& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<HomeServices> services);
};
