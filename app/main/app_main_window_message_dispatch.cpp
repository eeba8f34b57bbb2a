#include "app_main_window_message_dispatch.h"

#include "account_window_handlers.h"
#include "ad_stores.h"
#include "advert_op_utils.h"
#include "app_main_window_manager.h"
#include "app_window_create_ai_conversation.h"
#include "change_control_connect_helper.h"
#include "change_control_permission_store.h"
#include "credit_app_auth_model.h"
#include "engine_ad_data_tool.h"
#include "global.h"
#include "sub_window_store_services.h"
#include "app_main_windows_listener_manager.h"
#include "app_window_manager.h"
#include "app_window_remote_model.h"
#include "logger_listener.h"
#include "multi_window.h"
#include "pending.h"
#include "main_window_dispatch_services.h"
#include "main_window_listener.h"
#include "main_window_message_rules.h"
#include "pexa_map.h"
#include "right_bottom_window_y_manager.h"
#include "plugin_store_manager.h"
#include "shared_preferences_utils.h"
#include "sub_window_custom_keyboard_store.h"
#include "sub_window_store.h"
#include "transferred_file_store_handler.h"
#include "upload_log_cross_window_get_info.h"
#include "upload_log_window_handler.h"
#include "vn_account.h"
#include "vn_account_mgr.h"
#include "vn_extend_screen_manager.h"
#include "vn_logger.h"
#include "window_management.h"
#include "window_message_rules.h"
#include "window_message_sender.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Dispatch = AppMainWindowMessageDispatch;

// The main window's side of the sub-window store: the signed-in account from the account manager
// (also what the service is told of the account), and the hand-over messages run by the hand-over
// helper.
class MainWindowStoreServices final : public SubWindowStoreServices {
 public:
  std::optional<QString> userId() override {
    const auto account = signedIn();
    return account ? std::optional(account->userid()) : std::nullopt;
  }
  std::optional<QString> accountName() override {
    const auto account = signedIn();
    return account ? std::optional(account->name()) : std::nullopt;
  }
  bool isLoginSuccess() override { return VNAccountMgr::share().isLoginSuccess(); }
  std::optional<bool> isControlledDesktop() override { return CreditAppAuthModel::_instance().isControlledDesktop(); }
  std::optional<QString> clientApi() override {
    if (!signedIn()) return std::nullopt;
    return VNAccountMgr::share().getClientApi();
  }
  QString clientId() override { return VNAccountMgr::share().clientId().value_or(QString()); }
  std::optional<QString> extendScreenInfo() override { return VNExtendScreenManager::getExtendScreenInfo(); }
  // The two ad boxes, which only this window opens.
  void insertAdvertisementCache(const QString& recordJson) override { AdStoreAnswers::updateAdvertisementCache(recordJson); }
  QString getAdvertisementCache(const QString& adId, const QString& adType) override {
    return AdStoreAnswers::getAdvertisementCache(adId, adType);
  }
  void resetAdvertisementCache(const QString& key) override { AdStoreAnswers::resetAdvertisementCache(key); }
  void deleteAdvertisementCache(const QString& type) override { AdStoreAnswers::deleteAdvertisementCache(type); }
  bool deleteAdvertisementCacheWithAdId(const QString& adId) override {
    return AdStoreAnswers::deleteAdvertisementCacheWithAdId(adId);
  }
  void cacheCampaignList(const QString& key, const QString& campaignsJson) override {
    AdStoreAnswers::insertCampaignList(key, campaignsJson);
  }
  std::optional<QJsonArray> campaignList(const QString& key) override { return AdStoreAnswers::campaignArray(key); }
  // An ad window's next ad, chosen from the kept list of its position, and its "do not remind".
  QCoro::Task<std::optional<QCborMap>> getTransAdInfo(QString advertisementId, bool cache, bool isTextAd) override {
    const std::shared_ptr<EngineAdDataTool> tool = EngineAdDataTool::share();
    const std::optional<AdvertisementInfo> info = co_await tool->getTransAdInfo(advertisementId, cache, isTextAd);
    if (!info) co_return std::nullopt;
    co_return info->toJson();
  }
  QCoro::Task<> setReShowTime(QString adKey) override { return EngineAdDataTool::setReShowTime(std::move(adKey)); }
  // The ad opens in the main window, so that comes to the front with the focus first; then its
  // target opens there and the click is counted.
  void handleClickAdv(const AdClick& click, bool mainWindowShow) override {
    if (mainWindowShow) bringMainWindowForward();
    // A click that names no ad (no or unreadable members) opens and counts nothing.
    if (click.advertisementId <= 0) {
      VnLogger::warning(u"[app_main_window_message_dispatch] [handleClickAdv] no ad named; nothing opened"_s);
      return;
    }
    AdvertOpUtils::onPressAdvertisement(rootContext(), adOf(click));
  }
  // A sub-window's ad that needs an account, clicked while nobody is signed in: the sign-in page
  // opens here and the ad waits for the sign-in (a later one replaces it).
  void openLoginPage(const AdClick& click) override {
    AdvertOpUtils::keepForSignIn(Global::appContextOrNull(), adOf(click));
    bringMainWindowForward();
  }
  void runFastcodeDesktopConnectOnMain(const QString& changeControlPwd, const QString& fastCode,
                                       bool isChangeControlConnect, std::optional<int> permissionSetting,
                                       const QString& visitCode) override {
    detach(ChangeControlConnectHelper::runFastcodeDesktopConnectOnMain(changeControlPwd, fastCode,
                                                                       isChangeControlConnect, permissionSetting,
                                                                       visitCode));
  }
  // The hosts' transferred-file records, in the box of the signed-in account.
  QCoro::Task<> updateTransferredRecord(QString recordJson, QString remoteId) override {
    return TransferredFileStoreHandler::innerUpdateTransferredRecord(std::move(recordJson), std::move(remoteId));
  }
  QCoro::Task<std::optional<QString>> transferredRecord(QString remoteId) override {
    return TransferredFileStoreHandler::innerGetTransferredRecord(std::move(remoteId));
  }
  QCoro::Task<> cleanAllTransferredRecords() override {
    return TransferredFileStoreHandler::innerCleanAllOfCurrentAccount();
  }
  // The setting kept for the pending hand-over of that peer; taken once, so a later start carries
  // none, and another peer's pending invitation keeps its own.
  std::optional<int> takeChangeControlPermission(const QString& fastCode) override {
    return ChangeControlPermissionStore::share().take(fastCode);
  }
  void runCancelChangeControlOnMain(const QString& remoteId) override {
    detach(ChangeControlConnectHelper::runCancelChangeControlOnMain(remoteId));
  }
  // The per-host keyboard shortcuts and switches, in the main window's boxes.
  void registerCustomKeyboardStore() override { SubWindowCustomKeyboardStore::registerManagerListener(); }

