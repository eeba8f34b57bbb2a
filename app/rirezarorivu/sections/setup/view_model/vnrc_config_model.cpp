#include "vnrc_config_model.h"

#include <exception>
#include <utility>

#include "config_rpc/general_config_rpc.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "credit_app_auth_model.h"
#include "advertisement_request.h"
#include "model/credit_enums.h"
#include "rc_config_account.h"
#include "vn_account_mgr.h"
#include "vn_client_utils.h"
#include "vn_logger.h"
#include "vn_rc_config.h"
#include "vn_user_config_mgr.h"
#include "wake_lock_manager.h"

using namespace Qt::Literals::StringLiterals;
using K = VNRcConfigKeys;

namespace {

QString exceptionText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return u"unknown error"_s;
  }
}

// Runs `task` without waiting for it; a failure is logged after `label`.
void runDetached(QCoro::Task<> task, QString label) {
  [](QCoro::Task<> run, QString line) -> QCoro::Task<> {
    try {
      co_await std::move(run);
    } catch (...) {
      VnLogger::error(line + exceptionText(std::current_exception()));
    }
  }(std::move(task), std::move(label));
}

// The keys whose change by anyone rebuilds the bound screens; the model's own setters notify for
// the rest.
bool relaysKey(K key) {
  switch (key) {
    case K::all: case K::logPath: case K::fileFlashPath: case K::needHideHiddenFile:
    case K::updateMode: case K::autoRun: case K::autoLogin: case K::bindDevicelist:
    case K::remoteControlSettingSyn: case K::lock: case K::useSystemUser: case K::useCustomPassword:
    case K::useAppAuth: case K::useDoubleVerification: case K::vcodeRefreshRule:
    case K::autoLockScreen: case K::folderSharePath: case K::screenshotsPath: case K::privacyScreen:
    case K::emptyGroup: case K::mobileNetworkRemind: case K::remoteControlCloseConfirm:
    case K::betaPushEnabled: case K::preventSleepOnStartup:
      return true;
    default:
      return false;
  }
}

}  // namespace

class VNRcConfigModel::Relay final : public IVNRcConfigListener, public IVNUserConfigListener {
 public:
  explicit Relay(VNRcConfigModel* model) : _model(model) {}
  void callbackVNRcConfigChange(VNRcConfig&, VNRcConfigKeys key) override {
    if (_model != nullptr) _model->onRcConfigChange(key);
  }
  void callbackVNUserConfigChange(ModuleName module) override {
    if (_model != nullptr) _model->onUserConfigChange(module == ModuleName::common);
  }
  void detach() { _model = nullptr; }

 private:
  VNRcConfigModel* _model;
};

VNRcConfigModel::Hooks VNRcConfigModel::defaultHooks() {
  Hooks hooks;
  // The advertising engine's marketing block.
  hooks.isBlockMarkingCampaign = [] { return AdvertisementRequest::isBlockMarkingCampaign(); };
  hooks.blockMarkingCampaign = [](bool blocked) { return AdvertisementRequest::blockMarkingCampaign(blocked); };
  // The main window's wake-lock keeper takes or releases the lock at once (only on a change).
  hooks.applyPreventSleep = [](bool on) {
    QCoro::Task<> applying = WakeLockManager::instance().applyByConfig(on);
    Q_UNUSED(applying);
  };
  hooks.markManualBind = [] {
    CreditAppAuthModel::_instance().bindAction = PersonalCreditBindAction::personalCreditBindManual;
  };
  hooks.bindClient = [](std::optional<bool> bindRes) { return VnClientUtils::bindClient(bindRes); };
  hooks.unBindClient = [](bool clearPasswordData, std::optional<bool> unBindRes) {
    return VnClientUtils::unBindClient(clearPasswordData, unBindRes);
  };
  hooks.unBindDeviceListLocally = [] { return GeneralConfigRpc::unBindDeviceList(); };
  hooks.setHideDesktopWallpaper = [](bool hide) { return VNUserConfigMgr::share().setHideDesktopWallpaper(hide); };
  hooks.setShowClientApplicationList = [](bool show) {
    return VNUserConfigMgr::share().setShowClientApplicationList(show);
  };
  hooks.fileFlashTransferEnable = [] { return VNAccountMgr::share().getFileFlashTransferEnable(); };
  hooks.setFileFlashTransferEnable = [](bool on) { return VNAccountMgr::share().setFileFlashTransferEnable(on); };
  return hooks;
}

