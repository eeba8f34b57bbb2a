#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <qcoro/qcorotask.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "config_rpc/vn_rc_config_rpc.h"
#include "hot_key.h"
#include "i_vn_rpc_listeners.h"
#include "vn_rc_config_keys.h"

namespace vn::toolkit {
class Timer;
}

class VNRcConfig;

class IVNRcConfigListener {
 public:
  virtual ~IVNRcConfigListener() = default;
  virtual void callbackVNRcConfigChange(VNRcConfig& config, VNRcConfigKeys key) = 0;
};

// The engine's in-memory copy of the remote-control settings: filled by full loads, kept current
// by the setter facade's change notifications. Loads run one at a time: a load asked for while
// one runs is queued once and runs right after it, so the newest values always win.
class VNRcConfig final : public IVNRcConfigRpcListener,
                         public IVNRPCStateListener,
                         public std::enable_shared_from_this<VNRcConfig> {
 public:
  static std::shared_ptr<VNRcConfig> share();
  // A fresh model registered with `rpc` (tests make their own).
  static std::shared_ptr<VNRcConfig> create(VNRcConfigRpc& rpc);

  // Initialises the main service client, listens to the link's status (once) and starts the
  // 10-second load timer; further calls share the running timer.
  VNRcConfig& init(bool supportRpc = true);
  QCoro::Task<> loadVnrcConfig(bool supportRpc);

  void addListener(const std::shared_ptr<IVNRcConfigListener>& listener);
  void removeListener(const IVNRcConfigListener* listener);

  void callbackRpcVNRcConfigChange(VNRcConfigKeys key, const QVariantMap& change) override;
  void callbackVNRPCStateNotify(int status, const QVariantList& message) override;
  void setCertificateVerify(bool value);

  // A text of none empties the entry; the empty text empties only the hot keys without a
  // default and leaves the others as they are.
  void updateHotKeyMap(const QList<std::pair<HotKey, std::optional<QString>>>& texts);
  void updateHotKeyMapItem(HotKey key, const QString& text);
  void updateKeyboardMap(const QList<std::pair<KeyboardMapType, std::optional<KeyboardMapType>>>& map);
  // Replaces an entry only when the key is mapped already or `isNew`.
  void updateKeyboardItem(KeyboardMapType key, KeyboardMapType value, bool isNew = false);
  const std::map<HotKey, KeyLists>& hotKeyMap() const { return _hotKeyMap; }
  const std::map<KeyboardMapType, KeyboardMapType>& keyboardMap() const { return _keyboardMap; }

  bool loaded() const { return _loaded; }
  bool timerRunning() const;
  // How many loads have run to their end or their error (diagnostics and tests).
  int loadsRun() const { return _loadsRun; }
  // A setting's current value: a bool, a text, a list of texts, or invalid while unset.
  QVariant field(VNRcConfigKeys key) const;
  std::optional<bool> boolField(VNRcConfigKeys key) const;
  QString textField(VNRcConfigKeys key) const;
  QStringList listField(VNRcConfigKeys key) const;
  QString logPath() const { return textField(VNRcConfigKeys::logPath); }
  bool certificateVerify() const { return boolField(VNRcConfigKeys::certificateVerify).value_or(true); }
  ConfigIpLimitModel ipLimit() const;
  std::optional<bool> remoteControlFullScreen() const { return _remoteControlFullScreen; }
  // Whether this PC's system account has a password; unset until a load asked.
  std::optional<bool> haveSysPwd() const { return _haveSysPwd; }
  // Read again from the service when the model holds none.
  QStringList folderSharePath();
  QStringList visitFolderListByFastcode() const {
    return listField(VNRcConfigKeys::visitFolderListByFastcode);
  }
  QString cloudStorageCachePath() const {
    return textField(VNRcConfigKeys::cloudStorageCachePath);
  }

 private:
  VNRcConfig();
  QCoro::Task<> runLoad(bool supportRpc);
  void notify(VNRcConfigKeys key);
  void onTimer();

  std::map<VNRcConfigKeys, QVariant> _fields;
  std::optional<bool> _remoteControlFullScreen;
  std::optional<bool> _haveSysPwd;
  std::map<HotKey, KeyLists> _hotKeyMap;
  std::map<KeyboardMapType, KeyboardMapType> _keyboardMap;
  std::vector<std::weak_ptr<IVNRcConfigListener>> _listeners;
  bool _loaded = false;
  bool _certificateVerifySet = false;
  bool _statusListening = false;
  bool _supportRpc = true;
  bool _loading = false;
  int _loadsRun = 0;
  std::optional<bool> _queuedLoad;
  std::unique_ptr<vn::toolkit::Timer> _timer;
};
