// The home view model as a listener of the service link: what a connected link brings up to
// date, and the table that routes the service's controlled-side messages to their handlers.
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <cmath>

#include "home_services.h"
#include "home_tasks.h"
#include "home_view_model.h"
#include "rpc_client_msg_id_type.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using vn::home::runDetached;

namespace {

// A delay bound of property 14: an integer entry, 300 when missing or not a number.
int delayBound(const QJsonObject& bounds, const QString& key) {
  const QJsonValue value = bounds.value(key);
  if (!value.isDouble()) return 300;
  return static_cast<int>(value.toDouble());
}

}  // namespace

qint64 HomeViewModel::itemAsInt(const QVariant& item) {
  switch (item.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
      return item.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
      const double value = item.toDouble();
      return std::isfinite(value) ? static_cast<qint64>(std::trunc(value)) : 0;
    }
    case QMetaType::QString:
    case QMetaType::QByteArray: {
      bool ok = false;
      const double value = item.toString().trimmed().toDouble(&ok);
      return ok && std::isfinite(value) ? static_cast<qint64>(std::trunc(value)) : 0;
    }
    default:
      return 0;
  }
}

QCoro::Task<bool> HomeViewModel::isExistSyncAccountFile() {
  try {
    co_return co_await HomeServices::instance().syncAccountFileExists();
  } catch (const std::exception& e) {
    VnLogger::error(u"isExistSyncAccountFile error: "_s + QString::fromUtf8(e.what()));
    co_return false;
  }
}

void HomeViewModel::callbackVNRPCStateNotify(int status, const QVariantList& items) {
  if (!ismsgvalid(items) || status != 1) return;
  _statusConnected(items);
}

void HomeViewModel::_statusConnected(const QVariantList& items) {
  HomeServices& services = HomeServices::instance();
  const bool flagOne = items.at(2).toString() == u"1"_s;
  services.loadVerifyCode(*this);
  std::optional<VnrcLoginInfo> info = services.loginInfo(false);
  const std::optional<QString> account = services.accountName();
  if (flagOne) {
    runDetached(reportRemoteScreenSize(), u"[home_view_model] [reportRemoteScreenSize] "_s);
    QJsonObject bounds;
    if (const auto text = services.serviceProperty(14, u"0"_s)) {
      bounds = QJsonDocument::fromJson(text->toUtf8()).object();
    }
    if (account && *account != lastReportedAccount) {
      const QString remoteId = info ? info->remoteid : QString();
      runDetached(reportRemoteWallerpaper(remoteId, delayBound(bounds, u"wallpaper"_s)),
                  u"[home_view_model] [reportRemoteWallerpaper] "_s);
      services.setConfig(u"base"_s, u"last_account_upload_wallpaper"_s, *account);
      runDetached(reportRemoteAppInfo(*account, remoteId, delayBound(bounds, u"app_upload"_s),
                                      delayBound(bounds, u"app_update"_s)),
                  u"[home_view_model] [reportRemoteAppInfo] "_s);
      services.setConfig(u"base"_s, u"last_account_upload_appicons"_s, *account);
      lastReportedAccount = *account;
    }
  } else {
    // Re-read with updating and kept, as the ID panel's own read keeps it.
    info = services.loginInfo(true);
    loginInfo = info;
    if (!account) {
      runDetached(
          [](HomeViewModel* self) -> QCoro::Task<> {
            HomeServices& s = HomeServices::instance();
            if (co_await self->isExistSyncAccountFile()) {
              s.autoLoginTrace(u"rpcTriggerAutoLogin"_s);
              s.startAutoLogin(u"rpc_sync_account_file"_s);
            } else {
              s.autoLoginTrace(u"rpcSyncAccountFileNotFound"_s);
            }
          }(this),
          u"[home_view_model] [callbackVNRPCStateNotify] "_s);
    }
    services.setShortcutLinkReady();
  }
  _enableAssistance = info ? info->assistance : true;
  services.publishPermissionChange();
  _notifyListeners();

  const QString remoteId = info ? info->remoteid : QString();
  if (!info || remoteId.isEmpty() || remoteId == u"-1"_s || info->userid.isEmpty()) {
    services.clearPendingBindCallback(false);
  }
  if (info && remoteId != u"-1"_s) {
    if (account) services.saveLocalRemoteId(*account, remoteId);
    if (!remoteId.isEmpty()) services.bindSuccess(remoteId);
  }
  services.updateIsDevicePage();

  if (info && remoteId == u"-1"_s) {
    if (account && !account->isEmpty() &&
        services.getConfig(u"need_bind"_s, *account, u"1"_s) != u"1"_s) {
      services.setPendingBindAfterLink(false);
    }
    if (services.pendingBindAfterLink()) {
      runDetached(
          []() -> QCoro::Task<> {
            co_await HomeServices::instance().curuserHavePwd();
            HomeServices::instance().bindClient();
            HomeServices::instance().setPendingBindAfterLink(false);
          }(),
          u"[home_view_model] [callbackVNRPCStateNotify] bind: "_s);
    }
  } else if (!flagOne) {
    services.setPendingBindAfterLink(false);
    services.setBindDeviceListService();
  } else if (!remoteId.isEmpty() && !info->userid.isEmpty()) {
    if (services.useCustomPassword() || services.useAppAuth()) {
      services.clearPendingBindCallback(true);
    } else {
      services.showFirstCreditAppAuthDialog();
    }
  }
  if (!flagOne) {
    services.addLocalHost();
    services.runHandler(u"restartConnectGroup"_s, {}, false);
  }
  if (account && !fcHistoryLoaded) services.loadFcHistory(*this);
}