VNRcConfigModel::VNRcConfigModel()
    : VNRcConfigModel(VNRcConfig::share(), VNRcConfigRpc::share(), VNUserConfigMgr::share()) {}

VNRcConfigModel::VNRcConfigModel(std::shared_ptr<VNRcConfig> config, VNRcConfigRpc& rpc,
                                 VNUserConfigMgr& userConfig, Hooks hooks)
    : _config(std::move(config)), _rpc(rpc), _userConfig(userConfig), _hooks(std::move(hooks)),
      _relay(std::make_shared<Relay>(this)) {
  // Both lists hold the relay weakly and ignore a second registration.
  if (_config) _config->addListener(_relay);
  _userConfig.addListener(_relay);
}

VNRcConfigModel::~VNRcConfigModel() { dispose(); }

void VNRcConfigModel::dispose() {
  if (!_relay) return;
  if (_config) _config->removeListener(_relay.get());
  // The user configuration holds the relay weakly: it drops out once released here.
  _relay->detach();
  _relay.reset();
}

std::optional<bool> VNRcConfigModel::boolOf(K key) const {
  return _config ? _config->boolField(key) : std::nullopt;
}

QString VNRcConfigModel::textOf(K key) const { return _config ? _config->textField(key) : QString(); }

// --- paths

QString VNRcConfigModel::logPath() const { return textOf(K::logPath); }
QCoro::Task<> VNRcConfigModel::setLogPath(QString path) {
  auto write = _rpc.setLogPath(std::move(path));
  co_await std::move(write);
  notifyListeners();
}
QString VNRcConfigModel::fileFlashTransferPath() const { return textOf(K::fileFlashPath); }
QCoro::Task<> VNRcConfigModel::setFileFlashTransferPath(QString path) {
  auto write = _rpc.setFileFlashPath(std::move(path));
  co_await std::move(write);
  notifyListeners();
}
QString VNRcConfigModel::screenshotsPath() const { return textOf(K::screenshotsPath); }
void VNRcConfigModel::setScreenshotsPath(const QString& path) {
  _rpc.setShotScreenPath(path);
  notifyListeners();
}
QString VNRcConfigModel::cloudStorageCachePath() const { return textOf(K::cloudStorageCachePath); }
void VNRcConfigModel::setCloudStorageCachePath(const QString& path) {
  _rpc.setCloudStorageCachePath(path);
  notifyListeners();
}
QStringList VNRcConfigModel::folderSharePath() const { return _config ? _config->folderSharePath() : QStringList(); }
void VNRcConfigModel::setFolderSharePath(const QStringList& paths) {
  _rpc.setFolderSharePath(paths);
  notifyListeners();
}
void VNRcConfigModel::clearFolderSharePath(const QStringList& keys) { _rpc.clearFolderSharePath(keys); }

// --- start-up, sign-in and updates

bool VNRcConfigModel::autoRun() const { return boolOf(K::autoRun).value_or(false); }
void VNRcConfigModel::setAutoRun(bool on) {
  _rpc.setAutoRun(on);
  notifyListeners();
}
bool VNRcConfigModel::autoLogin() const { return boolOf(K::autoLogin).value_or(false); }
QCoro::Task<> VNRcConfigModel::setAutoLogin(bool on) {
  auto write = _rpc.setAuthLogin(on, rc_config_account::signedInName());
  co_await std::move(write);
  notifyListeners();
}
bool VNRcConfigModel::preventSleepOnStartup() const { return boolOf(K::preventSleepOnStartup).value_or(false); }
void VNRcConfigModel::setPreventSleepOnStartup(bool on) {
  _rpc.setPreventSleepOnStartup(on);
  if (_hooks.applyPreventSleep) _hooks.applyPreventSleep(on);
  notifyListeners();
}
AppUpdateMethod VNRcConfigModel::updateMode() const { return toAppUpdateMethod(textOf(K::updateMode)); }
void VNRcConfigModel::setUpdateMode(AppUpdateMethod method) {
  _rpc.setUpdateMode(value(method));
  notifyListeners();
}
bool VNRcConfigModel::betaPushEnabled() const { return boolOf(K::betaPushEnabled).value_or(false); }

// --- remote-control windows and host list

