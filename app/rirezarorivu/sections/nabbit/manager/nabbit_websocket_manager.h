#pragma once

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <utility>

#include <qcoro/qcorotask.h>

#include "time_source.h"

class QWebSocket;
class NabbitProcessManager;

enum class NabbitWebSocketState { disconnected, connecting, connected, error };

QString toString(NabbitWebSocketState state);

// The app's end of the WebSocket link to the running agent: connects with the token of the
// agent's start, reconnects after failures and after a lost link (restarting the agent before the
// fifth and the tenth attempt, stopping it after the tenth), and carries JSON messages of three types (event,
// request, response) to the handlers the agent manager registers. One per app.
class NabbitWebSocketManager final : public QObject {
  Q_OBJECT

 public:
  using RequestHandler = std::function<QCoro::Task<QJsonObject>(QString eventId, QJsonObject payload)>;
  using EventHandler = std::function<QCoro::Task<>(QJsonObject payload)>;

  explicit NabbitWebSocketManager(NabbitProcessManager& process);
  ~NabbitWebSocketManager() override;
  Q_DISABLE_COPY_MOVE(NabbitWebSocketManager)

  static NabbitWebSocketManager& share();

  // Completes when this attempt has ended; never fails (failures go to the reconnect logic).
  QCoro::Task<> connect(int port, QString token);
  void disconnect();
  void sendRequest(const QString& action, const QJsonObject& payload = {});
  void sendEvent(const QString& action, const QJsonObject& payload = {});
  // A request whose payload members go out in the given order (a JSON object of Qt's sorts them).
  void sendOrderedRequest(const QString& action, const QList<std::pair<QString, QJsonValue>>& payload);
  void registerRequestHandler(const QString& action, RequestHandler handler);
  void unregisterRequestHandler(const QString& action);
  void registerEventHandler(const QString& action, EventHandler handler);
  void unregisterEventHandler(const QString& action);
  void resetRestartCount() { _restartCount = 0; }
  void dispose();

  NabbitWebSocketState state() const { return _state; }
  int restartCount() const { return _restartCount; }
  bool hasPendingTimer() const;

  // A new message id: milliseconds since the epoch, "-", a random number.
  static QString newMessageId();

 Q_SIGNALS:
  // Every state set, also when it equals the one before.
  void stateChanged(NabbitWebSocketState state);
  // Every decoded incoming message object.
  void messageReceived(QJsonObject message);
  // An open link ended without a disconnect() (the agent closed it, or it failed); a new
  // attempt is scheduled.
  void lost();

 private:
  void setState(NabbitWebSocketState state);
  void startTimeoutTimer();
  void cancelConnectTimer();
  void handleConnectionError();
  void linkLost(const QString& why);
  void scheduleReconnect(bool restart);
  QCoro::Task<> reconnect(bool restart);
  void handleMessage(const QString& text);
  QCoro::Task<> answerRequest(QString eventId, QString action, QJsonObject payload, RequestHandler handler);
  QCoro::Task<> runEvent(QString action, QJsonObject payload, EventHandler handler);
  void sendMessage(const QJsonObject& message);
  void dropSocket();

  NabbitProcessManager& _process;
  QPointer<QWebSocket> _socket;
  // Each connection's number: a late report of an older socket is ignored.
  quint64 _connection = 0;
  NabbitWebSocketState _state = NabbitWebSocketState::disconnected;
  std::unique_ptr<vn::toolkit::Timer> _reconnectTimer;
  std::unique_ptr<vn::toolkit::Timer> _connectTimer;
  int _restartCount = 0;
  QHash<QString, RequestHandler> _requestHandlers;
  QHash<QString, EventHandler> _eventHandlers;
};
