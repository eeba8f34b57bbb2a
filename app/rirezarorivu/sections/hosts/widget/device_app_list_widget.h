#pragma once

#include <QtWidgets/QWidget>

#include <memory>

#include <qcoro/qcorotask.h>

class QVBoxLayout;
class VNHost;

// A host's quick apps as a list. Reloads them (forced) when made and whenever it is rebuilt with
// another host object; hosts without merged apps (not Windows, or an older version) are never
// asked.
class DeviceAppListWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit DeviceAppListWidget(std::shared_ptr<VNHost> host, QWidget* parent = nullptr);
  ~DeviceAppListWidget() override;

  void setHost(std::shared_ptr<VNHost> host);
  bool isNoNeedRequestData() const;

 Q_SIGNALS:
  void appsShown();

 private:
  QCoro::Task<void> _loadApps();
  void rebuild();

  std::shared_ptr<VNHost> _host;
  QVBoxLayout* _layout = nullptr;

  Q_DISABLE_COPY_MOVE(DeviceAppListWidget)
};

// The host's quick apps in the order the user sorts them. Loads nothing when made; reloads when
// rebuilt with a host of another remote id, forced except inside the connect screen's feature
// panel (`isPluginPanel`), where an earlier load of the id is enough.
class DeviceAppsSortWidget final : public QWidget {
  Q_OBJECT

 public:
  DeviceAppsSortWidget(std::shared_ptr<VNHost> host, bool isPluginPanel,
                       QWidget* parent = nullptr);
  ~DeviceAppsSortWidget() override;

  void setHost(std::shared_ptr<VNHost> host);
  bool isNoNeedRequestData() const;

 Q_SIGNALS:
  void appsShown();

 private:
  QCoro::Task<void> _loadApps();
  void rebuild();

  std::shared_ptr<VNHost> _host;
  bool _isPluginPanel = false;
  QVBoxLayout* _layout = nullptr;

  Q_DISABLE_COPY_MOVE(DeviceAppsSortWidget)
};
