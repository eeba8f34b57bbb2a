#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "cbor_frame.h"

class QLocalSocket;

namespace vn::toolkit {

// The uid and the pid of the process at the other end of a connected local socket, as the kernel
// recorded them when it connected; -1 when unknown.
qint64 peerUid(qintptr socketDescriptor);
qint64 peerPid(qintptr socketDescriptor);

// One framed connection. A frame that is not a CBOR map with a text "k", or one over the size
// limit, aborts this connection only; `closed` follows. A frame whose numbers are out of range
// (see readEnvelope) is dropped with a log line and the connection goes on.
class PeerConnection final : public QObject {
  Q_OBJECT

 public:
  // Takes ownership of `socket`.
  explicit PeerConnection(QLocalSocket* socket, QObject* parent = nullptr);
  ~PeerConnection() override;

  void send(const QCborMap& envelope);
  // The largest frame this connection takes from now on; also bounds what the socket buffers.
  void setFrameLimit(qsizetype maxFrameBytes);
  void abort();
  bool isOpen() const;

  // The window at the other end: on the hub the one this connection was authenticated for, -1
  // until then; on a sub-window's connection 0, the main window.
  qint64 windowId() const { return _windowId; }
  void setWindowId(qint64 windowId) { _windowId = windowId; }

 Q_SIGNALS:
  void frameReceived(const QCborMap& envelope);
  void closed();

 private:
  void onReadyRead();

  QLocalSocket* _socket;
  CborFrameReader _reader;
  qint64 _windowId = -1;
  bool _closedSent = false;

  Q_DISABLE_COPY_MOVE(PeerConnection)
};

// An answer that will arrive later on some connection.
class PendingReply final : public QObject {
  Q_OBJECT

 public:
  void resolve(const QCborValue& value);
  void fail(const QString& error);
  // The called handler answered with an error (WindowAnswerError at the waiting side).
  void failAnswer(const QString& message);
  bool isDone() const { return _done; }

  // Waits for the answer; throws WindowAnswerError for an error answer, MultiWindowError when the
  // call failed.
  static QCoro::Task<QCborValue> wait(std::shared_ptr<PendingReply> reply);

 Q_SIGNALS:
  void done();

 private:
  bool _done = false;
  QCborValue _value;
  QString _error;
  bool _isAnswer = false;
};

// The reply envelope of a call whose handler ran: "v" with the value, or "x" with the message of
// an error answer. Any other error thrown by `run` becomes "e", a failed call.
QCoro::Task<QCborMap> replyOf(QCborMap reply, std::function<QCoro::Task<QCborValue>()> run);
// Settles `reply` from a reply envelope ("e", "x" or "v").
void settleFromEnvelope(PendingReply& reply, const QCborMap& envelope);

}  // namespace vn::toolkit
