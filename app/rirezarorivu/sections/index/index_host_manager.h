#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>

#include "fastcode_record.pb.h"
#include "remote_notification.pb.h"
#include "remote_state.pb.h"
#include "ws_receivers.h"

class VNHost;

// The push channel's host messages while the index page runs: online states, host changes and the
// fast-code history's records. Stateless; every handler logs its own failures and leaves the host
// manager as it was before the failing step.
void _handleFastcodeRecordNotification(const QString& fastcode, fastcode_record::FastcodeRecordNotification_Action action,
                                       const fastcode_record::FastcodeRecord& record);
QCoro::Task<> _handleRemoteStateChange(event::RemoteState message);
void _handleRemoteNotification(const QString& remoteId, remote_notification_dto::RemoteNotification_Action action,
                               const remote_notification_dto::Remote& remote);

QCoro::Task<> _showNotification(std::shared_ptr<VNHost> host, QString remoteId, qint64 state);
QCoro::Task<> _addRemoteHost(QString remoteId);

// The three handlers as the push channel's host-status receiver, which the index page attaches
// after its first frame and detaches when it goes.
class IndexHostStatusListener final : public IHostStatusChangeListener {
 public:
  void remoteStateNotification(const event::RemoteState& message) override;
  void remoteNotification(const QString& remoteId, remote_notification_dto::RemoteNotification_Action action,
                          const remote_notification_dto::Remote& remote) override;
  void fastcodeRecordNotification(const QString& fastcode, fastcode_record::FastcodeRecordNotification_Action action,
                                  const fastcode_record::FastcodeRecord& record) override;
};
