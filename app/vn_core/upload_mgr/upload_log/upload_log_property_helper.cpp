#include "upload_log_property_helper.h"

#include <QtCore/QJsonDocument>

#include <cstring>
#include <exception>
#include <mutex>

#include "dl_open.h"
#include "plugin_manager.h"
#include "upload_log_http_sender.h"
#include "vn_core_link_runtime.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::upload_log {
namespace {

class EngineUploadLogCore final : public IUploadLogCore {
 public:
  std::optional<qint64> connectorHandle(PluginType, const QString&) override { return std::nullopt; }
  PluginState connectionState(PluginType, const QString&) override { return PluginState::undefined; }
  VN_PropertyParam_* getProperty(qint64 pluginId, qint64 nativeHandle) override {
    return PluginManager::instance().getProperty(int(pluginId), nativeHandle);
  }
  void releasePropertyparam(VN_PropertyParam_* record) override {
    if (!_runtime) _runtime = std::make_unique<VNCoreLinkRuntime>(vn::c_adapter::vnCoreLinkDynamicLib());
    _runtime->vn_core_link_release_propertyparam(record);
  }

 private:
  std::unique_ptr<VNCoreLinkRuntime> _runtime;
};

struct CoreSlot {
  std::mutex mutex;
  std::shared_ptr<IUploadLogCore> core;
};

CoreSlot& coreSlot() {
  static CoreSlot slot;
  return slot;
}

}  // namespace

std::shared_ptr<IUploadLogCore> uploadLogCore() {
  std::lock_guard lock(coreSlot().mutex);
  if (!coreSlot().core) coreSlot().core = std::make_shared<EngineUploadLogCore>();
  return coreSlot().core;
}

void setUploadLogCore(std::shared_ptr<IUploadLogCore> core) {
  std::lock_guard lock(coreSlot().mutex);
  coreSlot().core = std::move(core);
}

std::optional<QJsonObject> propertyRecordJson(const VN_PropertyParam_* record) {
  if (record == nullptr || record->data.asText == nullptr) return std::nullopt;
  const char* text = record->data.asText;
  const std::size_t length = std::strlen(text);
  if (length == 0) return std::nullopt;
  QJsonParseError error{};
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray(text, qsizetype(length)), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  return document.object();
}

void releaseConnectorPropertyParam(VN_PropertyParam_* record) {
  if (record != nullptr) uploadLogCore()->releasePropertyparam(record);
}

std::optional<QJsonObject> getConnectorPropertyInfo(qint64 pluginId, PluginType type,
                                                    const QString& key) {
  VN_PropertyParam_* record = nullptr;
  std::optional<QJsonObject> info;
  try {
    const std::shared_ptr<IUploadLogCore> core = uploadLogCore();
    const qint64 handle = core->connectorHandle(type, key).value_or(-1);
    record = core->getProperty(pluginId, handle);
    info = propertyRecordJson(record);
  } catch (...) {
    VnLogger::error(
        u"[upload_log_property_helper] [getConnectorPropertyInfo] exception occurred while getting "
        "connection property info: "_s +
        errorText(std::current_exception()));
    info.reset();
  }
  try {
    releaseConnectorPropertyParam(record);
  } catch (...) {
    VnLogger::error(
        u"[upload_log_property_helper] [getConnectorPropertyInfo] exception occurred while getting "
        "connection property info: "_s +
        errorText(std::current_exception()));
  }
  return info;
}

}  // namespace vn::upload_log

QCoro::Task<std::optional<QJsonObject>> UploadLogPropertySource::getConnectorPropertyInfo(
    qint64 pluginId, PluginType type, QString remoteId) {
  co_return vn::upload_log::getConnectorPropertyInfo(pluginId, type, remoteId);
}
