#pragma once

#include <QtCore/QHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QStringList>

#include <memory>

#include "home_services.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

// Records every call the home view models make outside themselves as one text line, and answers
// from fields a test sets.
class RecordingHomeServices final : public HomeServices {
 public:
  QStringList calls;
  bool connected = true;
  std::optional<VnrcLoginInfo> info;
  int loginStatus = 1;
  QHash<QString, QString> properties;  // "id/name" -> text
  QHash<QString, QString> config;      // "section/key" -> value
  std::optional<QString> account;
  QString userId;
  bool syncFile = false;
  bool loaded = true;
  QList<std::shared_ptr<VNHost>> hosts;
  bool customPassword = false;
  bool appAuth = false;
  bool pendingBind = false;
  QSize screen{1280, 800};
  bool failExit = false;

  bool has(const QString& call) const { return calls.contains(call); }
  int count(const QString& call) const { return static_cast<int>(calls.count(call)); }
  bool hasPrefix(const QString& prefix) const {
    for (const QString& c : calls) {
      if (c.startsWith(prefix)) return true;
    }
    return false;
  }

  bool rpcConnected() override { return connected; }
  std::optional<VnrcLoginInfo> loginInfo(bool update) override {
    calls << (update ? u"loginInfo(update)"_s : u"loginInfo"_s);
    return info;
  }
  int serviceLoginStatus() override { return loginStatus; }
  std::optional<QString> serviceProperty(int id, const QString& name) override {
    const QString key = QString::number(id) + u'/' + name;
    if (!properties.contains(key)) return std::nullopt;
    return properties.value(key);
  }
  QString getConfig(const QString& section, const QString& key, const QString& defaultValue) override {
    return config.value(section + u'/' + key, defaultValue);
  }
  void setConfig(const QString& section, const QString& key, const QString& value) override {
    config.insert(section + u'/' + key, value);
    calls << u"setConfig %1/%2=%3"_s.arg(section, key, value);
  }
  void updateFastcodeTemporaryControl(bool on) override {
    calls << u"updateFastcodeTemporaryControl(%1)"_s.arg(on ? u"true"_s : u"false"_s);
  }
  void reLogin() override { calls << u"reLogin"_s; }
  void logoutNodisconnectplugin() override { calls << u"logoutNodisconnectplugin"_s; }
  void reloginControled() override { calls << u"reloginControled"_s; }
  void killOtherShell() override { calls << u"killOtherShell"_s; }
  void updatePrimaryScreen(int width, int height) override {
    calls << u"updatePrimaryScreen(%1,%2)"_s.arg(width).arg(height);
  }
  void uploadWallpaper(const QString& path) override { calls << u"uploadWallpaper(%1)"_s.arg(path); }
  void uploadLocalAppsInfo(const QString& path) override { calls << u"uploadLocalAppsInfo(%1)"_s.arg(path); }
  void setEnableAssistance(bool on) override {
    calls << u"setEnableAssistance(%1)"_s.arg(on ? u"true"_s : u"false"_s);
  }
  void setBindDeviceListService() override { calls << u"setBindDeviceListService"_s; }
  bool useCustomPassword() override { return customPassword; }
  bool useAppAuth() override { return appAuth; }
  QCoro::Task<> curuserHavePwd() override {
    calls << u"curuserHavePwd"_s;
    co_return;
  }
  void initRpcServerClient() override { calls << u"initRpcServerClient"_s; }

  QCoro::Task<std::optional<QString>> wallpaperPath(const QString& remoteId) override {
    co_return u"/wall/"_s + remoteId + u".png"_s;
  }
  QCoro::Task<std::optional<QString>> installedAppsPath(const QString& remoteId) override {
    co_return u"/apps/"_s + remoteId + u".json"_s;
  }
  void quitMsgLoop() override { calls << u"quitMsgLoop"_s; }

  std::optional<QString> accountName() override { return account; }
  QString accountUserId() override { return userId; }
  bool syncThrows = false;
  QCoro::Task<bool> syncAccountFileExists() override {
    if (syncThrows) throw std::runtime_error("accounts folder unreadable");
    co_return syncFile;
  }
  void autoLoginTrace(const QString& step) override { calls << u"trace "_s + step; }
  void startAutoLogin(const QString& trigger) override { calls << u"autoLogin "_s + trigger; }
  void saveLocalRemoteId(const QString& a, const QString& r) override { calls << u"saveLocalRemoteId %1=%2"_s.arg(a, r); }
  void signOutForLogout() override { calls << u"signOut"_s; }

