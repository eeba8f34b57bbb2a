#pragma once

#include <QtWidgets/QWidget>

#include <memory>

#include <qcoro/qcorotask.h>

class QVBoxLayout;
class VNHost;

// What the app list and the app sort view share: the host's quick apps drawn as rows, and the
// load through the engine-wide quick-app maps, which hosts without merged apps (not Windows, or
// an older version) never start.
class AppListPanel : public QWidget {
  Q_OBJECT

 public:
  ~AppListPanel() override;

  bool isNoNeedRequestData() const;

 Q_SIGNALS:
  // A load ended and the panel shows what the host holds now.
  void appsShown();

 protected:
  AppListPanel(std::shared_ptr<VNHost> host, const QString& name, QWidget* parent);

  // Loads unless the host has nothing to ask for, then redraws while the panel exists.
  QCoro::Task<void> _loadApps(bool force);
  void rebuild();

  std::shared_ptr<VNHost> _host;

 private:
  QVBoxLayout* _layout = nullptr;

  Q_DISABLE_COPY_MOVE(AppListPanel)
};

// A host's quick apps as a list: reloaded (forced) when made and whenever it is rebuilt with
// another host object.
class DeviceAppListWidget final : public AppListPanel {
  Q_OBJECT

 public:
  explicit DeviceAppListWidget(std::shared_ptr<VNHost> host, QWidget* parent = nullptr);

  void setHost(std::shared_ptr<VNHost> host);
};

// The host's quick apps in the order the user sorts them. Loads nothing when made; reloads when
// rebuilt with a host of another remote id, forced except inside the connect screen's feature
// panel (`isPluginPanel`), where an earlier load of the id is enough.
class DeviceAppsSortWidget final : public AppListPanel {
  Q_OBJECT

 public:
  DeviceAppsSortWidget(std::shared_ptr<VNHost> host, bool isPluginPanel,
                       QWidget* parent = nullptr);

  void setHost(std::shared_ptr<VNHost> host);

 private:
  bool _isPluginPanel = false;
};
