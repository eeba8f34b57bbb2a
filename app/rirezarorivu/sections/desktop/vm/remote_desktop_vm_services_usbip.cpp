// The defaults of the session's USB-mapping and diagnosis-panel calls: the native shell, the main
// window's stores and account facts, and the log upload.
#include <QtCore/QCborMap>
#include <QtCore/QJsonObject>

#include "global.h"
#include "pexa_theme_mode.h"
#include "plugin_store_manager.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"
#include "safe_shared_preferences_utils.h"
#include "shell_helper.h"
#include "sub_store_provider.h"
#include "sub_window_store.h"
#include "theme_config.h"
#include "token_refresh_utils.h"
#include "upload_log_files_utils.h"
#include "usbip_ipc_client.h"
#include "vn_account_mgr.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

QCoro::Task<> RemoteDesktopVMServices::stopUsbipPlugin(QString remoteId) {
  QCoro::Task<int> stopping = UsbipIpcClient::instance().stopPlugin(std::move(remoteId));
  co_await std::move(stopping);
}

QCoro::Task<bool> RemoteDesktopVMServices::startUsbipServer() { return ShellHelper::startUsbipServer(); }

QString RemoteDesktopVMServices::localFastCode() { return SubStoreProvider::getLocalFastCode(); }

QCoro::Task<QJsonObject> RemoteDesktopVMServices::usbipHandOverValues(RemoteDesktopVM& viewModel) {
  const auto record = viewModel.host();
  const QString remoteId = record ? record->remoteId() : viewModel.remoteId;
  const qint64 statusCode = record ? record->statusCode.value_or(0) : 0;
  // One look-up after the other, as the main window answers them.
  QCoro::Task<QString> tokenTask = TokenRefreshUtils::getAccessToken();
  const QString token = co_await std::move(tokenTask);
  QString clientId = VNAccountMgr::share().clientId().value_or(QString());
  if (clientId.isEmpty()) {
    QCoro::Task<QString> asking = SubWindowStore::share().getClientId();
    clientId = co_await std::move(asking);
  }
  QCoro::Task<QString> accountTask = SubWindowStore::share().getAccountName();
  const QString account = co_await std::move(accountTask);
  QCoro::Task<QVariant> logPathTask = SafeSharedPreferencesUtils::getData(u"logpath"_s, QString());
  const QVariant logPath = co_await std::move(logPathTask);
  QCoro::Task<QString> passwordTask = PluginStoreManager::getCreditPwd(remoteId);
  const QString creditPwd = co_await std::move(passwordTask);
  QCoro::Task<QString> secretTask = SubWindowStore::share().getSecret();
  const QString secret = co_await std::move(secretTask);
  QJsonObject values;
  values.insert(u"token"_s, token);
  values.insert(u"clientId"_s, clientId);
  values.insert(u"themeMode"_s, PexaThemeModes::modeName(PexaThemeConfig::currentThemeMode()));
  values.insert(u"accountName"_s, account);
  values.insert(u"logPath"_s, logPath.isNull() ? QString() : logPath.toString());
  values.insert(u"statuscode"_s, statusCode);
  values.insert(u"creditPwd"_s, creditPwd);
  values.insert(u"creditSignatureSecret"_s, secret);
  co_return values;
}

QCoro::Task<QString> RemoteDesktopVMServices::logUploadApi() { return SubWindowStore::share().getLogUploadApi(); }

bool RemoteDesktopVMServices::isInternational() { return Global::isInternational(); }

QCoro::Task<> RemoteDesktopVMServices::uploadLogs(int days, QCborMap uploadParams) {
  QCoro::Task<std::optional<QCborMap>> uploading =
      UploadLogFilesUtils::handleAppWindowUploadLogFile(days, std::move(uploadParams));
  co_await std::move(uploading);
}