bool VNRcConfigModel::remoteControlSettingCloseConfirm() const {
  return boolOf(K::remoteControlCloseConfirm).value_or(true);
}
void VNRcConfigModel::setRemoteControlSettingCloseConfirm(bool on) {
  _rpc.setRemoteControlSettingCloseConfirm(on);
  notifyListeners();
}
bool VNRcConfigModel::remoteControlSettingMoveUpShowTitle() const {
  return boolOf(K::remoteControlMoveUpShowTitle).value_or(false);
}
void VNRcConfigModel::setRemoteControlSettingMoveUpShowTitle(bool on) {
  _rpc.setRemoteControlSettingMoveUpShowTitle(on);
  notifyListeners();
}
bool VNRcConfigModel::remoteControlSettingSyn() const { return boolOf(K::remoteControlSettingSyn).value_or(false); }
void VNRcConfigModel::setRemoteControlSettingSyn(bool on) {
  _rpc.setRemoteControlSettingSyn(on);
  notifyListeners();
}
bool VNRcConfigModel::mobileNetworkRemind() const { return boolOf(K::mobileNetworkRemind).value_or(false); }
QCoro::Task<> VNRcConfigModel::setMobileNetworkRemind(bool remind) {
  auto write = _rpc.setMobileNetworkRemind(remind);
  co_await std::move(write);
  notifyListeners();
}
bool VNRcConfigModel::showEmptyGroup() const { return boolOf(K::emptyGroup).value_or(false); }
QCoro::Task<> VNRcConfigModel::setShowEmptyGroup(bool show) {
  auto write = _rpc.setShowEmptyGroup(show);
  co_await std::move(write);
  notifyListeners();
}
bool VNRcConfigModel::teamCircleTip() const { return boolOf(K::teamCircle).value_or(true); }
void VNRcConfigModel::setTeamCircleTip(bool /*ignored*/) {
  _rpc.setTeamCircleShow();
  notifyListeners();
}

// --- fast-code visitors

bool VNRcConfigModel::syncClipboardByFastcode() const { return boolOf(K::syncClipboardByFastcode).value_or(true); }
void VNRcConfigModel::setSyncClipboardByFastcode(bool on) {
  _rpc.setSyncClipboardByFastcode(on);
  notifyListeners();
}
bool VNRcConfigModel::transferFileByFastcode() const { return boolOf(K::transferFileByFastcode).value_or(true); }
void VNRcConfigModel::setTransferFileByFastcode(bool on) {
  _rpc.setTransferFileByFastcode(on);
  notifyListeners();
}
bool VNRcConfigModel::visitFolderByFastcode() const { return boolOf(K::visitFolderByFastcode).value_or(false); }
void VNRcConfigModel::setVisitFolderByFastcode(bool on) {
  _rpc.setVisitFolderByFastcode(on);
  notifyListeners();
}
QStringList VNRcConfigModel::visitFolderListByFastcode() const {
  return _config ? _config->visitFolderListByFastcode() : QStringList();
}
void VNRcConfigModel::setVisitFolderListByFastcode(const QStringList& folders) {
  _rpc.setVisitFolderListByFastcode(folders);
  notifyListeners();
}
bool VNRcConfigModel::needHideHiddenFile() const { return boolOf(K::needHideHiddenFile).value_or(true); }
QCoro::Task<> VNRcConfigModel::setNeedHideHiddenFile(bool on) {
  auto write = _rpc.setNeedHideHiddenFile(on);
  co_await std::move(write);
  notifyListeners();
}

// --- security of this PC

