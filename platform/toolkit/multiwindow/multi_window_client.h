#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <memory>

#include "multi_window.h"

class QLocalSocket;
class QWidget;

namespace vn::toolkit {

class PeerConnection;
class PendingReply;

// What the main process hands a new sub-window engine on its standard input.
struct SubWindowLaunch {
  QString hubAddress;
  QByteArray secret;
  QCborMap hostOptions;
  QString startJson;
  bool valid = false;
};

// Reads "<hub address>\n<secret hex>\n<host options JSON>\n<start JSON...>" (the start data may
// span lines). A stream that lacks the first two lines gives an invalid launch.
SubWindowLaunch parseSubWindowLaunch(const QByteArray& input);

// A sub-window engine's side of the window host: one authenticated connection to the hub.
class MultiWindowClient final : public QObject, public MultiWindow {
  Q_OBJECT

 public:
  MultiWindowClient(qint64 windowId, SubWindowLaunch launch, QObject* parent = nullptr);
  ~MultiWindowClient() override;

  void connectToHub();
  // Fails the calls still waiting for an answer, so that their coroutines finish before the
  // engine ends (the engine's own close leaves one waiting for ever).
  void shutdown();
  qint64 windowId() const { return _windowId; }

  // The engine's top-level window: target of the operations on this window id. A close by the
  // user or the window manager is not carried out; "closeWindow" goes to this engine's receiver
  // with its own id as sender instead.
  void setWindow(QWidget* window);

  QCoro::Task<qint64> createWindow(QString argumentsJson) override;
  QCoro::Task<qint64> createAttachedWindow(AttachedWindowOptions options) override;
  QCoro::Task<QList<qint64>> getAllSubWindowIds() override;
  QCoro::Task<QCborValue> invokeMethod(qint64 targetWindowId, QString method,
                                       QCborValue arguments) override;
  void setMethodReceiver(WindowMethodReceiver receiver) override;
  QCoro::Task<QCborValue> windowOperation(qint64 windowId, QString operation,
                                          QCborMap arguments) override;

 Q_SIGNALS:
  // The hub closed the connection or refused it.
  void hubLost();

 private:
  void send(const QCborMap& envelope);
  QCoro::Task<QCborValue> request(QCborMap envelope);
  void onFrame(const QCborMap& envelope);
  void onClosed();
  QCoro::Task<> serveCall(QCborMap envelope);
  void serveOperation(const QCborMap& envelope);
  // A close as by the user: "closeWindow" to this engine's receiver, own id as sender.
  void requestClose();
  bool eventFilter(QObject* watched, QEvent* event) override;

  qint64 _windowId;
  SubWindowLaunch _launch;
  QLocalSocket* _socket = nullptr;
  PeerConnection* _connection = nullptr;
  QList<QCborMap> _outbox;
  bool _lost = false;
  QHash<quint64, std::shared_ptr<PendingReply>> _pending;
  quint64 _nextCallId = 0;
  WindowMethodReceiver _receiver;
  QPointer<QWidget> _window;

  Q_DISABLE_COPY_MOVE(MultiWindowClient)
};

}  // namespace vn::toolkit
