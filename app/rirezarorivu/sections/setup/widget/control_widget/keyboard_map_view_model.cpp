#include "keyboard_map_view_model.h"

#include <QtCore/QCoreApplication>

#include "app_localizations.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "plugin_manager_helper.h"
#include "vn_rc_config.h"
#include "vncc_default_config_init.h"

using namespace Qt::Literals::StringLiterals;
using K = VNRcConfigKeys;

class KeyboardMapViewModel::Listener final : public IVNRcConfigListener {
 public:
  explicit Listener(KeyboardMapViewModel* owner) : _owner(owner) {}
  void callbackVNRcConfigChange(VNRcConfig&, VNRcConfigKeys key) override {
    if (_owner != nullptr) _owner->callbackVNRcConfigChange(static_cast<int>(key));
  }
  KeyboardMapViewModel* _owner;
};

KeyboardMapViewModel::Relay KeyboardMapViewModel::defaultRelay() {
  return [](const QString& method) {
    QCoro::Task<> sending = PluginManagerHelper::sendMsgToPluginConnect(method);
    QCoro::connect(std::move(sending), qApp, [] {});
  };
}

KeyboardMapViewModel::KeyboardMapViewModel(std::shared_ptr<VNRcConfig> config, VNRcConfigRpc& rpc, Relay relay,
                                           QObject* parent)
    : QObject(parent),
      _config(std::move(config)),
      _rpc(rpc),
      _relay(std::move(relay)),
      _listener(std::make_shared<Listener>(this)) {
  if (_config) _config->addListener(_listener);
}

KeyboardMapViewModel::~KeyboardMapViewModel() {
  _listener->_owner = nullptr;
  if (_config) _config->removeListener(_listener.get());
}

QString KeyboardMapViewModel::label(KeyboardMapType type, const AppLocalizations& texts) {
  switch (type) {
    case KeyboardMapType::command: return texts.keyboardName(texts.commandKey());
    case KeyboardMapType::control: return texts.keyboardName(texts.controlKey());
    case KeyboardMapType::option: return texts.keyboardName(texts.optionKey());
    case KeyboardMapType::windows: return texts.keyboardName(texts.windowsKey());
    case KeyboardMapType::ctrl: return texts.keyboardName(texts.ctrlKey());
    case KeyboardMapType::alt: return texts.keyboardName(texts.altKey());
  }
  return {};
}

std::map<KeyboardMapType, KeyboardMapType> KeyboardMapViewModel::keyboardMap() const {
  return _config ? _config->keyboardMap() : std::map<KeyboardMapType, KeyboardMapType>();
}

QList<KeyboardMapModel> KeyboardMapViewModel::keyboardMapList(const AppLocalizations& texts) const {
  QList<KeyboardMapModel> rows;
  for (const KeyboardMapType type : {KeyboardMapType::windows, KeyboardMapType::ctrl, KeyboardMapType::alt}) {
    rows.append({type, label(type, texts)});
  }
  return rows;
}

QList<KeyboardMapModel> KeyboardMapViewModel::keyboardMapOptions(const AppLocalizations& texts) const {
  QList<KeyboardMapModel> options;
  for (const KeyboardMapType type : {KeyboardMapType::control, KeyboardMapType::command, KeyboardMapType::option}) {
    options.append({type, label(type, texts)});
  }
  return options;
}

QCoro::Task<> KeyboardMapViewModel::updateKeyboardMapItem(KeyboardMapType local, KeyboardMapType mac) {
  if (!_config || _config->keyboardMap().count(local) == 0) co_return;
  QCoro::Task<> writing = _rpc.setKeyboardMapItem(local, mac);
  co_await std::move(writing);
}

QCoro::Task<> KeyboardMapViewModel::recoverDefaultSetup() {
  auto defaults = std::make_shared<VnccDefaultConfigInit>(_rpc);
  QCoro::Task<> writing = defaults->initKeyboardMapDefaultSetup();
  co_await std::move(writing);
}

void KeyboardMapViewModel::callbackVNRcConfigChange(int key) {
  const auto changedKey = static_cast<K>(key);
  if (changedKey == K::all || changedKey == K::keyboardMap || changedKey == K::keyboardMapList) Q_EMIT changed();
  if (!_relay) return;
  switch (changedKey) {
    case K::hotkeyEnable: _relay(u"UpdateIsSetHotKey"_s); break;
    case K::hotkeySetting:
    case K::hotkeySettingList: _relay(u"UpdateHotKey"_s); break;
    case K::keyboardMap:
    case K::keyboardMapList: _relay(u"UpdateKeyboardMap"_s); break;
    default: break;
  }
}
