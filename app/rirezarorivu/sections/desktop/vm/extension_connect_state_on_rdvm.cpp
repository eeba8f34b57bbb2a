// How a remote-desktop view model follows its connection: listening to the desktop connector, the
// reaction to each state change, and the guard for phones whose control type is not supported.
#include <QtWidgets/QWidget>

#include "app_localizations.h"
#include "l10n.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "rd_reconnect_manager.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

void RemoteDesktopVM::_listenPluginCallback() {
  if (isListeningPluginCallback) return;
  const auto connector = _interface();
  _debugLog(u"listen plugin connector "_s + (connector ? u"present"_s : u"none"_s));
  if (!connector) return;
  connector->setDesktopEventListener(shared_from_this());
  isListeningPluginCallback = true;
  _debugLog(u"listen plugin success"_s);
}

void RemoteDesktopVM::pluginMgrStateModify(PluginState state, const std::optional<PluginError>& error) {
  _debugLog(u"desktop vm recv modify state = "_s + toString(state) + u", error = "_s +
            (error ? QString::number(error->errCode()) : u"null"_s));
  switch (state) {
    case PluginState::success: {
      _listenPluginCallback();
      if (const auto connector = _interface()) {
        const auto record = connector->host();
        connector->setAuxiliaryChannelMode(record && record->supportAuxchannel());
      }
      break;
    }
    case PluginState::disconnect:
    case PluginState::captureAuthDenied:
    case PluginState::captureStopped:
      // A session that ends takes its USB mapping with it.
      stopUsbipMonitor();
      if (propertyData.isUsbMapping) {
        propertyData.isUsbMapping = false;
        const auto record = host();
        QCoro::Task<> stopping = RemoteDesktopVMServices::instance().stopUsbipPlugin(record ? record->remoteId() : remoteId);
      }
      releaseGameMouseLockIfNeeded();
      setBasicCursor();
      closeFloatingMenus();
      if (isSeamlessMode) {
        quitSeamlessMode(false);
        stopSeamless();
      }
      break;
    case PluginState::reConnect: {
      _reconnectManager->setSnapshotProperties();
      setBasicCursor();
      if (isSeamlessMode) _reconnSeamless();
      QCoro::Task<> releasing = [](std::shared_ptr<RemoteDesktopVM> self) -> QCoro::Task<> {
        co_await self->releaseTexture();
      }(shared_from_this());
      break;
    }
    case PluginState::reConnecting:
      _reconnectManager->setSnapshotProperties();
      break;
    default:
      setBasicCursor();
      break;
  }
  if (state == PluginState::disconnect || state == PluginState::captureAuthDenied ||
      state == PluginState::captureStopped || state == PluginState::reConnect) {
    closeRestrictTipsAndEndDialog();
    dismissQuitDialog();
  }
}

void RemoteDesktopVM::isControlTypeSupport(const std::function<void()>& action) {
  if (isRemoteMobile() && controlType != 1 && controlType != 2 && controlType != 3) {
    RemoteDesktopVMServices::instance().showToast(context, l10n().unSupportControlType());
    return;
  }
  if (action) action();
}
