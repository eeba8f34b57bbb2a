#pragma once

#include <QtCore/QObject>

#include <memory>

#include "device_widget_open.h"

class DeviceListViewModel;
class GroupViewModel;
class HostListProbeOpenServices;
class HostListProbeServices;
class HostManagerVm;
class HostProbe;

// The device page's view models over a host probe's cache, driven by commands (one JSON line
// each, see registerHostListCommands). Later features add their commands through probe().
class HostListProbe final : public IDeviceOpenPage {
 public:
  explicit HostListProbe(HostProbe& probe);
  ~HostListProbe() override;

  HostProbe& probe() { return _probe; }
  GroupViewModel& groups() { return *_groups; }
  HostManagerVm& vm() { return *_vm; }
  DeviceListViewModel& devices() { return *_devices; }
  HostListProbeServices& services() { return *_services; }
  HostListProbeOpenServices& openServices() { return *_openServices; }
  DeviceWidgetOpen& opener() { return *_opener; }
  // Stands in for a mounted page where the view models ask for one.
  QObject& page() { return _page; }

  // IDeviceOpenPage: no widgets in the probe; the panel reloads are counted.
  QWidget* pageContext() override { return nullptr; }
  HostManagerVm& hostManagerVm() override { return *_vm; }
  void reloadFeaturePanelAfterFrame(std::shared_ptr<VNHost> host) override;
  int featurePanelReloads() const { return _reloads; }

 private:
  HostProbe& _probe;
  std::shared_ptr<HostListProbeServices> _services;
  std::shared_ptr<HostListProbeOpenServices> _openServices;
  std::unique_ptr<GroupViewModel> _groups;
  std::unique_ptr<HostManagerVm> _vm;
  std::unique_ptr<DeviceListViewModel> _devices;
  std::unique_ptr<DeviceWidgetOpen> _opener;
  QObject _page;
  int _reloads = 0;
};

// entries, select, filters, page, find, columns, state: each answers the view models' state as
// JSON (host_list_probe_commands.cpp).
void registerHostListCommands(HostListProbe& list);
// setup, load, localHost, showType, timeStore, open: loading, this PC's entry, the device list's
// form, the session-time stores and the dispatcher of taps (host_list_probe_load_commands.cpp).
void registerHostListLoadCommands(HostListProbe& list);
