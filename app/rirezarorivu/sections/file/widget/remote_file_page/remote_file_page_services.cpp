#include "remote_file_page_services.h"

#include <QtWidgets/QWidget>

#include <utility>

#include "file_session.h"
#include "main_window_listener.h"
#include "plugin_manager_helper.h"
#include "uikit_plugin_texture.h"

namespace {

std::shared_ptr<RemoteFilePageServices>& filePageServicesSlot() {
  static std::shared_ptr<RemoteFilePageServices> current;
  return current;
}

}  // namespace

std::shared_ptr<RemoteFilePageServices> RemoteFilePageServices::standard() {
  auto services = std::make_shared<RemoteFilePageServices>();
  services->makeSession = [](const QString& remoteId, PluginConnectSourceType source) {
    return FileSession::create(remoteId, source);
  };
  services->onEventCallback = [](const QString& eventId, PluginEventCallback callback, PluginType type,
                                 const QString& remoteId) {
    VNPluginMgr::share().onEventCallback(eventId, std::move(callback), type, remoteId);
  };
  services->offEventCallback = [](const QString& eventId, PluginType type, const QString& remoteId) {
    VNPluginMgr::share().offEventCallback(eventId, type, remoteId);
  };
  services->disconnect = [](PluginType type, const QString& remoteId) { VNPluginMgr::share().disconnect(type, remoteId); };
  services->tellMainDisconnected = [](const QString& fastCode, bool isFastCode, PluginType type, const QString& remoteId) {
    [[maybe_unused]] QCoro::Task<> told =
        PluginManagerHelper::sendToMainPluginDidDisconnected(fastCode, isFastCode, type, remoteId);
  };
  services->closePage = [](const QString& targetId, std::function<void()> fallback) {
    [[maybe_unused]] QCoro::Task<> closing =
        PluginManagerHelper::closeCurrentSubPluginWindowPage(targetId, std::move(fallback));
  };
  services->closeFlashTransferWindow = [](const QString& remoteId) {
    [[maybe_unused]] QCoro::Task<> asked = MainWindowListener::sendCloseFileFlashTransferWindow(remoteId);
  };
  services->registerDropTarget = [] {
    [[maybe_unused]] QCoro::Task<> registering = UikitPluginTexture().registerDropTarget();
  };
  services->unregisterDropTarget = [] {
    [[maybe_unused]] QCoro::Task<> unregistering = UikitPluginTexture().unregisterDropTarget();
  };
  return services;
}

std::shared_ptr<RemoteFilePageServices> RemoteFilePageServices::installed() {
  if (!filePageServicesSlot()) filePageServicesSlot() = standard();
  return filePageServicesSlot();
}

void RemoteFilePageServices::install(std::shared_ptr<RemoteFilePageServices> services) {
  filePageServicesSlot() = std::move(services);
}
