#include "rd_upload_log_session.h"

#include <QtCore/QObject>

#include "desktop_setting_enums.h"
#include "model/desktop/r_desktop_property.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "remote_desktop_vm.h"
#include "vn_core_link_control_desktop_interface.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Keeps a view model's session alive exactly as long as the view model: a child of it.
class SessionKeeper final : public QObject {
 public:
  SessionKeeper(QObject* parent, std::shared_ptr<RdUploadLogSession> session)
      : QObject(parent), session(std::move(session)) {}
  std::shared_ptr<RdUploadLogSession> session;
};

}  // namespace

RdUploadLogSession::RdUploadLogSession(std::weak_ptr<RemoteDesktopVM> viewModel) : _viewModel(std::move(viewModel)) {}

std::shared_ptr<RdUploadLogSession> RdUploadLogSession::attach(RemoteDesktopVM& viewModel) {
  if (auto* kept = viewModel.findChild<SessionKeeper*>(QString(), Qt::FindDirectChildrenOnly)) return kept->session;
  auto session = std::make_shared<RdUploadLogSession>(viewModel.weak_from_this());
  new SessionKeeper(&viewModel, session);
  return session;
}

QString RdUploadLogSession::remoteId() const {
  const auto vm = _viewModel.lock();
  return vm ? vm->remoteId : QString();
}

VN_PropertyParam_* RdUploadLogSession::getPluginProperty() {
  const auto vm = _viewModel.lock();
  if (!vm) return nullptr;
  const auto connector = vm->_interface();
  if (!connector || connector->desktopLib() == nullptr || vm->pluginId() <= 0) return nullptr;
  return connector->desktopLib()->control_desktop_get_channel_property(
      vm->pluginId(), static_cast<qint64>(RChannelPropertyType::sControlPluginConnType));
}

qint64 RdUploadLogSession::frameDelay() const {
  const auto vm = _viewModel.lock();
  return vm ? vm->firstFrameDelay : 0;
}

UploadLogDesktopProperties RdUploadLogSession::propertyData() const {
  UploadLogDesktopProperties properties;
  const auto vm = _viewModel.lock();
  if (!vm) return properties;
  const RdPropertyData& p = vm->propertyData;
  properties.performanceMode = p.currentPerformanceMode ? enumName(*p.currentPerformanceMode) : QString();
  properties.clarityMode = enumName(p.currentClarity);
  properties.fps = fpsNumber(p.currentFps);
  properties.desktopMode = enumName(p.currentDesktopMode);
  properties.renderMode = enumName(p.currentRenderMode);
  properties.displayWithControl = p.currentDisplayWithControl;
  properties.display = QSize(p.currentDisplaySetting.width, p.currentDisplaySetting.height);
  return properties;
}

void RdUploadLogSession::setDesktopDiagnosis(bool on) {
  // The core has no call that switches the diagnosis off again; it ends with the session.
  if (!on) return;
  if (const auto vm = _viewModel.lock()) vm->enableDesktopDiagnosis();
}
