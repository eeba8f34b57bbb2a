#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtNetwork/QTcpSocket>

#include <functional>
#include <memory>
#include <optional>

#include "time_source.h"
#include "ws_wire.h"

// Inflates a link's compressed messages on a thread of its own, in the order they are posted,
// counting what it produces against a per-second budget. Results come back through `deliver`,
// called on the inflation thread. Destroying it stops the thread within one inflation step.
class VnWebSocketInflation final {
 public:
  enum class Outcome { message, tooBig, broken, overBudget };
  struct Result {
    Outcome outcome = Outcome::message;
    QByteArray bytes;
    QString error;
  };
  VnWebSocketInflation(const vn::ws::DeflateParams& params, qint64 maxMessage, qint64 budgetPerSecond,
                       std::function<void(Result)> deliver);
  ~VnWebSocketInflation();
  Q_DISABLE_COPY_MOVE(VnWebSocketInflation)

  void post(QByteArray compressed);

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

// An open client-side WebSocket on an upgraded connection: binary and text messages in, binary
// messages out, protocol pings at a settable interval with the pong due within that interval.
class VnWebSocket final : public QObject {
  Q_OBJECT
 public:
  enum ReadyState { connecting = 0, open = 1, closing = 2, closed = 3 };

  // What may wait to be sent (messages, pongs, pings, the close); a peer that lets more pile up
  // is not reading and is dropped.
  static constexpr qint64 kMaxOutgoingBytes = 4 * 1024 * 1024;
  // Inflated bytes per second a peer may make us produce; a peer whose compressed messages go
  // past it is dropped (and the channel reconnects on its schedule), since what it sends costs
  // a thousand times its size to inflate.
  static constexpr qint64 kInflateBudgetBytesPerSecond = 128 * 1024 * 1024;

  // Takes `socket` over; `leftover` are bytes read past the handshake answer.
  VnWebSocket(std::unique_ptr<QTcpSocket> socket, QByteArray leftover, std::optional<vn::ws::DeflateParams> deflate);
  ~VnWebSocket() override;
  Q_DISABLE_COPY_MOVE(VnWebSocket)

  int readyState() const { return _state; }
  void sendBinary(const QByteArray& message);
  // Seconds; 0 stops the pings.
  void setPingInterval(int seconds);
  int pingInterval() const { return _pingSeconds; }
  bool compressionAccepted() const { return _assembler.compressionAccepted(); }
  // Memory held for a message still arriving in fragments.
  qsizetype fragmentBufferCapacity() const { return _assembler.bufferCapacity(); }
  // Sends a close frame and ends the connection.
  void close();

  // Starts reading; call after connecting the signals, so that no early message is missed.
  void start();

 Q_SIGNALS:
  void binaryMessage(const QByteArray& message);
  void errorOccurred(const QString& error);
  void done();

 private:
  void onReadyRead();
  void queueMore();
  void handleFrame(vn::ws::Frame frame);
  // Hands a whole message on, or to the inflation thread when it came compressed.
  void deliver(vn::ws::MessageAssembler::Assembled message);
  void onInflated(const VnWebSocketInflation::Result& result);
  void finish();
  void fail(const QString& error);
  void closeTooBig(const QString& reason);
  void pingTick();
  // Queues `frame`; false (and the link dropped) when the peer has stopped reading.
  bool queue(const vn::ws::Frame& frame);

  std::unique_ptr<QTcpSocket> _socket;
  vn::ws::FrameReader _reader;
  vn::ws::MessageAssembler _assembler;
  // After a close of our own for size, whatever the peer still sends is dropped unread.
  bool _discardInput = false;
  bool _awaitingPong = false;
  int _pingSeconds = 0;
  std::unique_ptr<vn::toolkit::Timer> _pingTimer;
  int _state = open;
  bool _doneSent = false;
  bool _moreQueued = false;
  bool _peerClosed = false;
  // Compressed messages are inflated off this thread, one at a time and in order: while one is
  // being inflated the next whole message waits here and reading pauses, so what piles up is
  // bounded and no message overtakes another.
  std::unique_ptr<VnWebSocketInflation> _inflation;
  bool _inflating = false;
  std::optional<vn::ws::MessageAssembler::Assembled> _next;

  static constexpr qint64 kReadChunkBytes = 1024 * 1024;
  static constexpr qint64 kSliceMs = 20;
};