  bool deviceListLoaded() override { return loaded; }
  QList<std::shared_ptr<VNHost>> remoteHosts() override { return hosts; }
  std::shared_ptr<VNHost> hostByRemoteId(const QString& remoteId) override {
    for (const auto& h : hosts) {
      if (h->remoteId() == remoteId) return h;
    }
    return nullptr;
  }
  void reloadRemotes() override { calls << u"reloadRemotes"_s; }
  void setWakeupStatus() override { calls << u"setWakeupStatus"_s; }
  void updateIsDevicePage() override { calls << u"updateIsDevicePage"_s; }
  void addLocalHost() override { calls << u"addLocalHost"_s; }
  void bindSuccess(const QString& remoteId) override { calls << u"bindSuccess "_s + remoteId; }
  void bindClient() override { calls << u"bindClient"_s; }
  void unBindClient() override { calls << u"unBindClient"_s; }
  void clearPendingBindCallback(bool keep) override {
    calls << (keep ? u"clearPendingBindCallback(keep)"_s : u"clearPendingBindCallback"_s);
  }
  void showFirstCreditAppAuthDialog() override { calls << u"showFirstCreditAppAuthDialog"_s; }
  void addBindCallBack(std::function<void()> show) override {
    calls << u"addBindCallBack"_s;
    bindCallback = std::move(show);
  }
  bool pendingBindAfterLink() override { return pendingBind; }
  void setPendingBindAfterLink(bool value) override { pendingBind = value; }
  void setShortcutLinkReady() override { calls << u"shortcutLinkReady"_s; }
  void loadVerifyCode(HomeViewModel&) override { calls << u"loadVerifyCode"_s; }
  void loadFcHistory(HomeViewModel&) override { calls << u"loadFcHistory"_s; }
  void refreshFcHistoryRemarks(HomeViewModel&) override { calls << u"handler refreshFcHistoryRemarks 0"_s; }
  void refreshFcHistoryRemark(HomeViewModel&, std::shared_ptr<VNHost> host) override {
    calls << u"handler refreshFcHistoryRemark 1 "_s + (host ? host->fastcode() : QString());
  }
  void publishPermissionChange() override { calls << u"permission_change 1"_s; }
  void sendToMain(const QString& method, const QVariantMap& args) override {
    calls << u"main %1 %2"_s.arg(method, QString::fromUtf8(QJsonDocument::fromVariant(args).toJson(QJsonDocument::Compact)));
  }
  void sendToAllSubWindows(const QString& method, const QVariantMap& args) override {
    calls << u"subWindows %1 %2"_s.arg(method, QString::fromUtf8(QJsonDocument::fromVariant(args).toJson(QJsonDocument::Compact)));
  }
  void showDeviceTab() override { calls << u"showDeviceTab"_s; }
  QCoro::Task<> closeControlledNoticeWindows() override {
    calls << u"closeControlledNoticeWindows"_s;
    co_return;
  }
  void preCreateDesktopSubWindow() override { calls << u"preCreateDesktopSubWindow"_s; }
  void handleShortcutConnect() override { calls << u"handleShortcutConnect"_s; }
  void track(const QString& page, const QString& action, const QString& value) override {
    calls << u"track %1/%2/%3"_s.arg(page, action, value);
  }
  QSize primaryScreenSize() override { return screen; }
  bool canUpload = true;
  bool international = false;
  bool canUploadLog() override { return canUpload; }
  bool internationalMode() override { return international; }
  QCoro::Task<bool> uploadLogZipFile(const QString& trackPosition) override {
    calls << u"uploadLogZipFile "_s + trackPosition;
    co_return true;
  }
  void toastSuccessTop(const QString& text) override { calls << u"toast "_s + text; }
  QCoro::Task<> disconnectAndClosePluginConnect() override {
    calls << u"disconnectAndClosePluginConnect"_s;
    if (failExit) throw std::runtime_error("feature still busy");
    co_return;
  }
  QCoro::Task<> disposeTray() override {
    calls << u"disposeTray"_s;
    co_return;
  }
  QCoro::Task<> exitAppKeepService() override {
    calls << u"exitApp(keepService)"_s;
    co_return;
  }
  void runHandler(const QString& name, const QVariantList& items, bool withHeader) override {
    calls << u"handler %1 %2%3"_s.arg(name).arg(items.size()).arg(withHeader ? u" header"_s : QString());
  }

  std::function<void()> bindCallback;
};
