#include "vn_rc_config.h"

#include <algorithm>
#include <stdexcept>

#include "app_remote_config.h"
#include "config_rpc/general_config_rpc.h"
#include "config_rpc/rc_secret_cipher.h"
#include "config_rpc/security_config_rpc.h"
#include "config_rpc/service_config_port.h"
#include "pexa_path_define.h"
#include "rc_config_account.h"
#include "rpcclient_events.h"
#include "safe_cast.h"
#include "shared_preferences_utils.h"
#include "time_source.h"
#include "vn_config.h"
#include "vn_logger.h"
#include "vn_rc_config_load_table.h"
#include "vn_rpcclient_mgr.h"
#include "vnrc_default_config_init.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kRcConfigRetryMs = 10'000;

bool isTextKey(VNRcConfigKeys key) {
  using K = VNRcConfigKeys;
  switch (key) {
    case K::logPath: case K::fileFlashPath: case K::updateMode: case K::vcodeRefreshRule:
    case K::autoLockScreen: case K::screenshotsPath: case K::cloudStorageCachePath:
      return true;
    default:
      return false;
  }
}

bool isListKey(VNRcConfigKeys key) {
  return key == VNRcConfigKeys::folderSharePath || key == VNRcConfigKeys::timeLimit ||
         key == VNRcConfigKeys::visitFolderListByFastcode;
}

bool isBoolKey(VNRcConfigKeys key) {
  using K = VNRcConfigKeys;
  switch (key) {
    case K::needHideHiddenFile: case K::autoRun: case K::autoLogin: case K::bindDevicelist:
    case K::remoteControlSettingSyn: case K::lock: case K::useSystemUser:
    case K::useCustomPassword: case K::useAppAuth: case K::useDoubleVerification:
    case K::deviceMessage: case K::controlMessage: case K::advertMessage: case K::hotkeyEnable:
    case K::ipFilterEnable: case K::timeFilterEnable: case K::mousePriority:
    case K::privacyScreen: case K::emptyGroup: case K::mobileNetworkRemind: case K::teamCircle:
    case K::remoteControlMoveUpShowTitle: case K::remoteControlCloseConfirm:
    case K::enableGameDriver: case K::aiReportCloseConfirm:
    case K::enableAiConversationFloatingBall: case K::syncClipboardByFastcode:
    case K::transferFileByFastcode: case K::visitFolderByFastcode: case K::betaPushEnabled:
    case K::preventSleepOnStartup: case K::enableRemotePrint:
      return true;
    default:
      return false;
  }
}

// Started alongside each load; its errors end only its own walk.
QCoro::Task<> runServiceDefaultRules() {
  try {
    auto run = VnrcDefaultConfigInit::share().initDefaultConfig();
    co_await run;
  } catch (const std::exception& error) {
    VnLogger::warning(u"[vn_rc_config] [loadVnrcConfig] default rules stopped: "_s +
                      QString::fromUtf8(error.what()));
  }
}

}  // namespace

VNRcConfig::VNRcConfig() {
  using K = VNRcConfigKeys;
  // Settings that start with a value rather than unset.
  for (const K key : {K::ipFilterEnable, K::timeFilterEnable, K::mousePriority, K::privacyScreen,
                      K::emptyGroup, K::mobileNetworkRemind, K::enableGameDriver,
                      K::enableAiConversationFloatingBall, K::enableRemotePrint}) {
    _fields[key] = false;
  }
  _fields[K::teamCircle] = true;
  _fields[K::certificateVerify] = true;
  _fields[K::timeLimit] = QStringList();
  _fields[K::ipLimit] = QVariant::fromValue(ConfigIpLimitModel{});
}

ConfigIpLimitModel VNRcConfig::ipLimit() const {
  return field(VNRcConfigKeys::ipLimit).value<ConfigIpLimitModel>();
}

