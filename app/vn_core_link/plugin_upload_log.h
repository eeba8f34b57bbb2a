#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <utility>

#include "plugin_type.h"
#include "time_source.h"

// What the start log needs of the session records' per-session storage (the upload-log data
// manager): the entry of a key and its start-log text.
class IUploadLogStartTextStore {
 public:
  virtual ~IUploadLogStartTextStore() = default;
  // None when the key has no entry or the entry has no start-log text yet.
  virtual std::optional<QString> startLogText(const QString& key) const = 0;
  // Stores the text into the key's entry; does nothing when there is no entry.
  virtual void setStartLogText(const QString& key, const QString& text) = 0;
  virtual void removeEntry(const QString& key) = 0;
};

// The connection property of a plug-in as a JSON object, none when the core has none.
class IConnectorPropertySource {
 public:
  virtual ~IConnectorPropertySource() = default;
  virtual QCoro::Task<std::optional<QJsonObject>> getConnectorPropertyInfo(qint64 pluginId, PluginType type,
                                                                           QString remoteId) = 0;
};

// The port-forward feature's byte totals of a remote id over all channels; 0 and 0 when it has
// no port-forward state.
class IPortForwardTotals {
 public:
  virtual ~IPortForwardTotals() = default;
  virtual double totalSendData(const QString& remoteId) const = 0;
  virtual double totalRecvData(const QString& remoteId) const = 0;
};

// Sends one record line to the log-collection endpoint as a text/plain body.
struct UploadLogResponse {
  bool success = false;
  QString description;
};
class IUploadLogSender {
 public:
  virtual ~IUploadLogSender() = default;
  virtual QCoro::Task<UploadLogResponse> send(QString line) = 0;
};

struct PluginUploadLogDeps {
  std::shared_ptr<IUploadLogStartTextStore> store;
  std::shared_ptr<IConnectorPropertySource> properties;
  std::shared_ptr<IPortForwardTotals> totals;
  std::shared_ptr<IUploadLogSender> sender;
};

// Sends one record of how a port-forward feature's connection started, once its start-log text
// exists, completed with the connection mode, and adds the byte counters at session close. Every
// read, change and store of the stored text happens within one turn of the event loop, so the
// upload and the flow update never overwrite each other. Failures are logged, never raised.
class PluginUploadLog final {
 public:
  PluginUploadLog(QString remoteid, qint64 pluginId, PluginType type, QString suffix, PluginUploadLogDeps deps);
  ~PluginUploadLog();
  PluginUploadLog(const PluginUploadLog&) = delete;
  PluginUploadLog& operator=(const PluginUploadLog&) = delete;

  // Sets the key (remote id, "-", suffix) and checks every 2 seconds for the start-log text.
  void startCheck();
  void updatePortForwardFlowData();
  void dispose();

  const QString& key() const { return _key; }
  bool isChecking() const { return _timer != nullptr && _timer->isActive(); }

  // The stored text with every non-empty "mode:" field set to `mode`.
  static QString replaceMode(const QString& text, const QString& mode);

 private:
  void onTick();
  QCoro::Task<> uploadStartPluginLog();
  QCoro::Task<> fireHttpRequest(QString line);

  QString _remoteid;
  qint64 _pluginId;
  PluginType _type;
  QString _suffix;
  PluginUploadLogDeps _deps;
  QString _key;
  std::unique_ptr<vn::toolkit::Timer> _timer;
  // Ends with the object so that an upload still awaiting does not touch it afterwards.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
