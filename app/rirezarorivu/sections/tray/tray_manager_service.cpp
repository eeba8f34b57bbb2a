#include "tray_manager_service.h"

#include <QtCore/QVariant>

#include "app_localizations.h"
#include "exception_text.h"
#include "i_vn_rpc_listeners.h"
#include "l10n.h"
#include "rpc_client_msg_id_type.h"
#include "shell_events.h"
#include "tray_services.h"
#include "vn_logger.h"
#include "vn_rc_config.h"

using namespace Qt::Literals::StringLiterals;
using vn::platform::SystemTray;
using vn::platform::TrayMenuItem;
using vn::platform::TrayMouseEvent;

namespace {

QString boolText(bool value) { return value ? u"true"_s : u"false"_s; }

TrayMenuItem normalItem(const QString& key, const QString& label) {
  TrayMenuItem item;
  item.key = key;
  item.label = label;
  return item;
}

TrayMenuItem separatorItem() {
  TrayMenuItem item;
  item.type = QString::fromLatin1(TrayMenuItem::kSeparator);
  return item;
}

std::unique_ptr<TrayWindowManager>& slot() {
  static std::unique_ptr<TrayWindowManager> manager;
  return manager;
}

}  // namespace

// The manager's face towards the service link and the settings model, which keep their
// listeners as shared pointers.
class TrayWindowManager::Listeners final : public IVNRPCMsgListener,
                                           public IVNRPCStateListener,
                                           public IVNRcConfigListener {
 public:
  explicit Listeners(TrayWindowManager* owner) : _owner(owner) {}
  void forget() { _owner = nullptr; }

  void callbackVNRPCMsgNotify(int id, const QVariantList& message, const vn::core_link::VNMsgHeaderView&) override {
    if (_owner != nullptr) _owner->callbackVNRPCMsgNotify(id, message);
  }
  void callbackVNRPCStateNotify(int status, const QVariantList&) override {
    if (_owner != nullptr) _owner->callbackVNRPCStateNotify(status);
  }
  void callbackVNRcConfigChange(VNRcConfig&, VNRcConfigKeys key) override {
    if (_owner != nullptr && key == VNRcConfigKeys::lock) _owner->callbackVNRcConfigLockChange();
  }

 private:
  TrayWindowManager* _owner;
};

TrayWindowManager::TrayWindowManager() = default;

void TrayWindowManager::_detach(QCoro::Task<> task, QString label) {
  auto run = [](QCoro::Task<> work, QString tag) -> QCoro::Task<> {
    try {
      co_await std::move(work);
    } catch (...) {
      VnLogger::error(u"[tray_manager_service] ["_s + tag + u"] "_s + vn::tool::exceptionText(std::current_exception()));
    }
  };
  run(std::move(task), std::move(label));
}

TrayWindowManager::~TrayWindowManager() {
  // Runs at process end too, when the other singletons may be gone: only our own listeners are
  // told; dispose() and resetForTest() detach from the tray.
  if (_listeners) _listeners->forget();
}

TrayWindowManager& TrayWindowManager::instance() {
  std::unique_ptr<TrayWindowManager>& manager = slot();
  if (!manager) manager.reset(new TrayWindowManager());
  return *manager;
}

void TrayWindowManager::resetForTest() {
  std::unique_ptr<TrayWindowManager>& manager = slot();
  if (manager) SystemTray::instance().removeListener(manager.get());
  if (manager && manager->_listeners) {
    Listeners* listeners = manager->_listeners.get();
    TrayServices::instance().removeListeners(listeners, listeners, listeners);
  }
  manager.reset();
}

bool TrayWindowManager::_rcLock() const { return TrayServices::instance().rcConfigLock(); }

bool TrayWindowManager::isLock() const { return _rcLock() && !_isUnlocked; }

QCoro::Task<> TrayWindowManager::init() {
  SystemTray::instance().addListener(this);
  if (!_listeners) _listeners = std::make_shared<Listeners>(this);
  TrayServices& services = TrayServices::instance();
  services.addListeners(_listeners, _listeners, _listeners);
  _initialised = true;
  QCoro::Task<> preventing = services.setPreventClose(true, [this] { onWindowClose(); });
  co_await std::move(preventing);
  QCoro::Task<> building = _updateTrayMenu();
  co_await std::move(building);
  _setToolTip(l10n());
}

