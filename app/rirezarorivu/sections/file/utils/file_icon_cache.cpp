#include "file_icon_cache.h"

#include "model/file/file_icon_model.h"
#include "model/file/r_file_item.h"

FileIconCache::Models& FileIconCache::modelsOf(FileIconSide side, FileIconScope scope) {
  return _models[static_cast<size_t>(side) * 2 + static_cast<size_t>(scope)];
}

std::shared_ptr<FileIconModel> FileIconCache::resolve(RFileItem* item, FileIconScope scope, FileIconSide side) {
  if (!item || item->fileIcon.isEmpty()) return nullptr;
  Models& models = modelsOf(side, scope);
  FileIconModel& model = item->fileIconModel();
  const QString& key = model.md5Base64();
  const auto known = models.constFind(key);
  if (known != models.constEnd()) return known.value();
  if (!model.iconBytes()) return nullptr;
  // The cache keeps its own copy: the item's model lives only as long as the listing.
  auto stored = std::make_shared<FileIconModel>(model);
  return models.insert(key, stored).value();
}

void FileIconCache::clear() {
  for (Models& models : _models) models.clear();
}
