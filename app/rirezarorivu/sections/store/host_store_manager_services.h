#pragma once

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// What the host store cache takes from the remote-control settings of the local service. The
// default reads VNRcConfig and writes through VNRcConfigRpc.
class IHostStoreSettings {
 public:
  virtual ~IHostStoreSettings() = default;
  // Whether each host's session settings are remembered ("is_recover_last_rtparam"); none until
  // the settings are loaded.
  virtual std::optional<bool> remoteSettingRecovery() = 0;
  virtual std::optional<bool> aiReportCloseConfirm() = 0;
  virtual bool setAiReportCloseConfirm(bool value) = 0;
  virtual bool setRemoteControlCloseConfirm(bool value) = 0;
  virtual std::optional<bool> fullScreenControl() = 0;

  static std::shared_ptr<IHostStoreSettings> fromRcConfig();
};

// The hand-over to the other client version (the shell's SwitchVersion).
class ISwitchVersion {
 public:
  virtual ~ISwitchVersion() = default;
  // Hands the signed-in account and the saved host credentials over; ends when done.
  virtual QCoro::Task<> startSwitchVersion() = 0;
  // Then starts the other version.
  virtual void windowsSwitchVersion() = 0;
};