bool VNRcConfigModel::lock() const { return boolOf(K::lock).value_or(false); }
void VNRcConfigModel::setLockPwd(const QString& password) {
  VNRcConfigRpc& rpc = _rpc;
  runDetached(
      [](VNRcConfigRpc& facade, QString account, QString pwd) -> QCoro::Task<> {
        auto write = facade.setLockClientPwd(std::move(account), std::move(pwd));
        co_await std::move(write);
      }(rpc, rc_config_account::signedInName(), password),
      u"[vnrc_config_model] [setLockPwd] failed: "_s);
  notifyListeners();
}
bool VNRcConfigModel::useSystemUser() const { return boolOf(K::useSystemUser).value_or(false); }
void VNRcConfigModel::setUseSystemUser(bool on) {
  _rpc.setUseSysUser(on);
  notifyListeners();
}
bool VNRcConfigModel::curUserHavePwd() const {
  return _config ? _config->haveSysPwd().value_or(false) : false;
}
bool VNRcConfigModel::useCustomPassword() const { return boolOf(K::useCustomPassword).value_or(false); }
std::optional<QString> VNRcConfigModel::trySetUseCustomPassword(const std::optional<QString>& password,
                                                                const QString& tips) {
  std::optional<QString> error = _rpc.setAccessPwd(password.has_value(), password.value_or(QString()), tips);
  if (error) {
    VnLogger::warning(u"[vnrc_config_model] [setUseCustomPassword] "_s + *error);
    return error;
  }
  notifyListeners();
  return std::nullopt;
}
bool VNRcConfigModel::useAppAuth() const { return boolOf(K::useAppAuth).value_or(false); }
void VNRcConfigModel::setUseAppAuth(bool /*ignored*/) {
  _rpc.setUseAppAuth();
  notifyListeners();
}
bool VNRcConfigModel::useDoubleVerification() const { return boolOf(K::useDoubleVerification).value_or(false); }
void VNRcConfigModel::setUseDoubleVerification(bool on) {
  _rpc.setDoubleVerification(on);
  notifyListeners();
}
QString VNRcConfigModel::vcodeRefreshRule() const { return textOf(K::vcodeRefreshRule); }
void VNRcConfigModel::setVcodeRefreshRule(const QString& rule) {
  _rpc.setVcodeRefreshRules(rule);
  notifyListeners();
}
QString VNRcConfigModel::autoLockScreen() const {
  const QVariant stored = _config ? _config->field(K::autoLockScreen) : QVariant();
  return stored.isValid() ? stored.toString() : u"2"_s;
}
void VNRcConfigModel::setAutoLockScreen(const QString& rule) {
  _rpc.setAutoLockedScreen(rule);
  notifyListeners();
}
bool VNRcConfigModel::enablePrivacyScreen() const { return boolOf(K::privacyScreen).value_or(false); }
void VNRcConfigModel::setEnablePrivacyScreen(bool on) {
  _rpc.setPrivacyScreen(on);
  notifyListeners();
}
bool VNRcConfigModel::bindDevicelist() const { return boolOf(K::bindDevicelist).value_or(false); }
QString VNRcConfigModel::getSensitiveProcess(SensitiveConfig config) const {
  return SecurityConfigRpc::getSensitiveProcess(config);
}
void VNRcConfigModel::setSensitiveProcess(SensitiveConfig config, const QString& text) {
  SecurityConfigRpc::setSensitiveProcess(config, text);
  notifyListeners();
}

// --- notification switches

bool VNRcConfigModel::advertMessage() const { return boolOf(K::advertMessage).value_or(false); }
void VNRcConfigModel::setAdvertMessage(bool on) {
  _rpc.setAdvertMessage(on);
  notifyListeners();
}
bool VNRcConfigModel::controlSecurityMessage() const { return boolOf(K::controlMessage).value_or(false); }
void VNRcConfigModel::setControlSecurityMessage(bool on) {
  _rpc.setControlMessage(on);
  notifyListeners();
}
bool VNRcConfigModel::deviceMessage() const { return boolOf(K::deviceMessage).value_or(false); }
void VNRcConfigModel::setDeviceMessage(bool on) {
  _rpc.setDeviceMessage(on);
  notifyListeners();
}

// --- optional features

bool VNRcConfigModel::enableGameDriver() const { return boolOf(K::enableGameDriver).value_or(false); }
void VNRcConfigModel::setEnableGameDriver(bool on) {
  _rpc.setEnableGameDriver(on);
  notifyListeners();
}
bool VNRcConfigModel::enableRemotePrint() const { return boolOf(K::enableRemotePrint).value_or(false); }
void VNRcConfigModel::setEnableRemotePrint(bool on) {
  _rpc.setEnableRemotePrint(on);
  notifyListeners();
}
bool VNRcConfigModel::enableAiConversationFloatingBall() const {
  return boolOf(K::enableAiConversationFloatingBall).value_or(false);
}
void VNRcConfigModel::setEnableAiConversationFloatingBall(bool on) {
  _rpc.setEnableAiConversationFloatingBall(on);
  notifyListeners();
}

// --- kept elsewhere

