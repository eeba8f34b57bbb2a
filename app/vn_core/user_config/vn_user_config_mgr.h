#pragma once

#include <QtCore/QCborValue>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "common_module_config.h"
#include "module_name.h"
#include "user_config_payload.h"

class IVNUserConfigListener {
 public:
  virtual ~IVNUserConfigListener() = default;
  virtual void callbackVNUserConfigChange(ModuleName module) = 0;
};

// The signed-in user's server-side configuration as this engine keeps it: the common module,
// loaded after sign-in and again whenever the push channel reports it changed, and replaced by
// successful item writes. Nothing of it is stored on disk. Main window only, on its event loop;
// when a push arrives during a load, the later answer wins.
class VNUserConfigMgr final {
 public:
  static VNUserConfigMgr& share();
  Q_DISABLE_COPY_MOVE(VNUserConfigMgr)

  // The signed-in account's user id; start-up installs the account manager's reader (the empty
  // text without one).
  void setUserIdReader(std::function<QString()> reader);

  // --- notify (held weakly, told from the newest registration to the oldest)
  void addListener(const std::shared_ptr<IVNUserConfigListener>& listener);

  // Always asks the back end (type user), then records the signed-in user id.
  QCoro::Task<std::optional<UserConfigPayload>> loadConfigModules(QList<ModuleName> modules);
  QCoro::Task<std::optional<UserConfigPayload>> getConfigModules(QList<ModuleName> modules);
  // Makes this manager the push channel's receiver of changed configurations.
  void attachUserConfigChange();

  // --- common module
  // Loads the common module; a failed load clears the kept one. Listeners are told either way.
  QCoro::Task<std::optional<CommonModuleConfig>> loadCommonModuleConfig();
  // Writes the kept module with `key` set; on success it becomes the kept one (listeners are not
  // told), on failure the kept one stays.
  QCoro::Task<bool> setCommonModuleConfigItem(QString key, QCborValue value);
  QCoro::Task<bool> setHasEverEnabledFncMapping();
  QCoro::Task<bool> setHasEverTrulyCreatedFncMapping();
  QCoro::Task<bool> setHasEverEnabledQflNetwork();
  QCoro::Task<bool> setShowClientApplicationList(bool show);
  QCoro::Task<bool> setHideDesktopWallpaper(bool hide);

  const std::optional<CommonModuleConfig>& commonConfig() const { return _commonConfig; }
  // The user id of the last load; none before it.
  const std::optional<QString>& userId() const { return _userId; }

  // How many pushed changes have been handled to their end (diagnostics and tests).
  int pushedChangesHandled() const { return _pushedChangesHandled; }

  // Back to the state of a new engine (tests).
  void resetForTest();

 private:
  friend class UserClientConfigChangeListenerImpl;

  VNUserConfigMgr() = default;

  // A pushed change of the configuration of `type` for the modules named `modules`.
  QCoro::Task<> _clientConfigChange(QString type, QStringList modules);
  void _updateUserConfigAndNotify(ModuleName module, const CommonModuleConfig* config);
  void _notifyListeners(ModuleName module);

  std::vector<std::weak_ptr<IVNUserConfigListener>> _listeners;
  std::optional<QString> _userId;
  std::optional<CommonModuleConfig> _commonConfig;
  std::function<QString()> _userIdReader;
  int _pushedChangesHandled = 0;
};
