#pragma once

#include <memory>

class GroupViewModel;
class HostManagerVm;
class HostProbe;

// The device page's view models over a host probe's cache, driven by commands (one JSON line
// each, see registerHostListCommands). Later features add their commands through probe().
class HostListProbe final {
 public:
  explicit HostListProbe(HostProbe& probe);
  ~HostListProbe();

  HostProbe& probe() { return _probe; }
  GroupViewModel& groups() { return *_groups; }
  HostManagerVm& vm() { return *_vm; }

 private:
  HostProbe& _probe;
  std::unique_ptr<GroupViewModel> _groups;
  std::unique_ptr<HostManagerVm> _vm;
};

// entries, select, filters, page, find, columns, state: each answers the view models' state as
// JSON (host_list_probe_commands.cpp).
void registerHostListCommands(HostListProbe& list);
