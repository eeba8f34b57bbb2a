#include "hot_keys_view_model.h"

#include "app_localizations.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "hot_key_label.h"
#include "vn_rc_config.h"
#include "vncc_default_config_init.h"

#include <QtCore/QPointer>

using K = VNRcConfigKeys;

class HotKeysViewModel::Listener final : public IVNRcConfigListener {
 public:
  explicit Listener(HotKeysViewModel* owner) : _owner(owner) {}
  void callbackVNRcConfigChange(VNRcConfig&, VNRcConfigKeys key) override {
    if (_owner != nullptr) _owner->callbackVNRcConfigChange(static_cast<int>(key));
  }
  HotKeysViewModel* _owner;
};

QString HotKeyListItemModel::label() const { return hot_key::getLabel(_combination); }

QString HotKeysViewModel::rowText(HotKey key, const AppLocalizations& texts) {
  switch (key) {
    case HotKey::switchScreenKey: return texts.rdMenuSwitchScreen();
    case HotKey::switchTabKey: return texts.rdSitchTab();
    case HotKey::closeCurrentTab: return texts.closeCurrentTab();
    case HotKey::closeCurrentWindow: return texts.closeCurrentWindow();
    case HotKey::minimizeWindow: return texts.minimizeWindow();
    case HotKey::fullScreenKey: return texts.fullScreen();
    case HotKey::screenShotKey: return texts.rdMenuScreenshot();
    case HotKey::remoteFileTransfer: return texts.rdMenuRemoteFileTransfer();
    case HotKey::startVoiceCall: return texts.startVoiceCall();
    case HotKey::startTextChat: return texts.startTextChat();
    case HotKey::whilteBoardKey: return texts.rdMenuWhiteboard();
    case HotKey::videoKey: return texts.rdMenuRecording();
    case HotKey::switchMouseTipKey: return texts.mouseSwitchGuide();
    case HotKey::switchRemoteMouseKey: return texts.switchRemoteMouseKey();
    case HotKey::increaseMouseSensitivityKey: return texts.speedupMouseSensity();
    case HotKey::decreaseMouseSensitivityKey: return texts.speedDownMouseSensity();
  }
  return {};
}

HotKeysViewModel::HotKeysViewModel(std::shared_ptr<VNRcConfig> config, VNRcConfigRpc& rpc, QObject* parent)
    : QObject(parent), _config(std::move(config)), _rpc(rpc), _listener(std::make_shared<Listener>(this)) {
  for (const HotKey key : hot_key::all()) {
    _rows.append(HotKeyListItemModel(key, [key](const AppLocalizations& texts) { return rowText(key, texts); }));
  }
  if (_config) _config->addListener(_listener);
}

HotKeysViewModel::~HotKeysViewModel() {
  _listener->_owner = nullptr;
  if (_config) _config->removeListener(_listener.get());
}

QList<HotKeyListItemModel>& HotKeysViewModel::hotKeyList() {
  if (_config) {
    const std::map<HotKey, KeyLists>& stored = _config->hotKeyMap();
    for (HotKeyListItemModel& row : _rows) {
      if (const auto pending = _pending.find(row.hotKey()); pending != _pending.end()) {
        row.setCombination(pending->second);
        continue;
      }
      const auto found = stored.find(row.hotKey());
      if (found != stored.end()) row.updateFromValue(found->second);
    }
  }
  return _rows;
}

HotKeyListItemModel* HotKeysViewModel::row(HotKey key) {
  for (HotKeyListItemModel& entry : hotKeyList()) {
    if (entry.hotKey() == key) return &entry;
  }
  return nullptr;
}

bool HotKeysViewModel::hotKeyEnable() const {
  return _config && _config->boolField(K::hotkeyEnable).value_or(false);
}

QCoro::Task<> HotKeysViewModel::setHotKeyEnable(bool on) {
  QCoro::Task<> writing = _rpc.setHotkeyEnable(on);
  co_await std::move(writing);
  Q_EMIT changed();
}

QCoro::Task<> HotKeysViewModel::updateHotKeyListItem(const HotKeyListItemModel& row) {
  const HotKey key = row.hotKey();
  const QString value = row.value();
  const KeyLists combination = row.combination();
  // Until the store has the new combination, the row keeps it: a combination recorded in the next row
  // meanwhile is checked against what was just typed here, not against the old stored one.
  _pending[key] = combination;
  const QPointer<HotKeysViewModel> self(this);
  QCoro::Task<> writing = _rpc.setHotkey(key, value);
  co_await std::move(writing);
  if (!self) co_return;
  const auto found = _pending.find(key);
  if (found != _pending.end() && found->second == combination) _pending.erase(found);
}

void HotKeysViewModel::setEditingItemName(std::optional<QString> name) {
  if (name == _editingItemName) return;
  _editingItemName = std::move(name);
  Q_EMIT changed();
}

void HotKeysViewModel::setHasDuplicate(bool duplicate) {
  if (duplicate == _hasDuplicate) return;
  _hasDuplicate = duplicate;
  Q_EMIT changed();
}

QCoro::Task<> HotKeysViewModel::recoverDefaultSetup() {
  auto defaults = std::make_shared<VnccDefaultConfigInit>(_rpc);
  QCoro::Task<> writing = defaults->initHotKeyDefaultSetup();
  co_await std::move(writing);
}

void HotKeysViewModel::callbackVNRcConfigChange(int key) {
  const auto changedKey = static_cast<K>(key);
  if (changedKey == K::all || changedKey == K::hotkeyEnable || changedKey == K::hotkeySetting ||
      changedKey == K::hotkeySettingList) {
    Q_EMIT changed();
  }
}
