// The auxiliary channel of a session: opened when the core asks for it and bound to the desktop
// connection while it is up.
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "remote_auxiliary_channel_vm.h"
#include "remote_desktop_vm.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

void RemoteDesktopVM::onMakeAuxChannel() {
  const auto connector = _interface();
  std::shared_ptr<VNHost> channelHost = connector ? connector->host() : nullptr;
  if (!channelHost) {
    VnLogger::debug(u"[auxchannel] make auxchannel error: invalid host"_s);
    return;
  }
  PluginConnectOptions options;
  options.isFastCode = isFastCodeControl();
  [](std::weak_ptr<RemoteDesktopVM> weak, std::shared_ptr<VNHost> host, PluginConnectOptions options) -> QCoro::Task<> {
    int result = -1;
    try {
      QCoro::Task<int> connecting = VNPluginMgr::share().connect(host, PluginType::auxchannel, std::move(options));
      result = co_await std::move(connecting);
    } catch (...) {
      VnLogger::error(u"[auxchannel] connect failed"_s);
    }
    const auto vm = weak.lock();
    if (vm && !vm->isDisposed && result == 0) {
      vm->auxiliaryChannelVM = RemoteAuxiliaryChannelVM::create(vm->remoteId);
      vm->auxiliaryChannelVM->setDelegate(vm);
    }
    VnLogger::debug(u"[auxchannel] connect response: "_s + QString::number(result));
  }(weak_from_this(), channelHost, std::move(options));
}

void RemoteDesktopVM::onAuxiliaryChannelConnected() {
  const auto connector = _interface();
  if (!auxiliaryChannelVM || !connector) return;
  connector->setAuxiliaryChannel(auxiliaryChannelVM->pluginId().value_or(0));
}

void RemoteDesktopVM::onAuxiliaryChannelDisconnected() {
  const auto connector = _interface();
  if (!auxiliaryChannelVM || !connector) return;
  connector->setAuxiliaryChannel(std::nullopt);
}
