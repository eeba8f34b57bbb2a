#pragma once

#include <QtWidgets/QWidget>

class QLabel;
class VNHostMgr;

// "Being Controlled" after a host's name while someone controls it. Follows the connected flag of
// the host cache's record, which the push channel's control statuses keep current, each time the
// home view model reports a change; no reload of the list is needed.
class DeviceControllingTagWidget final : public QWidget {
  Q_OBJECT

 public:
  // `homeNotifier`: an object with a changed() signal (the home view model); `hostMgr`: whose
  // records are read, none takes the engine's.
  DeviceControllingTagWidget(QString remoteId, QObject* homeNotifier, VNHostMgr* hostMgr = nullptr,
                             QWidget* parent = nullptr);
  ~DeviceControllingTagWidget() override;

  bool showTakeOverControling() const { return _shown; }

 public Q_SLOTS:
  void refresh();

 private:
  QString _remoteId;
  VNHostMgr* _hostMgr = nullptr;
  QLabel* _tag = nullptr;
  bool _shown = false;

  Q_DISABLE_COPY_MOVE(DeviceControllingTagWidget)
};