QCoro::Task<> TrayWindowManager::dispose() {
  SystemTray::instance().removeListener(this);
  if (_listeners) {
    Listeners* listeners = _listeners.get();
    TrayServices::instance().removeListeners(listeners, listeners, listeners);
  }
  _initialised = false;
  QCoro::Task<> destroying = SystemTray::instance().destroy();
  co_await std::move(destroying);
}

QString TrayWindowManager::currentStatIcon() { return _getCurrentStatIcon(); }

QString TrayWindowManager::_getCurrentStatIcon() {
  const bool lock = _rcLock();
  VnLogger::info(u"[tray_manager_service] [_getCurrentStatIcon] current icon decision factors: networkOnline="_s +
                 boolText(!_networkException) + u", lockPasswordSet="_s + boolText(_isUnlocked) +
                 u", rcConfigLockEnabled="_s + boolText(lock) + u", currentlyControlled="_s +
                 boolText(_controlCount > 0));
  const bool locked = lock && !_isUnlocked;
  if (_networkException && locked) return u"assets/images/app_unonline_lock.ico"_s;
  if (_networkException) return u"assets/images/app_unonline.ico"_s;
  if (locked) return u"assets/images/app_lock.ico"_s;
  if (_controlCount < 1) return u"assets/images/app_unlock.ico"_s;
  return u"assets/images/app_control.ico"_s;
}

QCoro::Task<> TrayWindowManager::setIcon(QString path) {
  try {
    QCoro::Task<> setting = SystemTray::instance().setIcon(path);
    co_await std::move(setting);
  } catch (...) {
    VnLogger::error(u"[tray_manager_service] [setIcon] setIcon failed,error:"_s +
                    vn::tool::exceptionText(std::current_exception()));
  }
}

void TrayWindowManager::_refreshIcon() {
  if (TrayServices::instance().isRemotePlugin()) return;
  _detach(setIcon(_getCurrentStatIcon()), u"setIcon"_s);
}

void TrayWindowManager::_setToolTip(const AppLocalizations& texts) {
  _detach(SystemTray::instance().setToolTip(texts.rdQuitTitle()), u"setToolTip"_s);
}

QList<TrayMenuItem> TrayWindowManager::_menuItems(const AppLocalizations& texts, bool isUpdateSeamless) const {
  QList<TrayMenuItem> items;
  if (isLock()) {
    items << normalItem(u"unlock"_s, texts.unlock());
  } else if (_isLoggedIn) {
    items << normalItem(u"open_main"_s, texts.openMain()) << normalItem(u"settings"_s, texts.setting())
          << normalItem(u"logs"_s, texts.logDes()) << normalItem(u"controlled_records"_s, texts.accountCtrledRules())
          << normalItem(u"controlled_host"_s, texts.hostCtrledRules()) << normalItem(u"lock"_s, texts.shortcutWinL())
          << normalItem(u"check_update"_s, texts.checkNewVersion()) << separatorItem()
          << normalItem(u"logout"_s, texts.exitAccount()) << normalItem(u"exit_app"_s, texts.rdMenuExit());
  } else {
    items << normalItem(u"open_main"_s, texts.openMain()) << normalItem(u"settings"_s, texts.setting())
          << normalItem(u"logs"_s, texts.logDes()) << normalItem(u"controlled_host"_s, texts.hostCtrledRules())
          << normalItem(u"check_update"_s, texts.checkNewVersion()) << separatorItem()
          << normalItem(u"exit_app"_s, texts.rdMenuExit());
  }
  // The seamless entry is only ever put in by a rebuild that asks for it.
  if (isUpdateSeamless && _showSeamlessEntry) {
    items.prepend(separatorItem());
    items.prepend(normalItem(u"quit_super_desktop"_s, texts.closeSeamless()));
  }
  return items;
}

QCoro::Task<> TrayWindowManager::_updateTrayMenu(const AppLocalizations* texts, bool isUpdateSeamless) {
  const AppLocalizations& table = texts != nullptr ? *texts : l10n();
  _refreshIcon();
  VnLogger::info(u"[tray_manager_service] [_updateTrayMenu] updating tray menu - rcConfigLockValue: "_s +
                 boolText(_rcLock()) + u", isUnlocked: "_s + boolText(_isUnlocked) + u", isLoggedIn: "_s +
                 boolText(_isLoggedIn));
  QList<TrayMenuItem> items = _menuItems(table, isUpdateSeamless);
  QCoro::Task<QList<TrayMenuItem>> handing = SystemTray::instance().setContextMenu(std::move(items));
  co_await std::move(handing);
}

