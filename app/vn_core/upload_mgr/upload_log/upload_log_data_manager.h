#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>

#include <memory>

#include "plugin_upload_log.h"
#include "upload_data_storage.h"

// The engine's session storages by first-log event id. Used on the engine's event loop.
class UploadLogDataManager final {
 public:
  static UploadLogDataManager& instance();

  // A fresh storage under `id`, replacing any; none for an empty id.
  std::shared_ptr<UploadDataStorage> createInstance(const QString& id);
  // None for an empty or unregistered id.
  std::shared_ptr<UploadDataStorage> getInstance(const QString& id) const;
  void removeInstance(const QString& id);
  void clear() { _storages.clear(); }

 private:
  QHash<QString, std::shared_ptr<UploadDataStorage>> _storages;
};

// The port-forwarding start text of the storages, as the feature start log reads and writes it.
class UploadLogPortForwardTextStore final : public IUploadLogStartTextStore {
 public:
  std::optional<QString> startLogText(const QString& key) const override;
  void setStartLogText(const QString& key, const QString& text) override;
  void removeEntry(const QString& key) override;
};
