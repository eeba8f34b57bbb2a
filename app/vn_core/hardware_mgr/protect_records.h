#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

// Voltage and current protection of one power strip or PDU: a lower and an upper limit, each with
// its hysteresis, switch and trigger type (1 alarm, 2 power off). Values are whole volts or amperes.
// A device that never saved limits has none on the service; the screens then start from defaults().
struct PduThresholdProtect {
  qint64 lowerLimit = 0;
  qint64 lowerHysteresis = 0;
  bool lowerOn = false;
  qint64 lowerTriggerType = 1;
  qint64 upperLimit = 0;
  qint64 upperHysteresis = 0;
  bool upperOn = false;
  qint64 upperTriggerType = 1;

  bool operator==(const PduThresholdProtect&) const = default;
};

// Records are values: a change is a copy with one field replaced, the stored record untouched.
template <typename Self>
struct PduThresholdCopies : PduThresholdProtect {
  Self withLowerLimit(qint64 value) const { return copied([value](Self& c) { c.lowerLimit = value; }); }
  Self withLowerHysteresis(qint64 value) const { return copied([value](Self& c) { c.lowerHysteresis = value; }); }
  Self withLowerOn(bool value) const { return copied([value](Self& c) { c.lowerOn = value; }); }
  Self withLowerTriggerType(qint64 value) const { return copied([value](Self& c) { c.lowerTriggerType = value; }); }
  Self withUpperLimit(qint64 value) const { return copied([value](Self& c) { c.upperLimit = value; }); }
  Self withUpperHysteresis(qint64 value) const { return copied([value](Self& c) { c.upperHysteresis = value; }); }
  Self withUpperOn(bool value) const { return copied([value](Self& c) { c.upperOn = value; }); }
  Self withUpperTriggerType(qint64 value) const { return copied([value](Self& c) { c.upperTriggerType = value; }); }
  // The lower or the upper limit's switch.
  Self withOn(bool lower, bool value) const { return lower ? withLowerOn(value) : withUpperOn(value); }

 private:
  template <typename Change>
  Self copied(Change change) const {
    Self copy = static_cast<const Self&>(*this);
    change(copy);
    return copy;
  }
};

struct PduVdcProtect : PduThresholdCopies<PduVdcProtect> {
  static PduVdcProtect defaults();
  static PduVdcProtect fromJson(const QCborMap& map);
  QCborMap toJson() const;
};

struct PduCurrentProtect : PduThresholdCopies<PduCurrentProtect> {
  static PduCurrentProtect defaults();
  static PduCurrentProtect fromJson(const QCborMap& map);
  QCborMap toJson() const;
};

// One power rule of "power_protects": a limit in watts over the outlets of `idxs` ("0" is the
// whole device).
struct PduPowerProtect {
  static PduPowerProtect fromJson(const QCborMap& map);
  QCborMap toJson() const;
  bool isTotal() const { return idxs == QLatin1String("0"); }
  PduPowerProtect withPower(qint64 value) const {
    PduPowerProtect copy = *this;
    copy.power = value;
    return copy;
  }
  PduPowerProtect withTriggerType(qint64 value) const {
    PduPowerProtect copy = *this;
    copy.triggerType = value;
    return copy;
  }

  qint64 id = 0;
  qint64 power = 0;
  QString idxs;
  qint64 triggerType = 1;

  bool operator==(const PduPowerProtect&) const = default;
};

namespace vn::hardware_protect {
// The body a save of one limit sends: {"sn", "action_type"} and the four keys of the lower limit
// (action type 1) or of the upper one (any other), under the prefix "l"/"h" + `unit` ("v" or "c").
QCborMap thresholdObject(QChar unit, qint64 actionType, qint64 hysteresis, bool enabled, const QString& sn,
                         qint64 triggerType, qint64 value);
}  // namespace vn::hardware_protect