 private:
  static AdvertisementInfo adOf(const AdClick& click) {
    AdvertisementInfo ad;
    ad.advertisementId = click.advertisementId;
    ad.mediaId = click.mediaId;
    ad.positionId = click.positionId;
    ad.bannerId = click.bannerId;
    ad.userId = click.userId;
    ad.landingUrl = click.landingUrl;
    ad.target = click.target;
    ad.trackUrl = click.trackUrl;
    ad.adType = click.adType;
    return ad;
  }
  static QWidget* rootContext() {
    QWidget* context = Global::appContextOrNull();
    return context != nullptr ? context : vn::toolkit::WindowManagement::instance().window();
  }
  static void bringMainWindowForward() {
    detach([]() -> QCoro::Task<> {
      vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
      if (host == nullptr) co_return;
      vn::toolkit::WindowController main(*host, 0);
      co_await main.show();
      co_await main.outDock();
    }());
  }
  static std::shared_ptr<VNAccount> signedIn() {
    VNAccountMgr& manager = VNAccountMgr::share();
    return manager.isLoginSuccess() ? manager.currentAccount() : nullptr;
  }
  static void detach(QCoro::Task<> task) {
    [](QCoro::Task<> run) -> QCoro::Task<> {
      try {
        co_await std::move(run);
      } catch (const std::exception& error) {
        VnLogger::error(u"[app_main_window_message_dispatch] [handOver] failed"_s, error);
      }
    }(std::move(task));
  }
};

// The KVM box's settings: message name (also the store key) and the answer before any set.
struct W8Setting {
  QString name;
  QCborValue defaultValue;
};

WindowMethod w8Handler(const W8Setting& setting) {
  return [setting](QCborMap payload) {
    return Dispatch::_handleW8Config(std::move(payload), setting.name, setting.defaultValue);
  };
}

void addAll(AppMainWindowsListenerManager& table,
            const QList<std::pair<QString, WindowMethod>>& handlers) {
  for (const auto& [name, handler] : handlers) table.addMethodListener(name, handler);
}

