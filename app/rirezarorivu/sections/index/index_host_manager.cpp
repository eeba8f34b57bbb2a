#include "index_host_manager.h"

#include <QtCore/QCborMap>

#include <exception>

#include "exception_text.h"
#include "fast_code_utils.h"
#include "index_host_services.h"
#include "app_localizations.h"
#include "l10n.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

IndexHostServices& hosts() { return IndexHostServices::instance(); }

QString errorText() { return vn::tool::exceptionText(std::current_exception()); }

QString flagText(const std::optional<bool>& flag) {
  if (!flag) return u"null"_s;
  return *flag ? u"true"_s : u"false"_s;
}

void _addFastcodeHost(const QString& fastcode, const fastcode_record::FastcodeRecord& record) {
  try {
    if (record.recordid() <= 0 || hosts().fastcodeHost(FastCodeUtils::getFastCodeAddPrefix(fastcode))) return;
    const QCborMap map{{u"record_id"_s, QString::number(record.recordid())},
                       {u"fastcode"_s, QString::fromStdString(record.fastcode())},
                       {u"memo"_s, QString::fromStdString(record.memo())},
                       {u"create_time"_s, QString::number(record.createtime())}};
    const std::shared_ptr<VNHost> host = VNHost::fromFastCodeRecodeJson(fastcode, map);
    if (host && !host->remoteId().isEmpty()) hosts().addFastcodeHost(host);
  } catch (...) {
    VnLogger::error(u"[index_host_manager] [_addFastcodeHost] failed to add fastcode host, fastcode: "_s + fastcode +
                    u", error: "_s + errorText());
  }
}

void _updateFastcodeHost(const QString& fastcode, const fastcode_record::FastcodeRecord& record) {
  try {
    const std::shared_ptr<VNHost> host = hosts().fastcodeHost(FastCodeUtils::getFastCodeAddPrefix(fastcode));
    if (host) hosts().updateFastCodeDeviceMemo(host, QString::fromStdString(record.memo()), true);
  } catch (...) {
    VnLogger::error(u"[index_host_manager] [_updateFastcodeHost] failed to update fastcode host memo, fastcode: "_s +
                    fastcode + u", error: "_s + errorText());
  }
}

void _deleteFastcodeHost(const QString& fastcode) {
  try {
    const std::shared_ptr<VNHost> host = hosts().fastcodeHost(FastCodeUtils::getFastCodeAddPrefix(fastcode));
    if (!host) return;
    hosts().deleteFastcodeHost(host);
    hosts().setVisitCode(fastcode, QString());
  } catch (...) {
    VnLogger::error(u"[index_host_manager] [_deleteFastcodeHost] failed to delete fastcode host, fastcode: "_s +
                    fastcode + u", error: "_s + errorText());
  }
}

void _updateState(const std::shared_ptr<VNHost>& host, const event::RemoteState& state) {
  if (!host) return;
  try {
    hosts().updateState(host, state);
  } catch (...) {
    VnLogger::error(u"[index_host_manager] [_updateState] failed to update host state, remoteId: "_s + host->remoteId() +
                    u", targetState: "_s + QString::number(state.state()) + u", error: "_s + errorText());
  }
}

void _updateHostInfo(const std::optional<QString>& description, const std::shared_ptr<VNHost>& host,
                     const std::optional<QString>& name, const std::optional<bool>& qflOnline, const QString& remoteId,
                     const std::optional<qint64>& statusCode) {
  const bool changed = (statusCode && *statusCode != host->statusCode.value_or(0)) ||
                       (name && *name != host->name()) || (description && *description != host->description());
  hosts().updateDetail(host, description, name, statusCode);
  if (changed) hosts().notifyHostDetailChanged(host);
  if (qflOnline && !*qflOnline) hosts().qflUpdateState(remoteId, false, QString());
}