std::shared_ptr<VNRcConfig> VNRcConfig::create(VNRcConfigRpc& rpc) {
  std::shared_ptr<VNRcConfig> model(new VNRcConfig());
  rpc.addListener(model);
  rpc.setModel(model);
  return model;
}

std::shared_ptr<VNRcConfig> VNRcConfig::share() {
  static const std::shared_ptr<VNRcConfig> instance = create(VNRcConfigRpc::share());
  return instance;
}

VNRcConfig& VNRcConfig::init(bool supportRpc) {
  VNRpcclientMgr::share().init(supportRpc);
  _supportRpc = supportRpc;
  if (!_statusListening) {
    // The access-password factor is an installation value: read it once, at start.
    rc_security_env::reloadAccessPasswordFactor();
    vnAddStatusListener(shared_from_this());
    _statusListening = true;
  }
  // Start-up calls init twice; one timer serves both.
  if (!_timer || !_timer->isActive()) {
    std::weak_ptr<VNRcConfig> weak = weak_from_this();
    _timer = vn::toolkit::periodic(kRcConfigRetryMs, [weak] {
      if (const auto self = weak.lock()) {
        self->onTimer();
      }
    });
  }
  return *this;
}

bool VNRcConfig::timerRunning() const { return _timer && _timer->isActive(); }

void VNRcConfig::onTimer() {
  if (_loaded) {
    _timer->cancel();
    return;
  }
  loadVnrcConfig(_supportRpc);
}

void VNRcConfig::callbackVNRPCStateNotify(int status, const QVariantList& /*message*/) {
  if (status == 1) {
    loadVnrcConfig(true);
  }
}

QCoro::Task<> VNRcConfig::loadVnrcConfig(bool supportRpc) {
  if (_loading) {
    // The running load re-reads everything once more when it ends; later asks merge into it.
    _queuedLoad = supportRpc;
    co_return;
  }
  _loading = true;
  const auto keepAlive = shared_from_this();
  std::optional<bool> next = supportRpc;
  while (next) {
    const bool mode = *next;
    _queuedLoad.reset();
    try {
      auto load = runLoad(mode);
      co_await load;
    } catch (const std::exception& error) {
      VnLogger::warning(u"[vn_rc_config] [loadVnrcConfig] load stopped: "_s +
                        QString::fromUtf8(error.what()));
    }
    ++_loadsRun;
    next = _queuedLoad;
  }
  _loading = false;
}

