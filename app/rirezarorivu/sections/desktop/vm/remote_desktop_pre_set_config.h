#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "keyboard_mode_type.h"
#include "plugin_type.h"
#include "rd_property_data.h"
#include "remote_template_module_config.h"

class VNPluginDesktopConnector;

// The on-screen keyboard's mode tabs, in the order the tab bar shows them.
QList<KeyboardModeType> getKeyboardModeTabTypes();

// What the core must know before the first frame of a remote desktop: the resolution to ask for,
// the desktop (encoding) mode the remote offers, HDR and the frame rate, from the host's saved
// settings or the user's session template. Engine-wide; used on the engine's loop only.
class RemoteDesktopPreSetConfig final {
 public:
  // The main window's stores as the pre-set reads and writes them; tests replace them.
  class Services {
   public:
    virtual ~Services() = default;
    // Whether each host's last session parameters are restored.
    virtual QCoro::Task<bool> isRemoteSettingRecovery();
    // The host's saved desktop settings JSON; empty when none.
    virtual QCoro::Task<QString> savedProperty(QString remoteId);
    // The user's remote-session template; none when the user configuration has none or cannot be read.
    virtual QCoro::Task<std::optional<RemoteTemplateModuleConfig>> userTemplate();
    // Hardware decoding in the local service's configuration.
    virtual QCoro::Task<> setConfigToService(QString value);
    // Saves the host's settings (without the account's user part).
    virtual QCoro::Task<> saveProperty(QString remoteId, QString json);
  };

  RemoteDesktopPreSetConfig() = delete;

  static Services& services();
  // nullptr puts the defaults back.
  static void installServices(std::shared_ptr<Services> services);

  // The engine's template: the built-in defaults until the user's own replaces it.
  static RemoteTemplateModuleConfig& remoteTplConfig();
  // Back to the built-in defaults (a new engine starts with them).
  static void resetRemoteTplConfig();

  static QCoro::Task<> initData(bool isSeamless, bool isSplitScreen, PluginType type, QString remoteId);
  static QCoro::Task<> initUserConfig(RdPropertyData& record);
  // True when the saved mode was not offered and was changed.
  static QCoro::Task<bool> ensureDesktopModeSupported(std::shared_ptr<VNPluginDesktopConnector> connector,
                                                      bool isSplitScreen, RdPropertyData& record,
                                                      bool allowMacPoll = true);
  static QCoro::Task<QList<DesktopMode>> _getAvailableDesktopModes(std::shared_ptr<VNPluginDesktopConnector> connector,
                                                                   bool allowMacPoll, DesktopMode current);
  static QCoro::Task<bool> _macShouldShowIntellectAfterPoll(std::shared_ptr<VNPluginDesktopConnector> connector);
};
