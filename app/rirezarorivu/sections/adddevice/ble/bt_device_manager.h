#pragma once

#include "ble_client.h"
#include "blufi_results.h"
#include "blufi_session.h"

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

// The app's one entry to the maker's devices over Bluetooth: scanning by name, the framed link to
// one device and the device functions of the adding flows.
class BTDeviceManager final : public QObject {
  Q_OBJECT

 public:
  using ScanCallback = std::function<void(const QList<vn::platform::BleScanResult>& results)>;

  static constexpr qint64 kMaxSeenAgeSeconds = 15;

  explicit BTDeviceManager(vn::platform::BleClient& client);
  ~BTDeviceManager() override;

  static BTDeviceManager& instance();
  // Replaces the app's manager (tests); nullptr makes the next instance() build a fresh one.
  static void resetInstance(std::unique_ptr<BTDeviceManager> manager = nullptr);

  vn::platform::BleClient& client() const { return _client; }

  QCoro::Task<void> scanDevicesByNames(QStringList names, ScanCallback onResult, qint64 timeoutMs);
  static bool isMatchName(const QString& wanted, const QString& name);
  QCoro::Task<void> stopScan();

  QCoro::Task<void> connect(vn::platform::BleDevice device, _BlufiSession::ErrorCallback onError,
                            _BlufiSession::ReadyCallback onReady, qint64 timeoutMs);
  QCoro::Task<void> blufiClose();
  QCoro::Task<void> blufiGetDevInfo(std::function<void(const BlufiDevInfoResult&)> callback = nullptr);
  QCoro::Task<void> blufiGetUsrConf(std::function<void(const BlufiUsrConfResult&)> callback = nullptr);
  QCoro::Task<void> blufiSetClientInit(QString server, QString port, std::optional<QString> password,
                                       std::optional<QString> username);

  _BlufiSession* session() const { return _session.get(); }

  static BlufiDevInfoResult _parseDevInfo(const BlufiCustomReply& reply);
  static BlufiUsrConfResult _parseUsrConf(const BlufiCustomReply& reply);
  static QJsonValue _decodeMaybeJson(const QJsonValue& value);

  Q_DISABLE_COPY_MOVE(BTDeviceManager)

 private:
  _BlufiSession& _ensureBlufi();
  void onScanReport(const QList<vn::platform::BleScanResult>& report);

  vn::platform::BleClient& _client;
  QMetaObject::Connection _scanSubscription;
  QStringList _wanted;
  ScanCallback _onScanResult;
  QList<vn::platform::BleScanResult> _scanResults;  // in order of storing, one per remote id
  std::unique_ptr<_BlufiSession> _session;
  // Sessions replaced while a call on them may still run; dropped with the manager.
  std::vector<std::unique_ptr<_BlufiSession>> _replaced;
};

// Where devices report the SIM card's ICCID, in the order they are looked at.
std::optional<QString> _extractIccidFromBlePayload(const QJsonObject& object);
