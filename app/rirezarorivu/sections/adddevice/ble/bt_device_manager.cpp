/*
 * Finds devices by name, keeps one current session to a device and sends the device functions over
 * it. A scan stores the wanted names and the callback, and every client report then rebuilds the
 * result list and hands it on. connect() has to come before the device functions, which go through
 * _ensureBlufi() and fail without a session. A closed or replaced session moves to _replaced
 * instead of being destroyed, so a coroutine still suspended in it keeps its object.
 */
#include "bt_device_manager.h"

#include "time_source.h"
#include "vn_logger.h"

#include <QtCore/QJsonDocument>

using namespace Qt::Literals::StringLiterals;
using vn::platform::BleScanResult;

namespace {

// A function-local static, built on first use, so instance() and resetInstance() share one slot
// without depending on static initialisation order.
std::unique_ptr<BTDeviceManager>& instanceSlot() {
  static std::unique_ptr<BTDeviceManager> manager;
  return manager;
}

}  // namespace

BTDeviceManager::BTDeviceManager(vn::platform::BleClient& client) : _client(client) {}

BTDeviceManager::~BTDeviceManager() { QObject::disconnect(_scanSubscription); }

BTDeviceManager& BTDeviceManager::instance() {
  auto& manager = instanceSlot();
  if (!manager) {
    manager = std::make_unique<BTDeviceManager>(vn::platform::BleClient::shared());
  }
  return *manager;
}

void BTDeviceManager::resetInstance(std::unique_ptr<BTDeviceManager> manager) { instanceSlot() = std::move(manager); }

// Only name is lowered here, so wanted must already be lower case: "j7" matches "J7-V2", while
// "J7" would match nothing.
bool BTDeviceManager::isMatchName(const QString& wanted, const QString& name) {
  const QString lower = name.toLower();
  return lower == wanted || lower.contains(wanted);
}

QCoro::Task<void> BTDeviceManager::scanDevicesByNames(QStringList names, ScanCallback onResult, qint64 timeoutMs) {
  if (names.isEmpty()) {
    if (onResult) {
      onResult({});
    }
    co_return;
  }
  QStringList wanted;
  for (const QString& name : names) {
    const QString w = name.trimmed().toLower();
    if (!w.isEmpty() && !wanted.contains(w)) {
      wanted.append(w);
    }
  }
  _scanResults.clear();
  if (!_client.isSupported()) {
    if (onResult) {
      onResult({});
    }
    co_return;
  }
  // The lambda connection is not replaced by a new connect, so without this a second scan would
  // handle each report twice.
  QObject::disconnect(_scanSubscription);
  _wanted = wanted;
  _onScanResult = std::move(onResult);
  // Subscribed before the scan starts, so that reports arriving while startScan() is still awaited
  // are not lost.
  _scanSubscription = QObject::connect(&_client, &vn::platform::BleClient::scanResultsChanged, this,
                                       [this](const QList<BleScanResult>& report) { onScanReport(report); });
  co_await _client.startScan(timeoutMs);
}

void BTDeviceManager::onScanReport(const QList<BleScanResult>& report) {
  _scanResults.clear();
  const qint64 now = vn::toolkit::nowMs();
  for (const BleScanResult& result : report) {
    QString name = result.device.platformName.trimmed();
    if (name.isEmpty()) {
      name = result.advertisedName.trimmed();
    }
    if (name.isEmpty()) {
      continue;
    }
    for (const QString& w : std::as_const(_wanted)) {
      if (!isMatchName(w, name)) {
        continue;
      }
      // A remote id is stored once: a later fresh entry overwrites the earlier one in its place,
      // and a later stale entry removes it.
      const auto existing = std::find_if(_scanResults.begin(), _scanResults.end(), [&result](const BleScanResult& r) {
        return r.device.remoteId == result.device.remoteId;
      });
      // Whole seconds, cut down: 14,999 ms counts as 14 and is kept, 15,000 ms counts as 15 and is
      // left out.
      const qint64 ageSeconds = (now - result.lastSeen.toMSecsSinceEpoch()) / 1000;
      if (ageSeconds < kMaxSeenAgeSeconds) {
        if (existing != _scanResults.end()) {
          *existing = result;
        } else {
          _scanResults.append(result);
        }
      } else if (existing != _scanResults.end()) {
        _scanResults.erase(existing);
      }
      // One matching name is enough; the other wanted names could only store the same result
      // again.
      break;
    }
  }
  if (_onScanResult) {
    // The callback gets its own copy, so a scan it starts can clear _scanResults without changing
    // the list in its hands.
    const QList<BleScanResult> results = _scanResults;
    _onScanResult(results);
  }
}

QCoro::Task<void> BTDeviceManager::stopScan() {
  // Cut before the await, so no report reaches the callback while the client is still stopping.
  QObject::disconnect(_scanSubscription);
  _scanSubscription = {};
  co_await _client.stopScan();
}

QCoro::Task<void> BTDeviceManager::connect(vn::platform::BleDevice device, _BlufiSession::ErrorCallback onError,
                                           _BlufiSession::ReadyCallback onReady, qint64 timeoutMs) {
  if (_session) {
    _replaced.push_back(std::move(_session));
  }
  _session = std::make_unique<_BlufiSession>(_client, std::move(device), std::move(onError), std::move(onReady));
  // Taken before the await: another connect() or blufiClose() may move the owner to _replaced
  // meanwhile, but the object stays where it is.
  _BlufiSession* session = _session.get();
  co_await session->connectAndPrepare(timeoutMs);
}

QCoro::Task<void> BTDeviceManager::blufiClose() {
  if (!_session) {
    co_return;
  }
  // Kept until the manager goes: a caller may still be inside one of its calls.
  _replaced.push_back(std::move(_session));
  _BlufiSession* session = _replaced.back().get();
  co_await session->close();
}

_BlufiSession& BTDeviceManager::_ensureBlufi() {
  if (!_session) {
    throw BlufiStateError("Blufi not connected");
  }
  return *_session;
}

QCoro::Task<void> BTDeviceManager::blufiGetDevInfo(std::function<void(const BlufiDevInfoResult&)> callback) {
  _BlufiSession& session = _ensureBlufi();
  // Named locals live in the coroutine frame and so outlast the suspension in requestCustom().
  const QString function = u"get_dev_info"_s;
  const BlufiParams none;
  const BlufiCustomReply reply = co_await session.requestCustom(function, none);
  const BlufiDevInfoResult result = _parseDevInfo(reply);
  if (callback) {
    callback(result);
  }
}

QCoro::Task<void> BTDeviceManager::blufiGetUsrConf(std::function<void(const BlufiUsrConfResult&)> callback) {
  _BlufiSession& session = _ensureBlufi();
  const QString function = u"get_usr_conf"_s;
  const BlufiParams none;
  const BlufiCustomReply reply = co_await session.requestCustom(function, none);
  const BlufiUsrConfResult result = _parseUsrConf(reply);
  if (callback) {
    callback(result);
  }
}

QCoro::Task<void> BTDeviceManager::blufiSetClientInit(QString server, QString port, std::optional<QString> password,
                                                      std::optional<QString> username) {
  _BlufiSession& session = _ensureBlufi();
  // Parameters go out in the order appended: server, port, then username and password if given.
  // The reply is awaited but its content is not looked at.
  BlufiParams params{{u"server"_s, server}, {u"port"_s, port}};
  if (username) {
    params.append({u"username"_s, *username});
  }
  if (password) {
    params.append({u"password"_s, *password});
  }
  const QString function = u"set_client_init"_s;
  co_await session.requestCustom(function, params);
}
