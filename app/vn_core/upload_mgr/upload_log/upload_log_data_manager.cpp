#include "upload_log_data_manager.h"

UploadLogDataManager& UploadLogDataManager::instance() {
  static UploadLogDataManager manager;
  return manager;
}

std::shared_ptr<UploadDataStorage> UploadLogDataManager::createInstance(const QString& id) {
  if (id.isEmpty()) return nullptr;
  auto storage = std::make_shared<UploadDataStorage>();
  _storages.insert(id, storage);
  return storage;
}

std::shared_ptr<UploadDataStorage> UploadLogDataManager::getInstance(const QString& id) const {
  if (id.isEmpty()) return nullptr;
  return _storages.value(id);
}

void UploadLogDataManager::removeInstance(const QString& id) { _storages.remove(id); }

std::optional<QString> UploadLogPortForwardTextStore::startLogText(const QString& key) const {
  const auto storage = UploadLogDataManager::instance().getInstance(key);
  return storage ? storage->portForwardStartText : std::nullopt;
}

void UploadLogPortForwardTextStore::setStartLogText(const QString& key, const QString& text) {
  if (const auto storage = UploadLogDataManager::instance().getInstance(key)) {
    storage->portForwardStartText = text;
  }
}

void UploadLogPortForwardTextStore::removeEntry(const QString& key) {
  UploadLogDataManager::instance().removeInstance(key);
}
