#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "cable_configuration.h"

class DeviceListViewModel;
class QVBoxLayout;
class VNHost;

// The ports of a hardware host: those to connect to the computer under one heading, then up to
// two rows of outputs. Shows nothing while its configuration loads, when the load fails or when
// nothing is to be connected. The configuration is worked out once per host object and panel kind,
// and again after each manual refresh of the device list.
class DeviceCablesWidget final : public QWidget {
  Q_OBJECT

 public:
  // `devices`: the device list whose manual refresh reloads the panel; none takes the engine's
  // from its provider scope (when it has one).
  DeviceCablesWidget(std::shared_ptr<VNHost> host, bool isPluginPanel,
                     DeviceListViewModel* devices = nullptr, QWidget* parent = nullptr);
  ~DeviceCablesWidget() override;

  // The panel rebuilt for a host object or panel kind: reloads only when either differs.
  void setHost(std::shared_ptr<VNHost> host, bool isPluginPanel);

  // What the panel shows; none while loading or after a failed load.
  const std::optional<CableConfiguration>& configuration() const { return _shown; }
  bool isPluginPanel() const { return _isPluginPanel; }

 Q_SIGNALS:
  void configurationShown();

 private:
  void reload();
  void onDevicesChanged();
  QCoro::Task<CableConfiguration> _getCableConfiguration();
  QCoro::Task<void> runLoad(quint64 generation);
  void rebuild();

  std::shared_ptr<VNHost> _host;
  bool _isPluginPanel = false;
  QPointer<DeviceListViewModel> _devices;
  quint64 _generation = 0;  // the load whose answer the panel waits for
  std::optional<CableConfiguration> _shown;
  QVBoxLayout* _layout = nullptr;

  Q_DISABLE_COPY_MOVE(DeviceCablesWidget)
};
