#include "app_path_provider.h"

#include "pexa_path_define.h"

QCoro::Task<> AppPathProvider::enumHistoryAccounts(std::function<QCoro::Task<>(QString baseFile)> callback) {
  return PPathDefine::enumHistoryAccounts(std::move(callback));
}

std::optional<QString> AppPathProvider::getAccountBaseFile(const QString& name) {
  return PPathDefine::getAccountBaseFile(name);
}

std::optional<QString> AppPathProvider::getAccountDir(const QString& name, bool autoCreate) {
  return PPathDefine::getAccountDir(name, autoCreate);
}

QCoro::Task<QString> AppPathProvider::getDesktopPath() { return PPathDefine::getDesktopPath(); }

QCoro::Task<QString> AppPathProvider::getLogDir() { return PPathDefine::getLogDir(); }

QCoro::Task<QString> AppPathProvider::getShotScreenPath() { return PPathDefine::getShotScreenPath(); }

QCoro::Task<QString> AppPathProvider::getVornicFilesDir() { return PPathDefine::getVornicFilesDir(); }
