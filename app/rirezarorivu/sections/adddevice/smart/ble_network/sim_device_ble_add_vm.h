#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "blufi_results.h"

namespace vn::toolkit {
class Timer;
}

// The web page opened by the learn-more links of the cellular add page.
struct SimBleAddResources {
  QString helpUrl;

  // The J7 power strip's manual for a J7, the general help otherwise (installation settings).
  static SimBleAddResources forModel(const QString& model);
};

enum class SimDeviceAddPhase { instruction, binding, success, failed };
enum class SimDeviceInstructionUiMode { loading, ready, networkError, needActivateSim };
enum class SimDeviceBindFailReason { snTimeout, networkTimeout, bleInitTimeout, cloudBindFailed, generic };

// The device functions the cellular add calls on the connected device. The default is the app's
// Bluetooth manager; tests replace it.
class SimDeviceBleOps {
 public:
  virtual ~SimDeviceBleOps() = default;

  virtual QCoro::Task<BlufiDevInfoResult> getDevInfo();
  virtual QCoro::Task<BlufiUsrConfResult> getUsrConf();
  virtual QCoro::Task<> setClientInit(QString server, QString port, std::optional<QString> password,
                                      std::optional<QString> username);

  static SimDeviceBleOps& instance();
  // nullptr puts the default back.
  static void install(std::shared_ptr<SimDeviceBleOps> ops);
};

// The state of adding a cellular or wired power strip over its open Bluetooth link: reading the
// device until its serial number, card and module are known, the SIM activation status, the
// network check, and the bind (the back end's add, then the device's cloud settings).
class SimDeviceBleAddVM final : public QObject {
  Q_OBJECT

 public:
  static constexpr qint64 kInstructionPollMs = 6000;
  static constexpr qint64 kSimNetPollMs = 10000;
  static constexpr qint64 kBindTimeoutMs = 120000;
  static constexpr qint64 kUsrConfGapMs = 200;
  static constexpr qint64 kNetworkWaitStepMs = 10000;

  // `name` is the device's Bluetooth name, `image` its picture.
  SimDeviceBleAddVM(const QString& name, const QString& image, SimBleAddResources resources,
                    QObject* parent = nullptr);
  ~SimDeviceBleAddVM() override;

  const QString& deviceName() const { return _name; }
  const QString& image() const { return _image; }
  const SimBleAddResources& resources() const { return _resources; }
  SimDeviceAddPhase phase() const { return _phase; }
  std::optional<SimDeviceBindFailReason> failReason() const { return _failReason; }
  bool disposed() const { return _disposed; }
  const QString& sn() const { return _sn; }
  const QString& prodId() const { return _prodId; }
  const std::optional<QString>& iccid() const { return _iccid; }
  const std::optional<BlufiDevInfoResult>& devInfo() const { return _devInfo; }
  bool simActivated() const { return _simActivated; }
  bool simActivationQuerying() const { return _simActivationQuerying; }
  bool simActivationChecked() const { return _simActivationChecked; }
  const std::optional<QString>& simActivationCheckedIccid() const { return _simActivationCheckedIccid; }
  bool pulling() const { return _pulling; }
  bool checkingNetwork() const { return _checkingNetwork; }
  bool cloudBindStarted() const { return _cloudBindStarted; }
  bool instructionPollRunning() const { return _instructionPollTimer != nullptr; }
  bool simNetPollRunning() const { return _simNetPollTimer != nullptr; }
  bool bindTimerRunning() const { return _bindTimer != nullptr; }

  QString _effectiveModel() const;
  std::optional<QString> _iccidStatusStr() const;
  bool hasSnAndIccid() const;
  bool iccidModuleReady() const;
  bool deviceInfoReady() const;
  bool isNetworkOk() const;
  bool canBind() const;
  bool shouldCheckNetwork() const;
  bool primaryButtonEnabled() const;
  SimDeviceInstructionUiMode instructionUiMode() const;
  bool _needsBlufiUsrConfPull() const;

  QCoro::Task<> startBind();
  QCoro::Task<bool> refreshNetworkCheck();
  QCoro::Task<> refreshSimActivationAfterReturn();
  QCoro::Task<bool> renameDevice(QString name);
  void retryAfterFailure();
  void dispose();

  // The poll step (also run by both poll timers).
  QCoro::Task<> _pullBleState();

 Q_SIGNALS:
  void changed();

 private:
  void notify();
  void _applyBlufiDevInfo(const BlufiDevInfoResult& result);
  void _applyBlufiUsrConf(const BlufiUsrConfResult& result);
  void _mergeIccid(const std::optional<QString>& value);
  QCoro::Task<> _syncBleFromDevice(bool poll, bool devInfoOnly = false, bool forceDevInfo = false);
  void _syncSimNetPollTimer();
  void _startInstructionPoll();
  void _stopInstructionPoll();
  QCoro::Task<> _querySimActivated(QString iccid);
  QCoro::Task<> _waitForDeviceNetworkDuringBind();
  void _onBindTimeout();
  QCoro::Task<> _performCloudBind();
  void _resetBleSnapshotForBind();
  void startPollStep();

  QString _name;
  QString _image;
  SimBleAddResources _resources;
  SimDeviceAddPhase _phase = SimDeviceAddPhase::instruction;
  std::optional<SimDeviceBindFailReason> _failReason;
  std::unique_ptr<vn::toolkit::Timer> _instructionPollTimer;
  std::unique_ptr<vn::toolkit::Timer> _simNetPollTimer;
  std::unique_ptr<vn::toolkit::Timer> _bindTimer;
  bool _disposed = false;
  QString _sn;
  QString _prodId;
  std::optional<QString> _iccid;
  std::optional<BlufiDevInfoResult> _devInfo;
  bool _simActivated = false;
  bool _simActivationQuerying = false;
  bool _simActivationChecked = false;
  std::optional<QString> _simActivationCheckedIccid;
  bool _pulling = false;
  bool _checkingNetwork = false;
  bool _cloudBindStarted = false;
};

QString toString(SimDeviceAddPhase value);
QString toString(SimDeviceBindFailReason value);
