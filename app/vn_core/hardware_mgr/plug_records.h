#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

class AppLocalizations;

// The countdown of one outlet; result 11 means the outlet has none.
struct PlugCntDown {
  static PlugCntDown fromJson(const QCborValue& value);
  QCborMap toJson() const;
  // "Turn on in 1h 5min"; minutes never below 1.
  QString getCountDownTimeTips(const AppLocalizations& texts, std::optional<qint64> remainSecondsOverride = std::nullopt,
                               bool useShortUnit = false) const;

  qint64 count = 0;    // length in seconds
  qint64 remain = 0;   // seconds left
  qint64 action = -1;  // 1 switches on at the end, anything else off
  qint64 result = 0;
};

// Live readings, in thousandths of the shown unit.
struct PlugElectricInfo {
  static PlugElectricInfo fromJson(const QCborValue& value);
  QCborMap toJson() const;

  std::optional<qint64> vol;
  std::optional<qint64> curr;
  std::optional<qint64> power;
  std::optional<QString> temperature;
  std::optional<QString> humidity;
  qint64 result = 0;
};

// Statistics of one day, with an entry per outlet in `sub`.
struct SmartPlugElectricInfo {
  static SmartPlugElectricInfo fromJson(const QCborValue& value);
  QCborMap toJson() const;
  double powerConsumeInkWh() const;

  std::optional<qint64> index;
  std::optional<double> powerconsume;
  std::optional<qint64> duration;
  std::optional<qint64> powerontimes;
  std::optional<qint64> powerofftimes;
  std::optional<qint64> alarmTotal;  // "alarm_total"
  std::optional<QList<SmartPlugElectricInfo>> sub;
  qint64 result = 0;
};

struct PlugUpgradeStatusInfo {
  static PlugUpgradeStatusInfo fromJson(const QCborValue& value);
  std::optional<qint64> computeProgressPercent() const;

  qint64 result = 0;
  std::optional<qint64> rate;
  std::optional<qint64> status;
};

// Where a firmware package is fetched from, as the device's upgrade command takes it.
struct SmartPlugUpgradeDownloadParts {
  static SmartPlugUpgradeDownloadParts fromDownloadUrl(const QString& url);

  QString addr;
  QString port;
  QString path;
};

struct PlugVersionInfo {
  static PlugVersionInfo fromJson(const QCborValue& value);
  std::optional<QString> version;
};

struct PlugInfo {
  static PlugInfo fromJson(const QCborValue& value);
  std::optional<QString> version;
};

// What a device's firmware supports.
struct FuncListInfo {
  static FuncListInfo fromJson(const QCborValue& value);

  bool currentThreshold = false;
  bool powerThreshold = false;
  bool volThreshold = false;
  bool wifi = false;
};

// Network state of a cellular device.
struct PlugDeviceStatusInfo {
  static PlugDeviceStatusInfo fromJson(const QCborValue& value);
  QString signalLevelText(const AppLocalizations& texts) const;

  std::optional<QString> carrier;
  std::optional<qint64> rsrp;  // "4G_rsrp", dBm
};

struct PlugAlarmLog {
  static PlugAlarmLog fromJson(const QCborValue& value);

  qint64 createTime = 0;
  QString desc;
  qint64 index = -1;  // 0-based outlet; -1 the whole device
  qint64 triggerType = 0;
};

struct PlugAlarmLogsPageResult {
  QList<PlugAlarmLog> items;
  qint64 currentPage = 1;
  qint64 totalPage = 1;
};

// One switch-log entry.
struct HardwareLog {
  static HardwareLog fromJson(const QCborValue& value);
  QCborMap toJson() const;
  bool isStatusOn() const { return status == 1; }

  QString event;
  qint64 status = 0;
  qint64 createTime = 0;
  QString createTimeFormat;
  qint64 index = 0;
};

struct HardwareLogsPageResult {
  QList<HardwareLog> logs;
  qint64 count = 0;
};

struct SimActivateStatusEntity {
  static SimActivateStatusEntity fromJson(const QCborMap& map);
  static std::optional<SimActivateStatusEntity> tryParse(const QCborValue& value);
  bool isActivated = false;
};

struct TemperatureHumidityConfig {
  static TemperatureHumidityConfig fromJson(const QCborValue& value);
  QString model;
};
