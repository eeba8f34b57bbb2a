#pragma once

#include "vn_path_provider.h"

// The app's path provider: each operation is PPathDefine's of the same name. The start-up
// installs it right after naming the product folder.
class AppPathProvider final : public IVnPathProvider {
 public:
  QCoro::Task<> enumHistoryAccounts(std::function<QCoro::Task<>(QString baseFile)> callback) override;
  std::optional<QString> getAccountBaseFile(const QString& name) override;
  std::optional<QString> getAccountDir(const QString& name, bool autoCreate) override;
  QCoro::Task<QString> getDesktopPath() override;
  QCoro::Task<QString> getLogDir() override;
  QCoro::Task<QString> getShotScreenPath() override;
  QCoro::Task<QString> getVornicFilesDir() override;
};