std::shared_ptr<AppWindowRemoteModel> remoteEntry(const QString& keyCode) {
  return std::dynamic_pointer_cast<AppWindowRemoteModel>(
      AppMainWindowManager::share().entry(keyCode));
}

}  // namespace

AppMainWindowMessageDispatch::LaterTables& AppMainWindowMessageDispatch::laterTables() {
  static LaterTables tables{&RightBottomWindowYManager::rbwYManagerListener,
                            &MainWindowListener::addListenerFromFileTransferWindow};
  return tables;
}

void AppMainWindowMessageDispatch::initListener() {
  AppMainWindowsListenerManager& table = AppMainWindowsListenerManager::share();
  addAll(table, {
      {u"remote_new_tab"_s, _newTab},
      {u"resotre_always_on_top"_s, _restoreAlwaysOnTop},
      {u"updateTabInputInfo"_s, _updateTabInputInfo},
      {u"removeTab"_s, _removeTab},
      {u"getMainInfo"_s, _getMainInfo},
      {u"updateTabSignalColor"_s, _updateTabSignalColor},
      {u"getVNRcConfigRpcFolderSharePath"_s, _getVNRcConfigRpcFolderSharePath},
  });
  const QList<W8Setting> w8Settings = {
      {u"w8_play_remote_sound"_s, 0}, {u"w8_local_mouse"_s, 1},   {u"check_w8_exist"_s, 1},
      {u"w8_video_type"_s, 0},        {u"w8_color_type"_s, 1},    {u"w8_video_quality"_s, 0},
      {u"w8_menu_info"_s, QString()},
  };
  for (const W8Setting& setting : w8Settings) table.addMethodListener(setting.name, w8Handler(setting));
  // The log package's owner registers its handler; here is its place in the table.
  registerUploadLogZipHandler(QStringLiteral(VN_APP_VERSION "." VN_BUILD_NUMBER));
  addAll(table, {
      {u"addTaskBarSeamless"_s, _handleAddSeamlessTaskBar},
      {u"remoteStartSeamlessCount"_s, _handleRemoteStartSeamlessCount},
      {u"getSeamlesssPath"_s, _handleGetSeamlesssPath},
      {u"autoUnlockPassword"_s, _handleAutoUnlockPassword},
      {u"toFolderSetting"_s, _handleToFolderSetting},
      {u"mainWindowShow"_s, _runMethodMainWindowShow},
      {u"startCloudRecordVideoFile"_s, _handleStartCloudRecordVideo},
      {u"uploadCloudRecordVideoFile"_s, _handleUploadCloudRecordVideo},
      {u"closeAiAndCloudRecordVideoTip"_s, _handleAiAndCloudRecordVideoTip},
      {u"addBlackBadge"_s, _handleAddBlackBadge},
      {u"getCloudStorageInfo"_s, _getCloudStorageInfo},
      {u"getPortForwardInfo"_s, _getPortForwardInfo},
      {u"setPortForwardInfo"_s, _setPortForwardInfo},
      {u"removePortForwardInfo"_s, _removePortForwardInfo},
      {u"GetTabletMapEnable"_s, _handleGetTabletMapEnable},
      {u"GetGamepadMappedIndex"_s, _handleGetGamepadMappedIndex},
  });
  // The other owners' tables, in this order.
  addAll(table, SharedPreferencesUtils::mainWindowHandlers());
  PluginStoreManager::addHostStoreManagerListener(table);
  SubWindowStoreServices::install(std::make_shared<MainWindowStoreServices>());
  // The ad boxes open before any sub-window can ask for them; their handlers answer from memory.
  QCoro::Task<> openingAdBoxes = AdStoreAnswers::open();
  Q_UNUSED(openingAdBoxes);
  SubWindowStore::share().registerManagerListener();
  if (laterTables().rbwYManagerListener) laterTables().rbwYManagerListener();
  registerUploadLogWindowHandlers(QStringLiteral(VN_APP_VERSION "." VN_BUILD_NUMBER));
  LoggerListener::addLoggerManagerListener();
  if (laterTables().addListenerFromFileTransferWindow) laterTables().addListenerFromFileTransferWindow();
  AppWindowCreateAiConversation::instance().initListener(table);
  // The account settings' answers to the add-account window.
  AccountWindowHandlers::registerMainWindowHandlers();
  table.addMethodListener(u"ShowEndSessionAd"_s, _handleShowEndSessionAd);
  // From here on a sub-window reaches only what its kind may ask.
  MainWindowMessageRules::install();
}

