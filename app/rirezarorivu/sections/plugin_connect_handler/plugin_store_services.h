#pragma once

#include <QtCore/QMap>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <map>
#include <memory>
#include <optional>

#include "hot_key.h"
#include "plugin_type.h"
#include "vn_rc_config_keys.h"

// What the main-side session store handlers use beyond the host store: the remote-control
// settings, the authorisation store, the connection registry, the fast-code history and the
// controlled side's notice windows. The defaults read the engine's remote-control settings and
// answer as an engine without the services that have not been installed (nothing stored, nothing
// connected); the program installs the real ones at start-up and tests install recorders.
class PluginStoreServices {
 public:
  virtual ~PluginStoreServices() = default;

  static PluginStoreServices& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<PluginStoreServices> services);

  // The remote-control settings as loaded: none while unset.
  virtual std::optional<bool> settingFlag(VNRcConfigKeys key);
  virtual QString settingText(VNRcConfigKeys key);
  virtual std::map<HotKey, KeyLists> hotKeyMap();
  virtual std::map<KeyboardMapType, KeyboardMapType> keyboardMap();

  // The authorisation store: public keys by remote id and the signature of the signed-in account.
  virtual QString creditPublicKey(const QString& remoteId);
  virtual QString creditSignature();
  // A non-empty key sets its entry, an empty one removes it.
  virtual void saveCreditPublicKey(const QMap<QString, QString>& keys);
  virtual void saveCreditSignature(const QString& signature);
  virtual QCoro::Task<> openCreditControlAuthPage();
  virtual QCoro::Task<> deleteCreditApplying(qint64 remoteId, const QString& sid);

  // Disconnects the feature connection registered for `id` and `type`.
  virtual void disconnectPlugin(const QString& id, PluginType type);
  // Counts one more finished connection of the partner ID in the local list.
  virtual void resetFastcodeConnectCounter(const QString& fastCode);
  // Closes the controller-side chat window of `id` when it is registered.
  virtual QCoro::Task<> closeMasterChatWindow(const QString& id);
  // Records a control session in the fast-code history; false when that failed.
  virtual QCoro::Task<bool> recordFastcodeControl(const QString& fastCode, qint64 pluginType,
                                                  const QString& visitCode);
  // Frees a notice window's place in the stack of bottom-right notice windows.
  virtual QCoro::Task<> releaseBottomRightPlace(const QString& keyCode);
};
