#include "app_cloud_storage_environment.h"

#include "cloud_disk_paths.h"
#include "service_config_file.h"
#include "vn_rpcclient_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class AppCloudStorageEnvironment final : public ICloudStorageEnvironment {
 public:
  AppCloudStorageEnvironment(CloudStorageHooks hooks, QString softName)
      : _hooks(std::move(hooks)), _softName(std::move(softName)) {}

  bool isConnect() override { return VNRpcclientMgr::share().isConnect(); }
  QString getConfig(const QString& key, const QString& section, const QString& def) override {
    return getConfigFromService(key, section, def);
  }
  void setConfig(const QString& key, const QString& section, const QString& value) override {
    setConfigToService(key, section, value);
  }
  void downloadBinaryFile(const QString& file, const QString& version, const QString& folder, bool flag) override {
    VNRpcclientMgr::share().downloadBinaryFile(file, version, folder, flag);
  }
  bool sendOpenClientCloudDiskResponse(int index, int result) override {
    return VNRpcclientMgr::share().sendOpenClientCloudDiskResponse(static_cast<uint32_t>(index), result == 1);
  }
  int mainClientIndex() override { return static_cast<int>(VNRpcclientMgr::share().clientIdx()); }
  QString loginRemoteId() override {
    const auto info = VNRpcclientMgr::share().getRpcLoginInfo();
    return info ? info->remoteid : QString();
  }
  QString loginName() override {
    const auto info = VNRpcclientMgr::share().getRpcLoginInfo();
    return info ? info->hostname : QString();
  }
  QString clientId() override { return _hooks.clientId ? _hooks.clientId() : QString(); }
  QCoro::Task<QString> windowClientId() override {
    if (!_hooks.windowClientId) co_return QString();
    auto ask = _hooks.windowClientId();
    const QString id = co_await std::move(ask);
    co_return id;
  }
  QString userAgent() override { return _hooks.userAgent ? _hooks.userAgent() : QString(); }
  QString cloudfilesLoginUrl() override {
    return _hooks.cloudfilesLoginUrl ? _hooks.cloudfilesLoginUrl() : QString();
  }
  QCoro::Task<bool> singleStatusConnectCheck() override {
    if (!_hooks.singleStatusConnectCheck) co_return false;
    auto check = _hooks.singleStatusConnectCheck();
    const bool allowed = co_await std::move(check);
    co_return allowed;
  }
  QCoro::Task<bool> moveCloudCache(const QString& oldPath, const QString& newPath, const QString& title) override {
    if (!_hooks.moveCloudCache) co_return false;
    auto move = _hooks.moveCloudCache(oldPath, newPath, title);
    const bool moved = co_await std::move(move);
    co_return moved;
  }
  void openNoticeWindow(const QString& name, const QString& rootType, const QVariantMap& data) override {
    if (_hooks.openNoticeWindow) _hooks.openNoticeWindow(name, rootType, data);
  }
  void openSubWindow(const QString& name, const QString& rootType, bool show) override {
    if (_hooks.openSubWindow) _hooks.openSubWindow(name, rootType, show);
  }
  void showGuideDialog(const QString& url, int width, int height) override {
    if (_hooks.showGuideDialog) _hooks.showGuideDialog(url, width, height);
  }
  void closeGuideDialog() override {
    if (_hooks.closeGuideDialog) _hooks.closeGuideDialog();
  }
  QString localAppDataFolder() override { return vn::platform::localAppDataDir(); }
  QString helperProgram() override { return vn::platform::editionProgramPath(_softName); }
  QString helperWorkingDir() override { return vn::platform::installationParentDir(); }
  QString driverFilePath() override { return vn::platform::cloudDiskDriverFilePath(); }

 private:
  CloudStorageHooks _hooks;
  QString _softName;
};

}  // namespace

std::shared_ptr<ICloudStorageEnvironment> makeAppCloudStorageEnvironment(CloudStorageHooks hooks, QString softName) {
  return std::make_shared<AppCloudStorageEnvironment>(std::move(hooks), std::move(softName));
}
