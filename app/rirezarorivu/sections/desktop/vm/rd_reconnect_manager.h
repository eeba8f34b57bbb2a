#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include "rd_property_data.h"

class RemoteDesktopVM;

// Carries the AI report and cloud-recording state of a session over a reconnect of the same
// connector session: taken when the connection drops, kept in the account's user settings,
// restored by the next view model of that session only.
class RdReconnectManager final {
 public:
  explicit RdReconnectManager(RemoteDesktopVM& viewModel) : viewModel(viewModel) {}

  bool snapshotAiReport = false;
  bool snapshotEnableRecordVideo = false;
  RecordVideoEnum snapshotRecordVideoMode = RecordVideoEnum::localRecord;
  bool hasSnapshot = false;
  RemoteDesktopVM& viewModel;

  // Taking the snapshot when the connector reports `reConnect` or `reConnecting`.
  void setSnapshotProperties();
  QString _getConnectorSid() const;
  // At every start of a view model: restores a snapshot of this connector session, else clears it.
  QCoro::Task<> setReconnectSnapshot();
  void handleReconnectSnapshotSettings();
  void resetSnapshotProperties();
  QCoro::Task<> _initAiAuditStatusByProperty();
  // The recording switch and mode of the snapshot (off and local without one).
  void _initCloudRecordStatusByProperty();
  // Drops the snapshot of connector session `sid` kept in the account's user settings, for a
  // session whose view model is gone (its reconnect was given up): none of it is restored into a
  // later session.
  static QCoro::Task<> clearStoredSnapshot(QString sid);
};