QCoro::Task<> TrayWindowManager::updateState(bool isLoggedIn) {
  _isLoggedIn = isLoggedIn;
  if (isLoggedIn && _controlCount > 0) {
    _keepWindowOnControl = true;
    _loginDebounce.call([this] { _keepWindowOnControl = false; });
  }
  QCoro::Task<> building = _updateTrayMenu();
  co_await std::move(building);
}

void TrayWindowManager::updateTrayMeny(const AppLocalizations& appLocalizations) {
  _detach(_updateTrayMenu(&appLocalizations), u"updateTrayMeny"_s);
  _setToolTip(l10n());
}

void TrayWindowManager::setConnectStart(bool hideWindow, int count) {
  _controlCount = count;
  TrayServices& services = TrayServices::instance();
  if (hideWindow && !_keepWindowOnControl && !services.isRemotePlugin()) _hideForControl();
  _refreshIcon();
}

void TrayWindowManager::setConnectStop() {
  _controlCount = std::max(_controlCount - 1, 0);
  _refreshIcon();
}

void TrayWindowManager::updateExceptionEvent(const ExceptionEvent& event) {
  _networkException = event.type != ExceptionEventType::none;
  if (_networkException) _controlCount = 0;
  _refreshIcon();
}

void TrayWindowManager::lockNowSuccess() {
  _isUnlocked = false;
  _detach(_updateTrayMenu(), u"lockNowSuccess"_s);
  TrayServices::instance().saveAdInfoDisplayed();
}

void TrayWindowManager::unLockNowSuccess() {
  _isUnlocked = true;
  _detach(_updateTrayMenu(), u"unLockNowSuccess"_s);
  TrayServices::instance().restoreSavedAdInfo();
}

void TrayWindowManager::trayMenuAddSeamless() {
  _showSeamlessEntry = true;
  _detach(_updateTrayMenu(nullptr, true), u"trayMenuAddSeamless"_s);
}

QCoro::Task<> TrayWindowManager::trayMenuDelSeamless() {
  _showSeamlessEntry = false;
  QCoro::Task<> building = _updateTrayMenu(nullptr, true);
  co_await std::move(building);
}

void TrayWindowManager::callbackVNRPCMsgNotify(int id, const QVariantList& message) {
  const RpcClientMsgIDType type = toRpcClientMsgIDType(id);
  if (type == RpcClientMsgIDType::wmPluginStart || type == RpcClientMsgIDType::wmUpdateStartPluginStatus) {
    // Item 0 is the header's address; the feature kind is the third value.
    int kind = 0;
    const QVariant value = message.value(2);
    bool ok = false;
    const qlonglong read = value.toLongLong(&ok);
    if (ok && value.typeId() != QMetaType::QString) kind = int(read);
    const bool hide = (kind == 0 || kind == 5 || kind == 12) && !_keepWindowOnControl;
    setConnectStart(hide, _controlCount + 1);
  } else if (type == RpcClientMsgIDType::wmPluginStop) {
    setConnectStop();
  }
}

void TrayWindowManager::callbackVNRPCStateNotify(int state) {
  if (state == 1 || (_lastRpcState && *_lastRpcState == state)) return;
  setConnectStop();
  _lastRpcState = state;
}

void TrayWindowManager::callbackVNRcConfigLockChange() {
  VnLogger::info(u"[tray_manager_service] [callbackVNRcConfigChange] VNRcConfig changed, key: lock, new lock status: "_s +
                 boolText(_rcLock()));
  _detach(_updateTrayMenu(), u"callbackVNRcConfigChange"_s);
}

void TrayWindowManager::onTrayIconMouse(TrayMouseEvent event) {
  if (event == TrayMouseEvent::leftDown) {
    TrayServices::instance().showMainWindow();
  } else if (event == TrayMouseEvent::rightDown) {
    _detach(SystemTray::instance().popUpContextMenu(), u"popUpContextMenu"_s);
  }
}

void TrayWindowManager::onTrayMenuItemSelected(const TrayMenuItem& item) {
  _detach(onTrayMenuItemClick(TrayMenuItem(item)), u"onTrayMenuItemClick"_s);
}
