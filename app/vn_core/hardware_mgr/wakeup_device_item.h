#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <optional>

#include "plug_status.h"

class WakeupDeviceItem;

// What a device record reaches its manager through after an operation changed the record. Held
// weakly by every record of a loaded list, so a record never keeps the manager alive.
class _IHardwareDataSource {
 public:
  virtual ~_IHardwareDataSource() = default;
  virtual void _notifyListenersHardwareDetailChanged(const std::shared_ptr<WakeupDeviceItem>& item) = 0;
};

// The host bound to one outlet.
struct WakeupDeviceItemRemote {
  static WakeupDeviceItemRemote fromJson(const QCborValue& value);
  QCborMap toJson() const;

  qint64 number = 0;  // "number": the outlet
  QString remoteId;   // "remote_id"
  bool operator==(const WakeupDeviceItemRemote&) const = default;
};

// The shutdown delay of one outlet: seconds between a host's shutdown and the outlet switching off.
struct WakeupDeviceItemDelay {
  static WakeupDeviceItemDelay fromJson(const QCborValue& value);
  QCborMap toJson() const;

  qint64 delay = 0;   // "delay"
  qint64 number = 0;  // "number": the outlet
  bool operator==(const WakeupDeviceItemDelay&) const = default;
};

// One smart device of the account as "wakeup/devices" lists it. Screens and operations share the
// manager's objects and change them in place, so the same object means the same list entry.
class WakeupDeviceItem final {
 public:
  // A value that is not a map reads as an empty map: every field takes its value for a missing key.
  static WakeupDeviceItem fromJson(const QCborValue& value);
  // The keys the reader knows, so a record written back reads as itself.
  QCborMap toJson() const;

  qint64 deviceId = 0;     // "device_id"
  QString deviceType;      // "device_type"
  QString hardwareType;    // "hardware_type": stands in for the model where the model is empty
  bool isEnable = false;   // "isenable"
  bool powerboardFlag = false;  // "ispowerboard"
  QString logo;            // "logo_x150"
  QString mac;             // "mac"
  QString model;           // "model"
  QString version;         // "version": firmware version
  QString name;            // "name"
  QString description;     // "description"
  qint64 outletCount = 0;  // "outletcount"
  qint64 serviceType = 0;  // "service_type"
  QString sn;              // "sn": the key of every device request
  qint64 type = 0;         // "type": 5 the smart-plug family; 0, 6, 7, 8, 9 the box family
  QStringList remoteIds;   // "remote_ids"
  QList<WakeupDeviceItemRemote> remotes;  // "remotes", one per outlet number
  QList<WakeupDeviceItemDelay> delays;    // "delays", one per outlet number
  std::optional<QMap<qint64, QString>> memos;  // "memos": outlet remarks; none when there is none
  std::optional<PlugStatus> plugStatus;  // the last status read, not part of the JSON
  std::weak_ptr<_IHardwareDataSource> dataSource;  // set by the list reader
};

// The devices of one "wakeup/devices" answer, de-duplicated by device id.
struct WakeupDeviceList {
  static WakeupDeviceList fromJson(const QCborValue& body,
                                   const std::weak_ptr<_IHardwareDataSource>& dataSource = {});

  QList<std::shared_ptr<WakeupDeviceItem>> devices;
};
