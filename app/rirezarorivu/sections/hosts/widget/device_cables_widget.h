#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "cable_configuration.h"

class DeviceListRefreshNotice;
class InMemoryDeviceListRefreshNotice;
class QVBoxLayout;
class VNHost;

// The ports of a hardware host: a box with the ports to connect to the computer under a hint,
// and a box with up to two rows of outputs. Shows nothing while its configuration loads, when
// the load fails or when nothing is to be connected. Wide (the single-host view) puts every
// output in one row at 14 px and 124-px items; compact (the host panel) uses 12 px, 110-px items
// and a second output row. The configuration is worked out once per host object and form, and
// again whenever the device list's refresh notice is found set (the panel clears it).
class DeviceCablesWidget final : public QWidget {
  Q_OBJECT

 public:
  // `notice`: the device list's refresh notice; none takes the engine's from its provider scope,
  // else a notice of the panel's own that nobody raises.
  DeviceCablesWidget(std::shared_ptr<VNHost> host, bool isWide,
                     DeviceListRefreshNotice* notice = nullptr, QWidget* parent = nullptr);
  ~DeviceCablesWidget() override;

  // How a panel gets its configuration: none is the back end's wake-up status (the default); a
  // picture of the panel without a back end installs its own. An empty loader restores the default.
  using ConfigurationLoader =
      std::function<QCoro::Task<std::optional<CableConfiguration>>(std::shared_ptr<VNHost> host, bool isWide)>;
  static void setConfigurationLoader(ConfigurationLoader loader);

  // The panel rebuilt for a host object or form: reloads only when either differs.
  void setHost(std::shared_ptr<VNHost> host, bool isWide);

  // What the panel shows; none while loading or after a failed load.
  const std::optional<CableConfiguration>& configuration() const { return _shown; }
  bool isWide() const { return _isWide; }
  // A load is out.
  bool isLoading() const { return _loading; }

 Q_SIGNALS:
  // A load ended, shown or failed.
  void configurationShown();

 private:
  void reload();
  void onNoticeChanged();
  QCoro::Task<std::optional<CableConfiguration>> _getCableConfiguration();
  QCoro::Task<void> runLoad(quint64 generation);
  void rebuild();
  QWidget* _buildCableSection();
  QWidget* _buildOutputSection();
  QWidget* _buildCableRow(const QString& name, const CableConfiguration::Groups& groups, QWidget* parent);

  std::shared_ptr<VNHost> _host;
  bool _isWide = false;
  std::unique_ptr<InMemoryDeviceListRefreshNotice> _ownNotice;
  QPointer<DeviceListRefreshNotice> _notice;
  quint64 _generation = 0;  // the load whose answer the panel waits for
  bool _loading = false;
  std::optional<CableConfiguration> _shown;
  QVBoxLayout* _layout = nullptr;

  Q_DISABLE_COPY_MOVE(DeviceCablesWidget)
};
