#pragma once

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class VNHost;
class VNHostMgr;
class HostProbeAccount;

// The commands of vn_hostmgr_probe: one line "name argument-text" each, answered by one JSON
// line {"cmd": name, ...} (or several for "cache"). Later features add their families with add().
class HostProbe final {
 public:
  // Prints one answer line; a command may print several.
  using Print = std::function<void(const QJsonObject&)>;
  using Command = std::function<QCoro::Task<std::optional<QJsonObject>>(const QString& argument)>;

  explicit HostProbe(Print print);
  ~HostProbe();

  void add(const QString& name, Command command);
  // {"cmd": name, "error": ...} for an unknown command or a failure.
  QCoro::Task<std::optional<QJsonObject>> run(const QString& line);

  VNHostMgr& manager() { return *_manager; }
  // The host a command's JSON names: a cached host by "remote_id", else the host object given as
  // "host" (with that remote id when it names none).
  std::shared_ptr<VNHost> hostOf(const QJsonObject& json);
  // The command's argument read as a JSON object; none when it is not one.
  static std::optional<QJsonObject> argumentObject(const QString& text);
  static QJsonObject badArgument();
  HostProbeAccount& account() { return *_account; }
  const Print& print() const { return _print; }

 private:
  Print _print;
  std::unique_ptr<VNHostMgr> _manager;
  std::shared_ptr<HostProbeAccount> _account;
  QHash<QString, Command> _commands;
};

// The cache's commands: signin, refresh, reload, groups, cache, grant, grants, deleteGroup,
// orderGroups, localhost (host_probe_commands.cpp).
void registerHostCacheCommands(HostProbe& probe);
// The connect handshake's commands: express, session, power, recent, each with a JSON object
// (host_probe_express_commands.cpp).
void registerHostExpressCommands(HostProbe& probe);
// A host's detail and quick apps, its controlling users, wake-up status and KVM MAC address:
// detail, apps, takeover, wakeup, mac, each with a JSON object (host_probe_detail_commands.cpp).
void registerHostDetailCommands(HostProbe& probe);
// Changes to the account and its hosts: addHost, removeHost, addFastcode, removeFastcode,
// removeRecent, switchGrant, delGrant, granted, addGroup, updateGroup, moveHost, hostGroups,
// groupName, rename, memo, deviceInfo, pushState, remoteList, search, capabilities, kill,
// interrupt (host_probe_amend_commands.cpp).
void registerHostAmendCommands(HostProbe& probe);