QCoro::Task<> VNRcConfig::runLoad(bool supportRpc) {
  using K = VNRcConfigKeys;
  std::map<K, QVariant> read;
  std::optional<bool> fullScreen;
  IServiceConfigPort& port = serviceConfigPort();
  if (supportRpc) {
    runServiceDefaultRules();
    for (const RcConfigRead& entry : rcConfigServiceReads()) {
      read[entry.key] =
          rcConfigConvert(entry.form, port.read(entry.name, entry.section, entry.defaultValue));
    }
    fullScreen = GeneralConfigRpc::getRemoteControlFullScreen();
    read[K::visitFolderListByFastcode] = GeneralConfigRpc::getVisitFolderListByFastcode();
    read[K::ipLimit] = QVariant::fromValue(SecurityConfigRpc::getIpLimitConfig());

    QString logPath = GeneralConfigRpc::getLogPath();
    if (logPath.isEmpty()) {
      auto preference = GeneralConfigRpc::getVnccLogPath();
      logPath = co_await preference;
    }
    if (logPath.isEmpty()) {
      auto folder = PPathDefine::getLogDir();
      logPath = co_await folder;
    }
    auto writeLog = GeneralConfigRpc::setLogPath(logPath);
    co_await writeLog;
    read[K::logPath] = logPath;

    QString flashPath = GeneralConfigRpc::getFileFlashPath();
    if (flashPath.isEmpty()) {
      auto preference = GeneralConfigRpc::getVnccFileTransferPath();
      flashPath = co_await preference;
    }
    // Received files go to the download folder, as on this desktop they do: a Desktop folder is
    // not every desktop's, and asking for it would make one.
    if (flashPath.isEmpty()) flashPath = PPathDefine::getDownloadDirectory();
    auto writeFlash = GeneralConfigRpc::setFileFlashPath(flashPath);
    co_await writeFlash;
    read[K::fileFlashPath] = flashPath;

    std::optional<bool> hide = GeneralConfigRpc::getNeedHideHiddenFile();
    if (!hide) {
      auto preference = GeneralConfigRpc::getVnccNeedHideHiddenFile();
      hide = co_await preference;
    }
    read[K::needHideHiddenFile] = hide.value_or(true);

    read[K::bindDevicelist] = GeneralConfigRpc::getBindStatus();
    read[K::lock] = SecurityConfigRpc::getLockStatus(rc_config_account::lockAccountName());
    read[K::folderSharePath] = GeneralConfigRpc::getFolderSharePath();

    auto havePwd = SecurityConfigRpc::curuserHavePwd();
    const std::optional<bool> haveSysPwd = co_await havePwd;
    _haveSysPwd = haveSysPwd;
    if (!read[K::useSystemUser].toBool() && !read[K::useCustomPassword].toBool() &&
        !read[K::useAppAuth].toBool() && haveSysPwd.value_or(false)) {
      // Nobody could sign in to this PC otherwise; the system account is the safe default.
      if (SecurityConfigRpc::useSysuser(true)) {
        read[K::useSystemUser] = true;
      }
    }

    if (read[K::screenshotsPath].toString().isEmpty()) {
      auto files = PPathDefine::getVornicFilesDir();
      const QString folder = co_await files;
      GeneralConfigRpc::setShotScreenPath(folder);
      read[K::screenshotsPath] = folder;
    }
  } else {
    auto syn = SharedPreferencesUtils::getData(u"keyRemoteControlSettingSyn"_s, true);
    const QVariant synValue = co_await syn;
    read[K::remoteControlSettingSyn] = !synValue.isValid() || synValue.toBool();

    auto shot = SharedPreferencesUtils::getData(u"keyShotScreenPath"_s, QString());
    QString shotPath = (co_await shot).toString();
    if (shotPath.isEmpty()) {
      auto files = PPathDefine::getVornicFilesDir();
      shotPath = co_await files;
      auto writeShot = SharedPreferencesUtils::setData(u"keyShotScreenPath"_s, shotPath);
      co_await writeShot;
    }
    read[K::screenshotsPath] = shotPath;

    auto certificate = SharedPreferencesUtils::getData(u"keyCertificateVerify"_s, u"0"_s);
    read[K::certificateVerify] = (co_await certificate).toString() == u"0"_s;

    auto log = GeneralConfigRpc::getVnccLogPath();
    const QString logPath = co_await log;
    auto writeLog = GeneralConfigRpc::setLogPath(logPath);
    co_await writeLog;
    read[K::logPath] = logPath;

    read[K::enableGameDriver] = GeneralConfigRpc::getEnableGameDriver();
    read[K::enableRemotePrint] = GeneralConfigRpc::getEnableRemotePrint();
    read[K::enableAiConversationFloatingBall] =
        GeneralConfigRpc::getEnableAiConversationFloatingBall();
    auto advert = SharedPreferencesUtils::getData(u"keyAdvertMessage"_s, u"1"_s);
    read[K::advertMessage] = (co_await advert).toString() == u"1"_s;

    auto autoLogin = VNConfig::share().getAutoLogin();
    read[K::autoLogin] = co_await autoLogin;
    auto lockPwd = VNConfig::share().getAppLockPwd();
    const std::optional<QString> appLockPwd = co_await lockPwd;
    read[K::lock] = !appLockPwd.value_or(QString()).isEmpty();
  }
  auto remind = AppRemoteConfig::getMobileNetworkRemind();
  read[K::mobileNetworkRemind] = co_await remind;
  QList<std::pair<HotKey, std::optional<QString>>> hotKeyTexts;
  for (const HotKey hotKey : hot_key::all()) {
    auto text = SharedPreferencesUtils::getData(hot_key::storageKey(hotKey), QString());
    const QVariant stored = co_await text;
    hotKeyTexts.append({hotKey, stored.isValid() ? std::optional<QString>(stored.toString())
                                                  : std::nullopt});
  }
  QList<std::pair<KeyboardMapType, std::optional<KeyboardMapType>>> mapping;
  for (const KeyboardMapType local :
       {KeyboardMapType::windows, KeyboardMapType::ctrl, KeyboardMapType::alt}) {
    auto code = SharedPreferencesUtils::getData(keyboard_map::storageKey(local), 0);
    const QVariant stored = co_await code;
    mapping.append({local, keyboard_map::fromCode(stored.toLongLong())});
  }
  auto hotkey = GeneralConfigRpc::getHotkeyEnable();
  read[K::hotkeyEnable] = co_await hotkey;
  auto emptyGroup = GeneralConfigRpc::getShowEmptyGroup();
  read[K::emptyGroup] = co_await emptyGroup;

  // Everything read: store in one step so listeners never see half a load.
  for (auto& [key, value] : read) {
    if (key == K::certificateVerify && _certificateVerifySet) {
      continue;
    }
    _fields[key] = value;
  }
  if (supportRpc) {
    _remoteControlFullScreen = fullScreen;
  }
  updateHotKeyMap(hotKeyTexts);
  updateKeyboardMap(mapping);
  notify(K::all);
  _loaded = true;
}