void _updateRemoteHost(const QString& remoteId, const remote_notification_dto::Remote& remote) {
  try {
    const std::optional<qint64> statusCode =
        remote.has_statuscode() ? std::optional<qint64>(remote.statuscode()) : std::nullopt;
    std::optional<QString> name;
    std::optional<QString> description;
    if (remote.has_info()) {
      name = QString::fromStdString(remote.info().name());
      description = QString::fromStdString(remote.info().description());
    }
    std::optional<bool> qflOnline, fncOnline, qflWorking, fncWorking;
    if (statusCode) {
      qflOnline = (*statusCode & 0x80000) != 0;
      fncOnline = (*statusCode & 0x100000) != 0;
      qflWorking = *qflOnline && (*statusCode & 0x200000) != 0;
      fncWorking = *fncOnline && (*statusCode & 0x400000) != 0;
    }
    VnLogger::info(u"[index_host_manager] [_updateRemoteHost] remoteId: "_s + remoteId + u", statusCode: "_s +
                   (statusCode ? QString::number(*statusCode) : u"null"_s) + u", qflOnline: "_s + flagText(qflOnline) +
                   u", qflWorking: "_s + flagText(qflWorking) + u", fncOnline: "_s + flagText(fncOnline) +
                   u", fncWorking: "_s + flagText(fncWorking));
    const std::shared_ptr<VNHost> host = hosts().isLocalHost(remoteId) ? hosts().selfHost() : hosts().accountHost(remoteId);
    if (host) _updateHostInfo(description, host, name, qflOnline, remoteId, statusCode);
  } catch (...) {
    VnLogger::error(u"[index_host_manager] [_updateRemoteHost] failed to update remote host information, remoteId: "_s +
                    remoteId + u", error: "_s + errorText());
  }
}

void _clearLocalPexaPluginState(const QString& remoteId) {
  VnLogger::debug(u"[index_host_manager] [_clearLocalPexaPluginState] remoteId: "_s + remoteId);
  const std::shared_ptr<VNHost> self = hosts().selfHost();
  if (self) hosts().updatePexaPluginEnabled(self, false, false);
  const std::shared_ptr<VNHost> account = hosts().accountHost(remoteId);
  if (account && account != self) hosts().updatePexaPluginEnabled(account, false, false);
  hosts().qflUpdateState(remoteId, false, QString());
  hosts().fncSetEnabled(remoteId, false);
}

void _deleteRemoteHost(const QString& remoteId) {
  try {
    const QString own = hosts().serviceRemoteId();
    if (!own.isEmpty() && remoteId == own) {
      // This PC was unbound on the server.
      hosts().handleServerUnbind();
      _clearLocalPexaPluginState(remoteId);
      return;
    }
    if (const std::shared_ptr<VNHost> host = hosts().accountHost(remoteId)) hosts().deleteRemoteHost(host);
  } catch (...) {
    VnLogger::error(u"[index_host_manager] [_deleteRemoteHost] failed to delete remote host, remoteId: "_s + remoteId +
                    u", error: "_s + errorText());
  }
}

}  // namespace

void _handleFastcodeRecordNotification(const QString& fastcode, fastcode_record::FastcodeRecordNotification_Action action,
                                       const fastcode_record::FastcodeRecord& record) {
  VnLogger::info(u"[index_host_manager] [_handleFastcodeRecordNotification] handling fastcode record notification, "
                 u"fastcode: "_s +
                 fastcode + u", action: "_s +
                 QString::fromStdString(fastcode_record::FastcodeRecordNotification_Action_Name(action)) +
                 u", record: "_s + QString::fromStdString(record.ShortDebugString()));
  switch (action) {
    case fastcode_record::FastcodeRecordNotification_Action_Create: _addFastcodeHost(fastcode, record); break;
    case fastcode_record::FastcodeRecordNotification_Action_Update: _updateFastcodeHost(fastcode, record); break;
    case fastcode_record::FastcodeRecordNotification_Action_Delete: _deleteFastcodeHost(fastcode); break;
    default: break;
  }
}