QCoro::Task<QCborValue> AppMainWindowMessageDispatch::_newTab(QCborMap payload) {
  MainWindowDispatchServices& services = MainWindowDispatchServices::instance();
  // So that the user can pick a host in the main window above a full-screen session.
  const QCborValue fullScreen = payload.value(u"isFullScreen"_s);
  const bool onTop = fullScreen.isBool() && fullScreen.toBool();
  co_await services.centerOnPointerDisplay();
  if (onTop) co_await services.setAlwaysOnTop(true);
  co_await services.showMainWindow();
  co_return QCborValue(onTop);
}

QCoro::Task<QCborValue> AppMainWindowMessageDispatch::_restoreAlwaysOnTop(QCborMap) {
  co_await MainWindowDispatchServices::instance().setAlwaysOnTop(false);
  co_return QCborValue(QCborValue::Null);
}

QCoro::Task<QCborValue> AppMainWindowMessageDispatch::_updateTabInputInfo(QCborMap payload) {
  const PexaMap map(payload);
  if (const auto entry = remoteEntry(map.safeStringValue(u"keyCode"_s))) {
    entry->controlUserName = map.safeStringValue(u"controlUserName"_s);
    entry->controlUserPwd = map.safeStringValue(u"controlUserPwd"_s);
  }
  co_return QCborValue(QCborValue::Null);
}

QCoro::Task<QCborValue> AppMainWindowMessageDispatch::_removeTab(QCborMap payload) {
  const QCborValue keyCode = payload.value(u"keyCode"_s);
  if (!keyCode.isString()) throw std::invalid_argument("removeTab needs a text keyCode");
  // A session window closes its own tabs, not another window's.
  const qint64 sender = currentWindowMessageSender();
  if (!AppMainWindowManager::share().removeMainWindowDataByKeyCodeFrom(sender, keyCode.toString())) {
    logWindowRefusal(u"app_main_window_message_dispatch"_s, u"removeTab"_s, sender);
  }
  co_return QCborValue(QCborValue::Null);
}

QCoro::Task<QCborValue> AppMainWindowMessageDispatch::_updateTabSignalColor(QCborMap payload) {
  if (const auto entry = remoteEntry(PexaMap(payload).safeStringValue(u"keyCode"_s))) {
    const QCborValue highLight = payload.value(u"signalIsHighLight"_s);
    entry->signalIsHighLight = highLight.isBool() && highLight.toBool();
  }
  co_return QCborValue(QCborValue::Null);
}

QCoro::Task<QCborValue> AppMainWindowMessageDispatch::_handleToFolderSetting(QCborMap) {
  MainWindowDispatchServices& services = MainWindowDispatchServices::instance();
  services.openFolderMappingSetting();
  // Answered without waiting for the window to show.
  [](MainWindowDispatchServices* target) -> QCoro::Task<> {
    co_await target->showMainWindow();
  }(&services);
  co_return QCborValue(QCborValue::Null);
}

QCoro::Task<QCborValue> AppMainWindowMessageDispatch::_runMethodMainWindowShow(QCborMap) {
  co_await MainWindowDispatchServices::instance().showMainWindow();
  co_return QCborValue(QCborValue::Null);
}

QCoro::Task<QCborValue> AppMainWindowMessageDispatch::_handleAddBlackBadge(QCborMap payload) {
  const PexaMap map(payload);
  const QString uid = map.safeStringValue(u"uid"_s);
  const QString clientId = map.safeStringValue(u"clientId"_s);
  if (uid.isEmpty() || clientId.isEmpty()) co_return QCborValue(QCborValue::Null);
  const QString keyCode = u"badgeAdddBlack_"_s + uid + u'_' + clientId;
  MainWindowDispatchServices& services = MainWindowDispatchServices::instance();
  const WindowDataList windows = co_await AppWindowManager::share().getMainWindowsData();
  for (const auto& [key, model] : windows) {
    if (key != keyCode) continue;
    QString windowId = model.windowId;
    co_await services.showExistingWindow(windowId);
    co_return QCborValue(QCborValue::Null);
  }
  QCborMap startValues;
  startValues.insert(u"peerName"_s, map.safeStringValue(u"peerName"_s));
  startValues.insert(u"userId"_s, uid);
  startValues.insert(u"clientId"_s, clientId);
  startValues.insert(u"osName"_s, map.safeStringValue(u"osName"_s));
  startValues.insert(u"entSubAccount"_s, map.safeBoolValue(u"entSubAccount"_s));
  co_await services.openBlackBadgeWindow(keyCode, startValues);
  co_return QCborValue(QCborValue::Null);
}