void VNRcConfig::addListener(const std::shared_ptr<IVNRcConfigListener>& listener) {
  if (!listener) {
    return;
  }
  const bool known = std::any_of(_listeners.begin(), _listeners.end(),
                                 [&](const auto& entry) { return entry.lock() == listener; });
  if (!known) {
    _listeners.push_back(listener);
  }
}

void VNRcConfig::removeListener(const IVNRcConfigListener* listener) {
  const auto found = std::find_if(_listeners.begin(), _listeners.end(), [&](const auto& entry) {
    return entry.lock().get() == listener;
  });
  if (found != _listeners.end()) {
    _listeners.erase(found);
  }
}

void VNRcConfig::notify(VNRcConfigKeys key) {
  const auto snapshot = _listeners;
  for (auto entry = snapshot.rbegin(); entry != snapshot.rend(); ++entry) {
    if (const auto listener = entry->lock()) {
      listener->callbackVNRcConfigChange(*this, key);
    }
  }
  std::erase_if(_listeners, [](const auto& entry) { return entry.expired(); });
}

void VNRcConfig::callbackRpcVNRcConfigChange(VNRcConfigKeys key, const QVariantMap& change) {
  const QVariant value = change.value(vnRcConfigKeyName(key));
  if (key == VNRcConfigKeys::certificateVerify) {
    if (!_certificateVerifySet) {
      _fields[key] = SafeCast::toBool(value);
    }
  } else if (isTextKey(key)) {
    _fields[key] = value.isValid() ? value.toString() : QString();
  } else if (isBoolKey(key)) {
    _fields[key] = SafeCast::toBool(value);
  } else if (key == VNRcConfigKeys::ipLimit) {
    if (value.metaType() == QMetaType::fromType<ConfigIpLimitModel>()) {
      _fields[key] = value;
    }
  } else if (key == VNRcConfigKeys::hotkeySetting) {
    const QVariantMap item = value.toMap();
    const QVariant hotKey = item.value(u"hotKey"_s);
    if (hotKey.metaType() == QMetaType::fromType<HotKey>()) {
      updateHotKeyMapItem(hotKey.value<HotKey>(), item.value(u"value"_s).toString());
    }
  } else if (key == VNRcConfigKeys::hotkeySettingList) {
    // Keyed by storage key, as the facade tells it.
    const QVariantMap texts = value.toMap();
    QList<std::pair<HotKey, std::optional<QString>>> list;
    for (const HotKey hotKey : hot_key::all()) {
      const auto found = texts.constFind(hot_key::storageKey(hotKey));
      if (found != texts.constEnd()) {
        list.append({hotKey, found->toString()});
      }
    }
    updateHotKeyMap(list);
  } else if (key == VNRcConfigKeys::keyboardMap) {
    const QVariantMap item = value.toMap();
    const QVariant local = item.value(u"keyboardMap"_s);
    const QVariant remote = item.value(u"value"_s);
    if (local.metaType() == QMetaType::fromType<KeyboardMapType>() &&
        remote.metaType() == QMetaType::fromType<KeyboardMapType>()) {
      updateKeyboardItem(local.value<KeyboardMapType>(), remote.value<KeyboardMapType>());
    }
  } else if (key == VNRcConfigKeys::keyboardMapList) {
    const QVariantMap codes = value.toMap();
    QList<std::pair<KeyboardMapType, std::optional<KeyboardMapType>>> list;
    for (const KeyboardMapType local : keyboard_map::all()) {
      const auto found = codes.constFind(keyboard_map::storageKey(local));
      if (found != codes.constEnd() && found->isValid()) {
        list.append({local, keyboard_map::fromCode(found->toLongLong())});
      }
    }
    updateKeyboardMap(list);
  } else if (isListKey(key)) {
    _fields[key] = value.typeId() == QMetaType::QStringList || value.typeId() == QMetaType::QVariantList
                       ? value.toStringList()
                       : QStringList();
  }
  notify(key);
}