QCoro::Task<> _handleRemoteStateChange(event::RemoteState message) {
  const QString remoteId = QString::number(message.remoteid());
  const qint64 state = message.state();
  VnLogger::debug(u"[index_host_manager] [_handleRemoteStateChange] processing host state change, remoteId: "_s +
                  remoteId + u", newState: "_s + QString::number(state));
  const QString own = hosts().localRemoteId();
  if (!own.isEmpty() && own == remoteId) co_return;
  const std::shared_ptr<VNHost> host = hosts().accountHost(remoteId);
  _updateState(host, message);
  if (hosts().deviceMessageOn()) {
    auto showing = _showNotification(host, remoteId, state);
    co_await std::move(showing);
  }
}

QCoro::Task<> _showNotification(std::shared_ptr<VNHost> host, QString remoteId, qint64 state) {
  QString name = host ? host->name() : QString();
  if (name.isEmpty()) {
    try {
      auto fetching = hosts().fetchHostDetail(host ? host->remoteId() : remoteId);
      const QCborValue data = co_await std::move(fetching);
      if (data.isMap() && !data.toMap().isEmpty()) {
        name = data[u"remote"_s][u"info"_s][u"name"_s].toString();
      }
    } catch (...) {
      VnLogger::error(u"[index_host_manager] [_showNotification] failed to fetch host details for notification, error: "_s +
                      errorText());
      co_return;
    }
  }
  const bool online = state == 1;
  const QString title = online ? l10n().hostOnlineMessage() : l10n().hostOfflineMessage();
  const QString body = name + (online ? l10n().onlineTip() : l10n().offlineTip());
  auto showing = hosts().showNotification(title, body);
  co_await std::move(showing);
}

void _handleRemoteNotification(const QString& remoteId, remote_notification_dto::RemoteNotification_Action action,
                               const remote_notification_dto::Remote& remote) {
  VnLogger::info(u"[index_host_manager] [_handleRemoteNotification] handling remote notification for host remoteId: "_s +
                 remoteId + u", action: "_s +
                 QString::fromStdString(remote_notification_dto::RemoteNotification_Action_Name(action)));
  switch (action) {
    case remote_notification_dto::RemoteNotification_Action_Create: _addRemoteHost(remoteId); break;
    case remote_notification_dto::RemoteNotification_Action_Update: _updateRemoteHost(remoteId, remote); break;
    case remote_notification_dto::RemoteNotification_Action_Delete: _deleteRemoteHost(remoteId); break;
    default: break;
  }
}

QCoro::Task<> _addRemoteHost(QString remoteId) {
  try {
    if (hosts().accountHost(remoteId)) co_return;
    const std::shared_ptr<VNHost> host = VNHost::fromRemotesJson(QCborMap{{u"remote_id"_s, remoteId}});
    auto loading = hosts().loadDetail(host);
    co_await std::move(loading);
    hosts().addRemoteHost(host);
  } catch (...) {
    VnLogger::error(u"[index_host_manager] [_addRemoteHost] failed to add new remote host, remoteId: "_s + remoteId +
                    u", error: "_s + errorText());
  }
}

void IndexHostStatusListener::remoteStateNotification(const event::RemoteState& message) {
  _handleRemoteStateChange(message);
}

void IndexHostStatusListener::remoteNotification(const QString& remoteId,
                                                 remote_notification_dto::RemoteNotification_Action action,
                                                 const remote_notification_dto::Remote& remote) {
  _handleRemoteNotification(remoteId, action, remote);
}

void IndexHostStatusListener::fastcodeRecordNotification(const QString& fastcode,
                                                         fastcode_record::FastcodeRecordNotification_Action action,
                                                         const fastcode_record::FastcodeRecord& record) {
  _handleFastcodeRecordNotification(fastcode, action, record);
}
