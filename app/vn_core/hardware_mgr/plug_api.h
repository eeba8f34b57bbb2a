#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <optional>

#include "hardware_api_request.h"

// The requests of the device endpoint "/plug": the operation is `_api`, the device `sn`; every
// value is text. The device answers with its result code "result" (0 done).

class GetPlugStatusRequest final : public HardwareApiRequest {
 public:
  explicit GetPlugStatusRequest(const QString& sn);
};

class SetPlugStatusRequest final : public HardwareApiRequest {
 public:
  SetPlugStatusRequest(const QString& sn, const QString& index, const QString& status);
};

class GetPlugElectricRequest final : public HardwareApiRequest {
 public:
  explicit GetPlugElectricRequest(const QString& sn);
};

class GetPlugWifiRequest final : public HardwareApiRequest {
 public:
  explicit GetPlugWifiRequest(const QString& sn);
};

class GetFuncListRequest final : public HardwareApiRequest {
 public:
  explicit GetFuncListRequest(const QString& sn);
};

class PlugTimerGetRequest final : public HardwareApiRequest {
 public:
  PlugTimerGetRequest(const QString& index, const QString& sn);
};

class PlugTimerAddRequest final : public HardwareApiRequest {
 public:
  PlugTimerAddRequest(const QString& index, const QString& timer, const QString& sn);
};

class PlugCntDownGetRequest final : public HardwareApiRequest {
 public:
  PlugCntDownGetRequest(const QString& sn, const QString& index);
};

class PlugCntDownAddRequest final : public HardwareApiRequest {
 public:
  PlugCntDownAddRequest(const QString& sn, const QString& index, const QString& count, const QString& action);
};

class PlugCntDownDelRequest final : public HardwareApiRequest {
 public:
  PlugCntDownDelRequest(const QString& sn, const QString& index);
};

class GetPlugVersionRequest final : public HardwareApiRequest {
 public:
  explicit GetPlugVersionRequest(const QString& sn);
};

class GetPlugUpgradeStatusRequest final : public HardwareApiRequest {
 public:
  explicit GetPlugUpgradeStatusRequest(const QString& sn);
};

class GetPlugInfoRequest final : public HardwareApiRequest {
 public:
  explicit GetPlugInfoRequest(const QString& sn);
};

class GetPlugDeviceStatusRequest final : public HardwareApiRequest {
 public:
  explicit GetPlugDeviceStatusRequest(const QString& sn);
};

class SetPlugLedRequest final : public HardwareApiRequest {
 public:
  SetPlugLedRequest(const QString& sn, const QString& enabled);
};

class SetPlugDefaultStatusRequest final : public HardwareApiRequest {
 public:
  SetPlugDefaultStatusRequest(const QString& sn, const QString& default_);
};

class PlugTimerSetRequest final : public HardwareApiRequest {
 public:
  PlugTimerSetRequest(const QString& sn, const QString& index, const QString& timer, const QString& repeat,
                      const QString& enabled, const QString& action, const std::optional<QString>& timerId);
};

class PlugTimerDelRequest final : public HardwareApiRequest {
 public:
  PlugTimerDelRequest(const QString& sn, const QString& index, const QString& timer, const QString& repeat,
                      const std::optional<QString>& timerId);
};

// The operations of the signed device request.
enum class SmartPlugApiType { getPlugStatus, setPlugStatus, plugUpgrade };
QString smartPlugApiName(SmartPlugApiType api);

// The signed device request: "key" is the MD5 of the serial number, the installation's signing
// separator and the time text, so the back end can tell the request was made by the app.
class SPPlugRequest final : public HardwareApiRequest {
 public:
  SPPlugRequest(SmartPlugApiType api, QString sn, QString time, std::optional<QCborMap> extParams = std::nullopt);

  // The separator from the installation settings ("[hardware] plug_sign_separator").
  static QString signSeparator();
  static QString signKey(const QString& sn, const QString& separator, const QString& time);

  SmartPlugApiType api;
  QString sn;
  QString time;
  std::optional<QCborMap> extParams;
};
