#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QList>

#include <optional>

// One outlet timer as the device keeps it: UTC minutes after midnight and a UTC day mask.
struct PlugTimer {
  static PlugTimer fromJson(const QCborValue& value);
  QCborMap toJson() const;

  qint64 time = 0;
  qint64 action = 0;
  qint64 repeat = 0;
  qint64 enabled = 1;  // "enabled", else "enable"
  std::optional<qint64> timerId;  // "timer_id"
  bool operator==(const PlugTimer&) const = default;
};

// One outlet of a status answer.
struct PlugSocketStatus {
  static PlugSocketStatus fromJson(const QCborValue& value);
  QCborMap toJson() const;

  qint64 index = 0;
  qint64 status = 0;  // 1 switched on
  std::optional<qint64> power;
  std::optional<QList<PlugTimer>> timer;  // none when "timer" is not a list
};

// The status of a device and its outlets (get_plug_status).
struct PlugStatus {
  static PlugStatus fromJson(const QCborValue& value);
  QCborMap toJson() const;

  // The first outlet numbered `index`.
  const PlugSocketStatus* getOutlet(qint64 index) const;
  PlugSocketStatus* getOutlet(qint64 index);
  PlugStatus& updateOutletSwitchStatus(qint64 index, qint64 status);

  QList<PlugSocketStatus> response;
  std::optional<qint64> lowDown;  // "low_down"
  std::optional<qint64> led;
  std::optional<qint64> defSt;    // "def_st": power-on default state
  qint64 result = 0;
};
