/*
 * Keeps the process's one BLE client and offers a coroutine that waits for a device to connect.
 * The client is made on the first shared() call and stays until installShared() replaces it. The
 * wait listens to connectionStateChanged and a timer at once; the first of them marks the shared
 * state done and queues the resumption on the client's event loop, and the coroutine then reads
 * the connection state for its answer.
 */
#include "ble_client.h"

#include "qt_ble_client.h"
#include "socket_ble_client.h"
#include "time_source.h"

#include <QtCore/QPointer>

#include <coroutine>
#include <functional>

namespace vn::platform {
namespace {

std::unique_ptr<BleClient>& installedClient() {
  static std::unique_ptr<BleClient> client;
  return client;
}

}  // namespace

BleClient& BleClient::shared() {
  auto& client = installedClient();
  // Checked on each call, so after installShared(nullptr) the next call reads the environment
  // again and makes a new default.
  if (!client) {
    const QString standin = qEnvironmentVariable("VN_BLE_STANDIN");
    if (!standin.isEmpty()) {
      client = std::make_unique<SocketBleClient>(standin);
    } else {
      client = std::make_unique<QtBleClient>();
    }
  }
  return *client;
}

// The client being replaced is destroyed, so references from earlier shared() calls end here.
void BleClient::installShared(std::unique_ptr<BleClient> client) { installedClient() = std::move(client); }

namespace {

// Resumes its waiter once: on the first connected state or when the timer runs out.
struct ConnectWaitState {
  BleClient* client = nullptr;
  QString remoteId;
  qint64 timeoutMs = 0;
  QMetaObject::Connection connection;
  std::unique_ptr<vn::toolkit::Timer> timer;
  bool done = false;
};

struct ConnectWait {
  std::shared_ptr<ConnectWaitState> state;

  bool await_ready() const { return state->client->connectionState(state->remoteId) == BleConnectionState::connected; }
  void await_suspend(std::coroutine_handle<> handle) {
    // Weak, so the callbacks given to the timer and the signal do not keep alive the state that
    // itself owns the timer.
    std::weak_ptr<ConnectWaitState> weak = state;
    auto finish = [weak, handle] {
      const auto held = weak.lock();
      if (!held || held->done) {
        return;
      }
      held->done = true;
      QObject::disconnect(held->connection);
      if (held->timer) {
        held->timer->cancel();
      }
      // Resumed from the loop: the timer or the signal that got here must not be destroyed under it.
      QMetaObject::invokeMethod(held->client, [handle] { handle.resume(); }, Qt::QueuedConnection);
    };
    state->connection = QObject::connect(state->client, &BleClient::connectionStateChanged, state->client,
                                         [weak, finish](const QString& id, BleConnectionState s) {
                                           const auto held = weak.lock();
                                           if (held && id == held->remoteId && s == BleConnectionState::connected) {
                                             finish();
                                           }
                                         });
    state->timer = vn::toolkit::singleShot(state->timeoutMs, finish);
  }
  void await_resume() const {}
};

}  // namespace

QCoro::Task<bool> waitUntilConnected(BleClient& client, QString remoteId, qint64 timeoutMs) {
  auto state = std::make_shared<ConnectWaitState>();
  state->client = &client;
  state->remoteId = remoteId;
  state->timeoutMs = timeoutMs;
  ConnectWait wait{state};
  co_await wait;
  QObject::disconnect(state->connection);
  // Read afresh, as the link may have dropped between the signal and the queued resumption.
  co_return client.connectionState(remoteId) == BleConnectionState::connected;
}

}  // namespace vn::platform