bool VNRcConfigModel::enableFileFlashTransfer() const {
  return _hooks.fileFlashTransferEnable ? _hooks.fileFlashTransferEnable() : false;
}
QCoro::Task<> VNRcConfigModel::setEnableFileFlashTransfer(bool on) {
  if (_hooks.setFileFlashTransferEnable) {
    auto write = _hooks.setFileFlashTransferEnable(on);
    co_await std::move(write);
  }
  notifyListeners();
}
void VNRcConfigModel::assignHideDesktopWallpaper(bool hide) {
  _hideDesktopWallpaper = hide;
  notifyListeners();
}
void VNRcConfigModel::assignShowClientApplicationList(bool show) {
  _showClientApplicationList = show;
  notifyListeners();
}
QCoro::Task<bool> VNRcConfigModel::setHideDesktopWallpaper(bool hide) {
  auto write = _hooks.setHideDesktopWallpaper(hide);
  const bool written = co_await std::move(write);
  if (written) assignHideDesktopWallpaper(hide);
  co_return written;
}
QCoro::Task<bool> VNRcConfigModel::setShowClientApplicationList(bool show) {
  auto write = _hooks.setShowClientApplicationList(show);
  const bool written = co_await std::move(write);
  if (written) assignShowClientApplicationList(show);
  co_return written;
}

// --- binding of this PC

void VNRcConfigModel::setBindDeviceStatus() {
  // Only the in-memory model learns it: the service already reported the binding.
  if (_config) _config->callbackRpcVNRcConfigChange(K::bindDevicelist, {{vnRcConfigKeyName(K::bindDevicelist), true}});
  VnLogger::info(u"[vnrc_config_model] [setBindDeviceStatus] bindDevicelist value true"_s);
  notifyListeners();
}

QCoro::Task<std::variant<int, bool>> VNRcConfigModel::updateBindDeviceList(bool bind, std::optional<bool> bindRes,
                                                                         bool clearPasswordData,
                                                                         std::optional<bool> unBindRes) {
  if (bindRes && unBindRes) co_return std::variant<int, bool>(-1);
  if (_hooks.markManualBind) _hooks.markManualBind();
  std::variant<int, bool> result(-1);
  if (bindRes || (!unBindRes && bind)) {
    auto binding = _hooks.bindClient(bindRes);
    result = co_await std::move(binding);
  } else {
    auto unbinding = _hooks.unBindClient(clearPasswordData, unBindRes);
    const bool unbound = co_await std::move(unbinding);
    result = unbound ? std::variant<int, bool>(true) : std::variant<int, bool>(-1);
  }
  notifyListeners();
  co_return result;
}

QCoro::Task<> VNRcConfigModel::handleServerUnbind() {
  try {
    auto unbinding = updateBindDeviceList(false, std::nullopt, true, true);
    co_await std::move(unbinding);
    if (!_hooks.unBindDeviceListLocally()) {
      VnLogger::warning(u"[vnrc_config_model] [handleServerUnbind] local cleanup failed; device remains unbound"_s);
    }
  } catch (...) {
    VnLogger::error(u"[vnrc_config_model] [handleServerUnbind] local cleanup error: "_s +
                    exceptionText(std::current_exception()));
  }
}

// --- relays

void VNRcConfigModel::onRcConfigChange(K key) {
  if (key == K::advertMessage) {
    runDetached(syncMarketingBlock(!advertMessage()), u"[vnrc_config_model] [advertMessage] failed: "_s);
    notifyListeners();
    return;
  }
  if (relaysKey(key)) notifyListeners();
}

QCoro::Task<> VNRcConfigModel::syncMarketingBlock(bool blocked) {
  // Copies: the model may be gone when the read answers.
  const auto read = _hooks.isBlockMarkingCampaign;
  const auto store = _hooks.blockMarkingCampaign;
  if (!read || !store) co_return;
  auto reading = read();
  const std::optional<bool> current = co_await std::move(reading);
  if (current && *current != blocked) {
    auto storing = store(blocked);
    co_await std::move(storing);
  }
}

void VNRcConfigModel::onUserConfigChange(bool commonModule) {
  if (!commonModule) return;
  const std::optional<CommonModuleConfig>& common = _userConfig.commonConfig();
  const bool wallpaper = common ? common->hideDesktopWallpaper.value_or(false) : false;
  const bool list = common ? common->showClientApplicationList.value_or(true) : true;
  if (wallpaper != _hideDesktopWallpaper) assignHideDesktopWallpaper(wallpaper);
  if (list != _showClientApplicationList) assignShowClientApplicationList(list);
}