void HomeViewModel::callbackVNRPCMsgNotify(int id, const QVariantList& items, const vn::core_link::VNMsgHeaderView&) {
  HomeServices& services = HomeServices::instance();
  const bool valid = ismsgvalid(items);
  const bool two = items.size() >= 2;
  auto handler = [&](const QString& name) { services.runHandler(name, items, false); };
  auto headerHandler = [&](const QString& name) { services.runHandler(name, items, true); };
  auto reportToGuard = [&] { services.runHandler(u"RpcInfoReportHelper.reportInfoToWrongProcess"_s, {}, false); };
  using Id = RpcClientMsgIDType;
  switch (toRpcClientMsgIDType(id)) {
    case Id::wmFastcodeControlRequest: headerHandler(u"fastCodeControlRequestMethod"_s); break;
    case Id::wmPluginStart: handler(u"pluginStartMethod"_s); break;
    case Id::wmPluginStop:
      if (two) handler(u"pluginStopMethod"_s);
      break;
    case Id::wmRemoteLogin: headerHandler(u"remoteLoginMethod"_s); break;
    case Id::wmReceiveChatMessage:
      if (two) handler(u"receiveChatMessageMethod"_s);
      break;
    case Id::wmFastcodeControlRequestDisconnect: headerHandler(u"fastCodeControlRequestDisconnectMethod"_s); break;
    case Id::wmWakeupStatusChanged:
      if (valid && itemAsInt(items.at(1)) == 5) services.setWakeupStatus();
      break;
    case Id::wmFlushAccessPwd: services.runHandler(u"flushAccessPwdMethod"_s, {}, false); break;
    case Id::wmTwoWayAudio:
      if (two) handler(u"twoWayAudioMethod"_s);
      break;
    case Id::wmReqKeymouseAuth: headerHandler(u"keyMouseAuthMethod"_s); break;
    case Id::wmUpdateAuthorbtnStatus:
      if (two) headerHandler(u"updateAuthorBtnStatusMethod"_s);
      break;
    case Id::wmRemotefileStatus:
      if (valid) handler(u"remoteFileStatusMethod"_s);
      break;
    case Id::wmRemotefileExplorerPath:
      if (valid) handler(u"remoteFileExplorerPathMethod"_s);
      break;
    case Id::wmRunPluginOnMainprocess:
      if (valid) handler(u"runPluginOnMainprocess"_s);
      break;
    case Id::wmFastcodeControlReqQueryRisk:
    case Id::wmFastcodeControlReqQueryRisk2: headerHandler(u"fastCodeControlReqQueryRiskMethod"_s); break;
    case Id::wmUpdateTemporaryControl:
      if (valid) _enableAssistance = items.at(1).toString() == u"1"_s;
      break;
    case Id::wmInitEncryptKey:
      handler(u"initEncryptKeyMethod"_s);
      reportToGuard();
      services.runHandler(u"AppHelper.checkUpgradeAndRedirect"_s, {}, false);
      break;
    case Id::wmSTARTSEAMLESSPROCESS:
      if (valid) handler(u"startSeamlessProcess"_s);
      break;
    case Id::wmRemotefileDeleteFile:
      if (valid) handler(u"remoteFileDeleteFileMethod"_s);
      break;
    case Id::wmRemotefileRenameFile:
      if (valid) handler(u"remoteFileRenameFileMethod"_s);
      break;
    case Id::wmCreditOpen:
      if (valid) {
        services.runHandler(u"CreditAppAuthModel.creditOpenMethod"_s, {itemAsInt(items.at(1)), itemAsInt(items.at(2))},
                            false);
      }
      break;
    case Id::wmWrongProcessMsg:
      if (valid) {
        reportToGuard();
        services.runHandler(u"SensitiveProcessModel.ensureActionListener"_s, {}, false);
        services.runHandler(u"SensitiveProcessModel.alertSensitiveProcess"_s, {false}, false);
      }
      break;
    case Id::wmInstallWinfspDriverComplete:
      if (valid) handler(u"cloudStorageInstallCompleteProcess"_s);
      break;
    case Id::wmOpenClientCloudDisk:
      if (valid) handler(u"openClientCloudDisk"_s);
      break;
    case Id::wmProcessRunInfoMsg:
      if (valid) services.runHandler(u"SensitiveProcessModel.alertSensitiveProcess"_s, {true}, false);
      break;
    case Id::wmStartMirroring:
      if (valid) handler(u"startMirroringMethod"_s);
      break;
    case Id::wmRspChangeControl: handler(u"rspChangeControlMethod"_s); break;
    case Id::wmOnPexaPluginNotify:
      if (valid) services.runHandler(u"PexaPluginNotifyHandler.onPexaPluginNotifyMethod"_s, QVariantList{id} + items, false);
      break;
    default:
      break;
  }
}
