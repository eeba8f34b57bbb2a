#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <optional>

class WakeupDeviceItem;

// Which device, and which outlet, one host is bound to.
struct WakeupDeviceOfRemoteid {
  // `index` is the outlet of the first of the device's remotes carrying `remoteId`; none when the
  // device lists no per-outlet hosts.
  static WakeupDeviceOfRemoteid fromJson(const std::shared_ptr<WakeupDeviceItem>& device, const QString& remoteId);

  std::shared_ptr<WakeupDeviceItem> device;
  std::optional<qint64> index;
};

// Remote id to binding, in insertion order: a later insert under a known id replaces the binding
// and keeps its position.
class RemoteidBindingMap final {
 public:
  void insert(const QString& remoteId, WakeupDeviceOfRemoteid binding);
  void remove(const QString& remoteId);
  bool contains(const QString& remoteId) const { return _bindings.contains(remoteId); }
  std::optional<WakeupDeviceOfRemoteid> value(const QString& remoteId) const;
  const QStringList& keys() const { return _order; }
  qsizetype size() const { return _order.size(); }

 private:
  QStringList _order;
  QHash<QString, WakeupDeviceOfRemoteid> _bindings;
};

struct RemoteidWithWakeupDevice {
  // A device with per-outlet hosts binds each of them to its outlet; one without binds its
  // "remote_ids" with no outlet. A host listed under two devices ends bound to the later one.
  static RemoteidWithWakeupDevice fromList(const std::optional<QList<std::shared_ptr<WakeupDeviceItem>>>& devices);

  RemoteidBindingMap deviceOfRemoteId;
};