void VNRcConfig::setCertificateVerify(bool value) {
  _certificateVerifySet = true;
  _fields[VNRcConfigKeys::certificateVerify] = value;
  notify(VNRcConfigKeys::certificateVerify);
}

QVariant VNRcConfig::field(VNRcConfigKeys key) const {
  const auto found = _fields.find(key);
  return found == _fields.end() ? QVariant() : found->second;
}

std::optional<bool> VNRcConfig::boolField(VNRcConfigKeys key) const {
  const QVariant value = field(key);
  if (!value.isValid()) {
    return std::nullopt;
  }
  return value.toBool();
}

QString VNRcConfig::textField(VNRcConfigKeys key) const { return field(key).toString(); }

QStringList VNRcConfig::listField(VNRcConfigKeys key) const { return field(key).toStringList(); }

void VNRcConfig::updateHotKeyMap(const QList<std::pair<HotKey, std::optional<QString>>>& texts) {
  for (const auto& [hotKey, text] : texts) {
    if (!text) {
      _hotKeyMap[hotKey] = {};
    } else if (text->isEmpty()) {
      if (hot_key::defaultCombination(hotKey).isEmpty()) {
        _hotKeyMap[hotKey] = {};
      }
    } else {
      _hotKeyMap[hotKey] = hot_key::getKeyList(*text);
    }
  }
}

void VNRcConfig::updateHotKeyMapItem(HotKey key, const QString& text) {
  _hotKeyMap[key] = hot_key::getKeyList(text);
}

void VNRcConfig::updateKeyboardMap(
    const QList<std::pair<KeyboardMapType, std::optional<KeyboardMapType>>>& map) {
  for (const auto& [local, remote] : map) {
    if (remote) {
      _keyboardMap[local] = *remote;
    }
  }
}

void VNRcConfig::updateKeyboardItem(KeyboardMapType key, KeyboardMapType value, bool isNew) {
  if (isNew || _keyboardMap.count(key) > 0) {
    _keyboardMap[key] = value;
  }
}

QStringList VNRcConfig::folderSharePath() {
  QStringList paths = listField(VNRcConfigKeys::folderSharePath);
  if (paths.isEmpty()) {
    paths = GeneralConfigRpc::getFolderSharePath();
    _fields[VNRcConfigKeys::folderSharePath] = paths;
  }
  return paths;
}
