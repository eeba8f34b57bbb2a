#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <memory>
#include <optional>

#include "plugin_type.h"
#include "plugin_upload_log.h"
#include "vn_core_link_types.h"

// What the session records need of the core and of the feature connector: the connector of a
// feature with its native handle, the feature's connection state, the connection property record
// and its release. One per engine; tests install their own.
class IUploadLogCore {
 public:
  virtual ~IUploadLogCore() = default;
  // The native handle of the connector of `type` under `key`; none when there is no connector.
  virtual std::optional<qint64> connectorHandle(PluginType type, const QString& key) = 0;
  virtual PluginState connectionState(PluginType type, const QString& remoteId) = 0;
  // The connection property record (plug-in manager), or null; the caller gives it back.
  virtual VN_PropertyParam_* getProperty(qint64 pluginId, qint64 nativeHandle) = 0;
  virtual void releasePropertyparam(VN_PropertyParam_* record) = 0;
};

namespace vn::upload_log {

// The installed core access; by default the engine's plug-in manager and core library (no
// connector registry yet: every handle is -1 and no feature reads as connected).
std::shared_ptr<IUploadLogCore> uploadLogCore();
// nullptr puts the default back.
void setUploadLogCore(std::shared_ptr<IUploadLogCore> core);

// The record's text as a JSON object; none for a null record, a null or empty text, or a text
// that is not a JSON object.
std::optional<QJsonObject> propertyRecordJson(const VN_PropertyParam_* record);
// Gives a non-null record back to the core.
void releaseConnectorPropertyParam(VN_PropertyParam_* record);

// The connection properties of a feature's connection as a JSON object, none when there are none
// or reading them failed (logged). The record is always given back.
std::optional<QJsonObject> getConnectorPropertyInfo(qint64 pluginId, PluginType type,
                                                    const QString& key);

}  // namespace vn::upload_log

// The same reading for the feature start log.
class UploadLogPropertySource final : public IConnectorPropertySource {
 public:
  QCoro::Task<std::optional<QJsonObject>> getConnectorPropertyInfo(qint64 pluginId, PluginType type,
                                                                   QString remoteId) override;
};
