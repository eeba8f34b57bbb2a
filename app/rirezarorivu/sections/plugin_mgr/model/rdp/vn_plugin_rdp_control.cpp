#include "vn_plugin_rdp_control.h"

#include "listener_managers.h"
#include "time_source.h"
#include "vn_core_link_control_cmd_interface.h"

namespace {
constexpr int kRdpWaitRounds = 20;
constexpr qint64 kRdpWaitStepMs = 100;
}  // namespace

QCoro::Task<std::shared_ptr<ControlRdpListener>> VNRDPListenerImpl::waitForRdpListener() {
  const std::shared_ptr<VNRDPListenerImpl> self = shared_from_this();
  std::shared_ptr<ControlRdpListener> target = _target.lock();
  for (int round = 0; !target && round < kRdpWaitRounds; ++round) {
    co_await vn::toolkit::sleepFor(kRdpWaitStepMs);
    target = _target.lock();
  }
  co_return target;
}

void VNRDPListenerImpl::ConnectRdp(const QString& connectInfo) {
  [](std::shared_ptr<VNRDPListenerImpl> self, QString info) -> QCoro::Task<> {
    const std::shared_ptr<ControlRdpListener> target = co_await self->waitForRdpListener();
    if (target) target->ConnectRdp(info);
  }(shared_from_this(), connectInfo);
}

void VNRDPListenerImpl::DisConnectRdp() {
  if (const auto vm = _target.lock()) vm->DisConnectRdp();
}
void VNRDPListenerImpl::InjectSas() {
  if (const auto vm = _target.lock()) vm->InjectSas();
}
void VNRDPListenerImpl::EnableFullScreen() {
  if (const auto vm = _target.lock()) vm->EnableFullScreen();
}
void VNRDPListenerImpl::OnConnectChannel(const QString& addr, bool result) {
  if (const auto vm = _target.lock()) vm->OnConnectChannel(addr, result);
}

VNPluginRDPControl::VNPluginRDPControl(std::shared_ptr<VNHost> host, PluginType type,
                                       std::shared_ptr<ConnectorWrapper> wrapper, std::optional<qint64> pluginid)
    : VNPluginConnector(std::move(host), type, std::move(wrapper), pluginid) {}

VNPluginRDPControl::~VNPluginRDPControl() = default;

void VNPluginRDPControl::createInterfaceFromLib(const vn::c_adapter::DynamicLibraryPtr& library) {
  Q_UNUSED(library)
  _rdpLib = std::make_unique<VNCoreLinkControlRdpInterface>(nullptr);
}

std::shared_ptr<BaseListener> VNPluginRDPControl::createPluginListener(int pluginIndex) {
  auto listener = std::make_shared<VNRDPListenerImpl>();
  ControlRdpListenerManager::instance().addListener(pluginIndex, listener);
  return listener;
}

std::shared_ptr<VNRDPListenerImpl> VNPluginRDPControl::_rdpListenerOwner() const {
  return std::dynamic_pointer_cast<VNRDPListenerImpl>(pluginListener);
}

bool VNPluginRDPControl::setRDPEventListener(const std::shared_ptr<ControlRdpListener>& target) {
  if (const auto listener = _rdpListenerOwner()) listener->setTarget(target);
  return true;
}
