#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <optional>

#include "hardware_api_request.h"

// The service endpoints under "/smart-plug/" and "/smartplug/": one path per operation; the answer
// carries a service "code" (0 or absent done) and an error key "error".

class UpdateHardwareDetailRequest final : public HardwareApiRequest {
 public:
  UpdateHardwareDetailRequest(const QString& sn, const std::optional<QString>& name,
                              const std::optional<QString>& description);
};

class SetSocketDelayRequest final : public HardwareApiRequest {
 public:
  SetSocketDelayRequest(const QString& sn, const QString& index, const QString& delay);
};

class SetPowerStripRemarkRequest final : public HardwareApiRequest {
 public:
  SetPowerStripRemarkRequest(const QString& sn, const QString& index, const QString& memo);
};

class DeleteSmartPlugRequest final : public HardwareApiRequest {
 public:
  explicit DeleteSmartPlugRequest(const QString& sn);
};

class GetSmartPlugElectricRequest final : public HardwareApiRequest {
 public:
  GetSmartPlugElectricRequest(const QString& sn, const QString& date, const QString& isall);
};

class GetSmartPlugUpgradeInfoRequest final : public HardwareApiRequest {
 public:
  GetSmartPlugUpgradeInfoRequest(const QString& sn, const QString& version);
};

class HardwareLogsRequest final : public HardwareApiRequest {
 public:
  HardwareLogsRequest(const QString& sn, const QString& page);
};

class OpenAllPlugRequest final : public HardwareApiRequest {
 public:
  explicit OpenAllPlugRequest(const QString& sn);
};

class CloseAllPlugRequest final : public HardwareApiRequest {
 public:
  explicit CloseAllPlugRequest(const QString& sn);
};

class GetPlugAlarmLogsRequest final : public HardwareApiRequest {
 public:
  GetPlugAlarmLogsRequest(const QString& sn, const QString& index, const QString& offset, const QString& limit);
};

class GetPowerProtectsRequest final : public HardwareApiRequest {
 public:
  explicit GetPowerProtectsRequest(const QString& sn);
};

class UpdatePowerProtectRequest final : public HardwareApiRequest {
 public:
  UpdatePowerProtectRequest(const QString& ruleId, const QCborMap& rule);
};

class GetCurrentProtectionRequest final : public HardwareApiRequest {
 public:
  explicit GetCurrentProtectionRequest(const QString& sn);
};

class SaveCurrentProtectionRequest final : public HardwareApiRequest {
 public:
  explicit SaveCurrentProtectionRequest(const QCborMap& threshold);
};

class GetVdcProtectionRequest final : public HardwareApiRequest {
 public:
  explicit GetVdcProtectionRequest(const QString& sn);
};

class SaveVdcProtectionRequest final : public HardwareApiRequest {
 public:
  explicit SaveVdcProtectionRequest(const QCborMap& threshold);
};

class GetTemperatureHumidityConfigRequest final : public HardwareApiRequest {
 public:
  explicit GetTemperatureHumidityConfigRequest(const QString& sn);
};

class GetSimStatusListRequest final : public HardwareApiRequest {
 public:
  GetSimStatusListRequest();
};

class GetSimActivateStatusRequest final : public HardwareApiRequest {
 public:
  explicit GetSimActivateStatusRequest(const QString& iccid);
};

class ActivateSimRequest final : public HardwareApiRequest {
 public:
  ActivateSimRequest(const QString& sn, const QString& iccid);
};

// A path segment from outside text: "/" and the like cannot reach another path.
QString smartplugPathSegment(const QString& text);
