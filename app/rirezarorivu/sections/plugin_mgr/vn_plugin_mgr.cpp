#include "vn_plugin_mgr.h"

#include "connector_wrapper.h"
#include "dl_open.h"
#include "model/portforward/port_forward_channel_adapter.h"
#include "native_port.h"
#include "plugin_mgr_p.h"
#include "plugin_mgr_upload_log_core.h"
#include "plugin_mgr_window_services.h"
#include "upload_log_property_helper.h"
#include "vn_core_link_events.h"
#include "vn_core_link_runtime.h"
#include "vn_plugin_mgr_services.h"

using namespace Qt::Literals::StringLiterals;
using vn::plugin_mgr::debugLine;

namespace {

std::shared_ptr<VNPluginMgr>& shareSlot() {
  static std::shared_ptr<VNPluginMgr> manager;
  return manager;
}

QString virtualKey(PluginType type, const QString& remoteId) {
  return remoteId + u"_"_s + QString::number(static_cast<int>(type));
}

}  // namespace

VNPluginMgr::VNPluginMgr() = default;

VNPluginMgr::~VNPluginMgr() = default;

std::shared_ptr<VNPluginMgr> VNPluginMgr::_newSelf() {
  std::shared_ptr<VNPluginMgr> self(new VNPluginMgr());
  self->_vncorelinkPort = std::make_unique<vn::toolkit::NativePort>();
  listenCoreLinkPort(*self->_vncorelinkPort);
  self->_coreLib = vn::c_adapter::vnCoreLinkDynamicLib();
  self->_coreLinkRuntimeLib = std::make_unique<VNCoreLinkRuntime>(self->_coreLib);
  VnPluginMgrServices& services = VnPluginMgrServices::instance();
  self->_windowsId = vn::core_link::computeCoreWindowId(services.windowIdText(), services.isHelperMode());
  self->copySplitData();
  // The session records and the session window's message table read real connections from here on.
  vn::upload_log::setUploadLogCore(std::make_shared<PluginMgrUploadLogCore>(self));
  PluginMgrWindowServices::installFor(self);
  // Port-forward rules, their page and the upload log reach this engine's channels from here on.
  PortForwardChannelAdapter::install();
  return self;
}

VNPluginMgr& VNPluginMgr::share() { return *shared(); }

std::shared_ptr<VNPluginMgr> VNPluginMgr::shared() {
  if (!shareSlot()) shareSlot() = _newSelf();
  return shareSlot();
}

void VNPluginMgr::_resetShareForTest() {
  if (shareSlot()) {
    // The core lets go of this engine's port, so nothing it still posts reaches a closed one.
    if (shareSlot()->isNativeInited) shareSlot()->uninit();
    vn::upload_log::setUploadLogCore(nullptr);
    PluginMgrWindowServices::uninstall();
  }
  shareSlot().reset();
}

void VNPluginMgr::copySplitData() {
  VnPluginMgrServices& services = VnPluginMgrServices::instance();
  splitDataFirst = services.splitDataFirst();
  splitDataSecond = services.splitDataSecond();
}

void VNPluginMgr::ensureNativeInited() {
  if (isNativeInited) return;
  isNativeInited = true;
  copySplitData();
  initCorelink(*_vncorelinkPort, *_coreLinkRuntimeLib, _windowsId, splitDataFirst.value_or(-1),
               splitDataSecond.value_or(0));
  _connectorWrapper = std::make_shared<ConnectorWrapper>(_coreLib);
}

const std::shared_ptr<ConnectorWrapper>& VNPluginMgr::_wrapper() {
  ensureNativeInited();
  return _connectorWrapper;
}

void VNPluginMgr::uninit() {
  if (isNativeInited) _coreLinkRuntimeLib->vn_core_link_uninit(_windowsId);
  _vncorelinkPort->close();
}

void VNPluginMgr::setVirtualState(PluginType type, const QString& remoteId, PluginState state) {
  const QString key = virtualKey(type, remoteId);
  virtualStates.insert(key, state);
  debugLine(u"setVirtualState key: "_s + key + u", state: "_s + toString(state));
}

void VNPluginMgr::removeVirtualState(PluginType type, const QString& remoteId) {
  const QString key = virtualKey(type, remoteId);
  virtualStates.remove(key);
  debugLine(u"removeVirtualState key: "_s + key);
}

PluginState VNPluginMgr::state(std::optional<PluginType> type, const std::optional<QString>& remoteId) {
  if (!type || !remoteId) return PluginState::init;
  if (const std::shared_ptr<VNPluginConnector> connector = _getConnector(*type, remoteId)) return connector->state();
  return virtualStates.value(virtualKey(*type, *remoteId), PluginState::init);
}

void VNPluginMgr::releasePropertyparam(VN_PropertyParam_* record) {
  if (record != nullptr) _coreLinkRuntimeLib->vn_core_link_release_propertyparam(record);
}
